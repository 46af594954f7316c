/*
 * Presents an old Jet database as a TableSource without parsing it in this process: each reading
 * starts a reader child and decodes the frames on its standard output. openJetFile screens the
 * path, then JetSource's constructor runs a "tables" child to its Done frame and keeps the names
 * and columns, which later calls answer from memory. forEachRow starts a fresh "rows" child per
 * call and hands each row on as it is decoded. ReaderChild owns the process, its deadline and the
 * bytes not yet taken as frames; what goes wrong there surfaces as a ToolError.
 */
#include "tools/JetSource.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "data/JetFile.h"
#include "tools/JetReader.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

using jet::Frame;

// A frame's payload, read as the child wrote it.
struct FrameStream : QDataStream {
    // The fixed version pins the encoding, so decoding does not change with the Qt release this is
    // built against.
    explicit FrameStream(const QByteArray& payload) : QDataStream(payload) { setVersion(Qt_6_0); }
};

// One reader child: started with its limits, read frame by frame, killed
// when it outlives its wall-clock limit. Whatever goes wrong with it is the
// refusal of a damaged file.
class ReaderChild {
  public:
    ReaderChild(const QString& reader, const QString& path, const QStringList& what)
        : m_path(path), m_limits(jet::Limits::fromEnvironment()) {
        m_process.setProgram(reader);
        // With the defaults, reading one table gives: --jet-reader-child 1024 60 rows PATH TABLE.
        // The wall-clock limit is not passed on, as the parent keeps it.
        m_process.setArguments(QStringList{jet::kChildMode, QString::number(m_limits.memoryMiB),
                                           QString::number(m_limits.cpuSeconds)}
                               << what);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's shadow memory leaves no room for an address-space
        // limit: its own resident-memory limit stands in.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") +
                                       ":hard_rss_limit_mb=" + QString::number(m_limits.memoryMiB));
        m_process.setProcessEnvironment(env);
#endif
        // Set once, so a single deadline covers the start, all frames and also the time the caller
        // spends between two calls of next(). The default 120 seconds become 120000 ms.
        m_deadline = QDeadlineTimer(qint64(m_limits.wallSeconds) * 1000);
        m_process.start();
        if (!m_process.waitForStarted(int(m_deadline.remainingTime()))) {
            throw ToolError("A régi adatbázisfájl olvasója nem indítható: " +
                            QDir::toNativeSeparators(reader));
        }
    }

    // Also reached when a row callback throws half-way through a table: the child is killed and
    // waited for, so it does not go on reading for nobody.
    ~ReaderChild() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    ReaderChild(const ReaderChild&) = delete;
    ReaderChild& operator=(const ReaderChild&) = delete;

    struct Received {
        Frame kind;
        QByteArray payload;
    };

    // The next frame. A failure frame throws the refusal it names; Done
    // comes only with the child's clean exit.
    Received next() {
        // The buffer is tried first, as one read may bring several frames; a whole frame already
        // here is handed out even after the deadline.
        while (!complete()) {
            if (m_deadline.hasExpired()) {
                damaged();  // a run-away, stopped
            }
            // The remaining time can fall to 0 after the check above. Waiting at least 1 ms is
            // harmless, since the next round sees the expired deadline.
            const bool ready =
                m_process.waitForReadyRead(int(qMax<qint64>(1, m_deadline.remainingTime())));
            // Read whether or not the wait succeeded: the last output may arrive together with the
            // child's end.
            m_buffer += m_process.readAllStandardOutput();
            if (!ready && m_process.state() == QProcess::NotRunning && !complete()) {
                damaged();  // ended, crashed or killed by a limit half-way
            }
        }
        Received frame{Frame(m_buffer.at(0)), m_buffer.mid(jet::kFrameHeader, payloadSize())};
        // Only after the frame has been taken out, because payloadSize() reads the header at the
        // front of the buffer.
        m_buffer.remove(0, jet::kFrameHeader + payloadSize());
        if (frame.kind == Frame::Failure) {
            FrameStream in(frame.payload);
            int code = 0;
            QString table;
            in >> code >> table;
            refuse(jet::Failure(code), table);
        }
        if (frame.kind == Frame::Done &&
            (!m_process.waitForFinished(int(qMax<qint64>(1, m_deadline.remainingTime()))) ||
             m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)) {
            damaged();
        }
        return frame;
    }

    // Kills the child before throwing, so a run-away is gone by the time the message is shown.
    // Public because JetSource calls it too, for frames that arrive whole but make no sense in
    // their place.
    [[noreturn]] void damaged() {
        m_process.kill();
        m_process.waitForFinished();
        throw ToolError("A régi adatbázisfájl sérült vagy nem olvasható: " + shownPath(m_path) +
                        "\nNem készült új fájl.");
    }

  private:
    // Needs at least five buffered bytes, which complete() checks first. The length is in bytes 1
    // to 4: 00 00 01 02 gives 258, so that frame takes 263 bytes with its header. Reading through
    // unsigned char keeps bytes above 127 from turning negative.
    qsizetype payloadSize() const {
        const auto* h = reinterpret_cast<const unsigned char*>(m_buffer.constData()) + 1;
        return qsizetype((quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) |
                         h[3]);
    }
    bool complete() {
        if (m_buffer.size() < jet::kFrameHeader) {
            return false;
        }
        // Checked as soon as the header is in. Otherwise a garbled length could have the parent
        // collect up to 4 GiB while waiting for the frame's end.
        if (payloadSize() > qsizetype(jet::kMaxPayload)) {
            damaged();
        }
        return m_buffer.size() >= jet::kFrameHeader + payloadSize();
    }

    [[noreturn]] void refuse(jet::Failure failure, const QString& table) {
        const QString file = shownPath(m_path);
        switch (failure) {
            case jet::Failure::Open:
                throw ToolError("A régi adatbázisfájl nem nyitható meg: " + file);
            case jet::Failure::Catalogue:
                throw ToolError("A régi adatbázisfájl katalógusa nem olvasható (sérült?): " + file);
            case jet::Failure::Table:
                throw ToolError("A régi adatbázis '" + table + "' táblája nem olvasható: " + file);
            case jet::Failure::Row:
                throw ToolError("A régi adatbázis egy sora nem olvasható (" + table + "): " + file);
        }
        // Reached by a code outside 1 to 4, such as the 0 left by an unreadable payload.
        damaged();
    }

    QString m_path;
    jet::Limits m_limits;
    QProcess m_process;
    QDeadlineTimer m_deadline;
    // Between two calls of next() this begins at a frame's header, or is empty.
    QByteArray m_buffer;
};

class JetSource : public TableSource {
  public:
    JetSource(QString path, QString reader) : m_path(std::move(path)), m_reader(std::move(reader)) {
        ReaderChild child(m_reader, m_path, {"tables", m_path});
        for (auto frame = child.next(); frame.kind != Frame::Done; frame = child.next()) {
            if (frame.kind != Frame::Table) {
                child.damaged();
            }
            FrameStream in(frame.payload);
            QString name;
            QStringList names;
            QList<int> kinds;
            in >> name >> names >> kinds;
            // Names and kinds belong together by position, so lists of unequal length cannot be
            // paired.
            if (in.status() != QDataStream::Ok || names.size() != kinds.size()) {
                child.damaged();
            }
            QList<SourceColumn> columns;
            for (int i = 0; i < names.size(); ++i) {
                columns << SourceColumn{names[i], ValueKind(kinds[i])};
            }
            // The list keeps the order in which the child sent the tables; the map sorts by name.
            m_names << name;
            m_columns[name] = columns;
        }
    }

    QStringList tables() override { return m_names; }

    // A name the catalogue did not give yields an empty list, not an error.
    QList<SourceColumn> columns(const QString& table) override { return m_columns.value(table); }

    // The row count can be judged only at the end, so the callback may have taken many rows before
    // this throws. A caller must be ready to discard them.
    void forEachRow(const QString& table,
                    const std::function<void(const QVariantList&)>& row) override {
        ReaderChild child(m_reader, m_path, {"rows", m_path, table});
        // Below zero means no Count frame has come yet. Rows are taken only in that state, so a
        // Row or a second Count after the first Count is refused, as is a Done without one.
        qint64 stated = -1;
        qint64 read = -1;
        for (auto frame = child.next(); frame.kind != Frame::Done; frame = child.next()) {
            FrameStream in(frame.payload);
            if (frame.kind == Frame::Row && stated < 0) {
                QVariantList values;
                in >> values;
                if (in.status() != QDataStream::Ok) {
                    child.damaged();
                }
                row(values);
            } else if (frame.kind == Frame::Count && stated < 0) {
                in >> stated >> read;
            } else {
                child.damaged();
            }
        }
        if (stated < 0) {
            child.damaged();
        }
        // libmdb skips what it cannot follow without a word: a table read
        // short (or long) is a damaged file, not a smaller one.
        if (read != stated) {
            throw ToolError("A régi adatbázis '" + table +
                            "' táblája nem olvasható ki teljesen: a tábla leírása szerint " +
                            QString::number(stated) + " sora van, kiolvasható " +
                            QString::number(read) +
                            ". A fájl sérült, nem készült új fájl: " + shownPath(m_path));
        }
    }

  private:
    QString m_path;
    QString m_reader;
    QStringList m_names;
    QMap<QString, QList<SourceColumn>> m_columns;
};

}  // namespace

std::unique_ptr<TableSource> openJetFile(const QString& path, const QString& reader) {
    const QFileInfo info(path);
    const QString file = shownPath(path);
    // exists() follows links, so a link to nowhere needs isSymLink(): it passes here and is
    // refused below as no Jet file, instead of being called missing.
    if (!info.exists() && !info.isSymLink()) {
        throw ToolError("A régi adatbázisfájl nem található: " + file);
    }
    // A folder, a FIFO or a device is no Jet file; a FIFO is never opened,
    // as reading it could wait for ever.
    if (!info.isFile() || !data::looksLikeJetFile(path)) {
        throw ToolError("A fájl nem a régi (Jet, .mdb) formátumú adatbázis: " + file);
    }
    // The constructor already runs the first child, so an unreadable catalogue is refused here and
    // not at the first use.
    return std::make_unique<JetSource>(path, reader);
}

}  // namespace zendor::tools
