#include "data/postgres/PgConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include "data/postgres/Libpq.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>

#include "data/engine/Engine.h"
#include "data/postgres/PgAddress.h"
#include "data/postgres/PgErrors.h"
#include "data/postgres/PgSql.h"

namespace zendor::data::postgres {

namespace {

// A statement prepared before another program changed the columns of a table
// it reads (an upgrade adding one): the server refuses to run it as
// prepared ("cached plan must not change result type"). Told by the
// server's function, whatever the language of its messages.
bool preparedPlanStale(const PGresult* result) {
    if (result == nullptr || PQresultStatus(result) != PGRES_FATAL_ERROR) {
        return false;
    }
    const char* where = PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION);
    return where != nullptr && qstrcmp(where, "RevalidateCachedQuery") == 0;
}

// Type OIDs of the server's built-in types (pg_type), fixed since they exist.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kName = 19,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kNumeric = 1700,
};

template <class T>
T bigEndian(const char* bytes) {
    return qFromBigEndian<T>(bytes);
}

// Settings the connection has unless the address says otherwise: a server
// that does not answer is given up after a while, and a connection whose
// network is cut is noticed by TCP keepalives within about a minute.
const char* const kDefaults[][2] = {{"connect_timeout", "10"},
                                    {"keepalives_idle", "30"},
                                    {"keepalives_interval", "10"},
                                    {"keepalives_count", "3"},
                                    {"fallback_application_name", "zendor"}};

// How long a statement runs before the windows repaint while it waits.
constexpr qint64 kRepaintAfterMs = 100;

// How many statements a connection keeps prepared; beyond that they are
// all released, and prepared again as they come.
constexpr int kMaxPrepared = 256;

// How long the program waits, after a commit lost its answer, for a server
// that still runs the old session to settle the transaction one way or the
// other.
constexpr qint64 kSettleMs = 3000;
// How long a cancel request may hold the program up before it is left to
// finish by itself.
constexpr int kCancelWaitMs = 1000;

// True in the program's main thread, where a wait lets the windows repaint.
bool inGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// While it lives, every input event (keys, clicks, the wheel, shortcuts) is
// dropped wherever it is sent: what the user gives while the program waits
// for the server would otherwise be applied once the answer came (an extra
// OK starting a new row, a "Mégsem" undoing the save just made). finish()
// drops what the window system queued meanwhile too.
class InputDropped final : public QObject {
  public:
    InputDropped() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDropped(const InputDropped&) = delete;
    InputDropped& operator=(const InputDropped&) = delete;

    void finish() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
                return true;
            default:
                return false;
        }
    }
};

// A wait that blocks in libpq (a new connection): input given meanwhile is
// dropped once it is over, when it took long enough to be noticed.
class BlockingWait {
  public:
    BlockingWait() { m_clock.start(); }
    ~BlockingWait() {
        if (inGuiThread() && m_clock.elapsed() >= kRepaintAfterMs) {
            InputDropped dropped;
            dropped.finish();
        }
    }
    BlockingWait(const BlockingWait&) = delete;
    BlockingWait& operator=(const BlockingWait&) = delete;

  private:
    QElapsedTimer m_clock;
};

// Asks the server to cancel what CONN's session runs. The request goes on a
// connection of its own, which a dead network may hold up as long: it is
// given a moment and then left to finish by itself.
void cancelRunning(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (cancel == nullptr) {
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([cancel, done] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
        done->store(true);
    }).detach();
    QElapsedTimer waited;
    waited.start();
    while (!done->load() && waited.elapsed() < kCancelWaitMs) {
        QThread::msleep(5);
    }
}

QString utf8(const char* text) {
    return QString::fromUtf8(text == nullptr ? "" : text).trimmed();
}

QString doubleText(double d) {
    if (std::isnan(d)) {
        return "NaN";
    }
    if (std::isinf(d)) {
        return d > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

// The parameters of one statement as libpq takes them: text, except a
// QByteArray, which goes as bytes; a null QVariant is Null, and a null
// QString is an empty text (as on the file). The server decides each
// parameter's type from where it stands, as it would for a literal, so a
// text reaches a number column only when it reads as a number.
class Bound {
  public:
    explicit Bound(const QVariantList& params) {
        const int n = static_cast<int>(params.size());
        m_bytes.resize(n);
        m_values.resize(n);
        m_lengths.resize(n);
        m_formats.resize(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = params[i];
            if (!v.isValid() || v.isNull()) {
                continue;  // m_values[i] stays nullptr: Null
            }
            switch (v.typeId()) {
                case QMetaType::Bool:
                    m_bytes[i] = v.toBool() ? "1" : "0";
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                    m_bytes[i] = QByteArray::number(v.toLongLong());
                    break;
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::UShort:
                    m_bytes[i] = QByteArray::number(v.toULongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    m_bytes[i] = doubleText(v.toDouble()).toLatin1();
                    break;
                case QMetaType::QByteArray:
                    m_bytes[i] = v.toByteArray();
                    m_formats[i] = 1;
                    break;
                default:
                    m_bytes[i] = v.toString().toUtf8();
                    break;
            }
            m_values[i] = m_bytes[i].constData();
            m_lengths[i] = static_cast<int>(m_bytes[i].size());
        }
    }
    int count() const { return static_cast<int>(m_values.size()); }
    const char* const* values() const { return m_values.data(); }
    const int* lengths() const { return m_lengths.data(); }
    const int* formats() const { return m_formats.data(); }

  private:
    QVector<QByteArray> m_bytes;
    QVector<const char*> m_values;
    QVector<int> m_lengths;
    QVector<int> m_formats;
};

// Null-terminated arrays of a connection's parameters for libpq.
struct ParamArrays {
    explicit ParamArrays(const QVector<QByteArray>& keywords, const QVector<QByteArray>& values) {
        for (qsizetype i = 0; i < keywords.size(); ++i) {
            k.push_back(keywords[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
    }
    QVector<const char*> k, v;
};

// The value of one of a connection's settings as libpq resolved them
// (address, service file, environment, defaults).
QString setting(PGconn* conn, const char* keyword) {
    QString value;
    if (PQconninfoOption* options = PQconninfo(conn)) {
        for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
            if (qstrcmp(o->keyword, keyword) == 0 && o->val != nullptr) {
                value = QString::fromUtf8(o->val);
            }
        }
        PQconninfoFree(options);
    }
    return value;
}

// Where the connection was to go, for a message: the host list (or the
// socket folder) and the port.
QString serverPlace(PGconn* conn) {
    QString hosts = setting(conn, "host");
    if (hosts.isEmpty()) {
        hosts = setting(conn, "hostaddr");
    }
    if (hosts.isEmpty()) {
        hosts = utf8(PQhost(conn));
    }
    const QString port = utf8(PQport(conn));
    return port.isEmpty() ? hosts : hosts + ", port " + port;
}

// libpq's own words about a failure, for the cases that have no Hungarian
// description of their own. libpq never puts a password in them.
QString libpqText(PGconn* conn) {
    return utf8(PQerrorMessage(conn)).replace('\n', ' ');
}

// The SQLSTATE with which the server refused a login. libpq keeps it to
// itself after a failed PQconnectdb, so one more attempt is made with the
// codes in the message; as libpq's own PQconnectdb does not, this one gives
// up after connect_timeout. Empty when no code came.
QByteArray refusalCode(const ParamArrays& params, int timeoutSeconds) {
    PGconn* probe = PQconnectStartParams(params.k.data(), params.v.data(), 1);
    if (probe == nullptr) {
        return {};
    }
    PQsetErrorVerbosity(probe, PQERRORS_SQLSTATE);
    QDeadlineTimer deadline(std::chrono::seconds(qMax(2, timeoutSeconds)));
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED && !deadline.hasExpired()) {
        pollfd p{PQsocket(probe),
                 static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0 ||
            poll(&p, 1, static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000))) < 0) {
            break;
        }
        if (p.revents != 0) {
            state = PQconnectPoll(probe);
        }
    }
    QByteArray code;
    if (state == PGRES_POLLING_FAILED) {
        static const QRegularExpression line(":\\s+([0-9A-Z]{5})\\s*$",
                                             QRegularExpression::MultilineOption);
        const auto match = line.match(QString::fromUtf8(PQerrorMessage(probe)));
        if (match.hasMatch()) {
            code = match.captured(1).toLatin1();
        }
    }
    PQfinish(probe);
    return code;
}

// What libpq tells of a connection that could not be made, asked no
// further than its wording needs: a ping and a second attempt only when
// the first answer does not say what is missing.
QString connectFailure(PGconn* conn, const ParamArrays& params) {
    ConnectFailure failure;
    failure.user = utf8(PQuser(conn));
    failure.database = utf8(PQdb(conn));
    failure.place = serverPlace(conn);
    failure.libpqText = libpqText(conn);
    if (PQconnectionNeedsPassword(conn)) {
        failure.needsPassword = true;
        failure.passwordFileProblem = passwordFileProblem(setting(conn, "passfile"));
        return connectFailureText(failure);
    }
    switch (PQpingParams(params.k.data(), params.v.data(), 1)) {
        case PQPING_NO_RESPONSE:
            failure.ping = ConnectFailure::Ping::NoResponse;
            return connectFailureText(failure);
        case PQPING_REJECT:
            failure.ping = ConnectFailure::Ping::Rejected;
            return connectFailureText(failure);
        case PQPING_NO_ATTEMPT:
            failure.ping = ConnectFailure::Ping::NoAttempt;
            return connectFailureText(failure);
        default:
            break;
    }
    failure.refusal = refusalCode(params, setting(conn, "connect_timeout").toInt());
    return connectFailureText(failure);
}

// Refuses an address that libpq cannot read or that holds a password,
// without repeating any of it: a mistyped address may have a password in it.
void requireAddress(const QString& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
    const QString complaint = options == nullptr ? addressComplaint(utf8(error), address) : "";
    PQfreemem(error);
    if (options == nullptr) {
        throw unreadableAddress(complaint);
    }
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        password = password ||
                   (qstrcmp(o->keyword, "password") == 0 && o->val != nullptr && o->val[0] != '\0');
    }
    PQconninfoFree(options);
    if (password) {
        throw passwordInAddress();
    }
}

}  // namespace

bool readsAsAddress(const QString& text) {
    if (text.startsWith("postgresql://") || text.startsWith("postgres://")) {
        return true;
    }
    // What starts as a keyword does ("host=", a mistyped "passwd=" too) and
    // is no existing file: libpq's complaint about it is then shown rather
    // than a missing file. A file to be made whose name starts so is written
    // with its folder ("./dbname=x").
    static const QRegularExpression keyword("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*=");
    return keyword.match(text).hasMatch() && !QFileInfo::exists(text);
}

// ---- PgResult ---------------------------------------------------------------

void PgResult::Clear::operator()(pg_result* result) const {
    PQclear(result);
}

PgResult::PgResult(pg_result* result) : m_result(result) {}

int PgResult::rowCount() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgResult::columnCount() const {
    return m_result ? PQnfields(m_result.get()) : 0;
}

QString PgResult::columnName(int column) const {
    return QString::fromUtf8(PQfname(m_result.get(), column));
}

unsigned PgResult::columnTable(int column) const {
    const Oid table = PQftable(m_result.get(), column);
    return table == InvalidOid ? 0 : table;
}

int PgResult::columnTablePosition(int column) const {
    return PQftablecol(m_result.get(), column);
}

unsigned PgResult::columnType(int column) const {
    return PQftype(m_result.get(), column);
}

bool PgResult::readsAsBytes(unsigned type) {
    switch (type) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
        case kFloat4:
        case kFloat8:
        case kBytea:
        case kName:
        case kText:
        case kBpchar:
        case kVarchar:
            return true;
        default:
            return false;
    }
}

PgResult::BinaryCell PgResult::binaryCell(unsigned type, const char* bytes) {
    BinaryCell c{Cell::Integer};
    switch (type) {
        case kBool:
            c.integer = bytes[0] != 0 ? 1 : 0;
            break;
        case kInt2:
            c.integer = bigEndian<qint16>(bytes);
            break;
        case kInt4:
            c.integer = bigEndian<qint32>(bytes);
            break;
        case kOid:
            c.integer = bigEndian<quint32>(bytes);
            break;
        case kInt8:
            c.integer = bigEndian<qint64>(bytes);
            break;
        case kFloat4: {
            const quint32 bits = bigEndian<quint32>(bytes);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            c.cell = Cell::Real;
            c.real = f;
            break;
        }
        case kFloat8: {
            const quint64 bits = bigEndian<quint64>(bytes);
            std::memcpy(&c.real, &bits, sizeof c.real);
            c.cell = Cell::Real;
            break;
        }
        case kBytea:
            c.cell = Cell::Blob;
            break;
        default:
            c.cell = Cell::Text;
            break;
    }
    return c;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

Cell PgResult::cell(int row, int column) const {
    if (PQgetisnull(m_result.get(), row, column)) {
        return Cell::Null;
    }
    switch (PQftype(m_result.get(), column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return Cell::Integer;
        case kFloat4:
        case kFloat8:
            return Cell::Real;
        case kNumeric: {
            // An integral numeric that a 64-bit integer holds (sums of
            // integers are numeric) is an integer, as on the file.
            const QByteArrayView t = text(row, column);
            qint64 n = 0;
            const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
            return r.ec == std::errc() && r.ptr == t.data() + t.size() ? Cell::Integer : Cell::Real;
        }
        case kBytea:
            return Cell::Blob;
        default:
            return Cell::Text;
    }
}

qint64 PgResult::integer(int row, int column) const {
    const QByteArrayView t = text(row, column);
    if (PQfformat(m_result.get(), column) == 1) {
        switch (PQftype(m_result.get(), column)) {
            case kBool:
                return t[0] != 0 ? 1 : 0;
            case kInt2:
                return bigEndian<qint16>(t.data());
            case kInt4:
                return bigEndian<qint32>(t.data());
            case kOid:
                return bigEndian<quint32>(t.data());
            default:
                return bigEndian<qint64>(t.data());
        }
    }
    if (PQftype(m_result.get(), column) == kBool) {
        return t == "t" ? 1 : 0;
    }
    qint64 n = 0;
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

double PgResult::real(int row, int column) const {
    const QByteArrayView t = text(row, column);
    if (PQfformat(m_result.get(), column) == 1) {
        if (PQftype(m_result.get(), column) == kFloat4) {
            const quint32 bits = bigEndian<quint32>(t.data());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        const quint64 bits = bigEndian<quint64>(t.data());
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // from_chars reads the server's "NaN", "Infinity" and "-Infinity" too,
    // and never looks at the locale.
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
}

QByteArrayView PgResult::text(int row, int column) const {
    return QByteArrayView(PQgetvalue(m_result.get(), row, column),
                          PQgetlength(m_result.get(), row, column));
}

QByteArray PgResult::blob(int row, int column) const {
    if (PQfformat(m_result.get(), column) == 1) {
        const QByteArrayView b = text(row, column);
        return QByteArray(b.data(), b.size());
    }
    size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), row, column)), &length);
    QByteArray b(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    PQfreemem(bytes);
    return b;
}

QVariant PgResult::value(int row, int column) const {
    switch (cell(row, column)) {
        case Cell::Null:
            return QVariant();
        case Cell::Integer:
            return QVariant(integer(row, column));
        case Cell::Real:
            return QVariant(real(row, column));
        case Cell::Blob:
            return QVariant(blob(row, column));
        case Cell::Text:
            break;
    }
    const QByteArrayView t = text(row, column);
    return QVariant(QString::fromUtf8(t.data(), t.size()));
}

qint64 PgResult::changedRows() const {
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0;
}

QByteArray PgResult::commandTag() const {
    return m_result ? QByteArray(PQcmdStatus(m_result.get())) : QByteArray();
}

// ---- PgConnection -----------------------------------------------------------

PgConnection::PgConnection(const QString& address, int answerTimeoutMs, int lockTimeoutMs,
                           bool readOnly)
    : m_lockTimeoutMs(qMax(0, lockTimeoutMs)),
      m_answerTimeoutMs(qMax(0, answerTimeoutMs)),
      m_readOnly(readOnly) {
    requireAddress(address);
    for (const auto& d : kDefaults) {
        m_params.keywords << d[0];
        m_params.values << d[1];
    }
    // Data the network does not deliver ends the connection in the same time
    // as a server that does not answer.
    if (m_answerTimeoutMs > 0) {
        m_params.keywords << "tcp_user_timeout";
        m_params.values << QByteArray::number(m_answerTimeoutMs);
    }
    // The address is expanded in place of dbname, over the defaults above;
    // the encoding after it is the program's own.
    m_params.keywords << "dbname"
                      << "client_encoding";
    m_params.values << address.toUtf8() << "UTF8";
    const ParamArrays params(m_params.keywords, m_params.values);
    m_conn = PQconnectdbParams(params.k.data(), params.v.data(), 1);
    if (m_conn == nullptr) {
        throw DbError(data::errc::kCantOpen,
                      "Nem sikerült kapcsolódni az adatbázis-kiszolgálóhoz: elfogyott a memória.");
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString description = connectFailure(m_conn, params);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(data::errc::kCantOpen, description);
    }
    try {
        if (PQserverVersion(m_conn) < 120000) {
            throw serverTooOld(utf8(PQparameterStatus(m_conn, "server_version")));
        }
        prepareSession();
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

void PgConnection::prepareSession() {
    // Doubles travel as text: the shortest digits that read back exactly.
    // The settings go as parameters, as every value does.
    const char* sql =
        "SELECT set_config('extra_float_digits', '3', false), "
        "set_config('lock_timeout', $1, false), "
        "set_config('default_transaction_read_only', $2, false)";
    const QByteArray timeout = QByteArray::number(m_lockTimeoutMs) + "ms";
    const char* values[] = {timeout.constData(), m_readOnly ? "on" : "off"};
    check(await(PQsendQueryParams(m_conn, sql, 2, nullptr, values, nullptr, nullptr, 0),
                Operation::Open),
          Operation::Open);
}

void PgConnection::setReadOnly() {
    m_readOnly = true;
    executeOnce("SELECT set_config('default_transaction_read_only', 'on', false)");
}

void PgConnection::setLockTimeoutMs(int ms) {
    m_lockTimeoutMs = qMax(0, ms);
    executeOnce("SELECT set_config('lock_timeout', ?, false)",
                {QString::number(m_lockTimeoutMs) + "ms"});
}

QString PgConnection::user() const {
    return utf8(PQuser(m_conn));
}

QString PgConnection::database() const {
    return utf8(PQdb(m_conn));
}

QString PgConnection::quotedIdentifier(const QString& name) const {
    const QByteArray bytes = name.toUtf8();
    char* quoted = PQescapeIdentifier(m_conn, bytes.constData(), bytes.size());
    if (quoted == nullptr) {
        throw DbError(data::errc::kMisuse, "A név nem írható SQL-azonosítóként: " + name);
    }
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

// What a statement doing OP interrupts when the server is lost: a deletion,
// a reading outside a save, and otherwise a save (any statement inside a
// write transaction, from its BEGIN on; a data-changing one outside).
Interrupted PgConnection::interruptedBy(Operation op) const {
    if (op == Operation::Delete) {
        return Interrupted::Deleting;
    }
    if ((op == Operation::Read || op == Operation::Open) &&
        !((m_inTransaction || m_beginning) && !m_snapshot)) {
        return Interrupted::Reading;
    }
    return Interrupted::Saving;
}

void PgConnection::requireUsable(Operation op) {
    if (m_transactionLost) {
        throw connectionLost(QString(), interruptedBy(op));
    }
    if (m_lost || PQstatus(m_conn) != CONNECTION_OK) {
        reconnect(interruptedBy(op));
    }
}

void PgConnection::reconnect(Interrupted what) {
    const QString failure = connectAgain();
    if (!failure.isEmpty()) {
        throw connectionLost(failure, what);
    }
}

// A new connection in place of the lost one; empty when it was made, else
// why it could not be.
QString PgConnection::connectAgain() {
    m_prepared.clear();
    {
        const BlockingWait wait;
        if (m_conn != nullptr) {
            PQreset(m_conn);
        } else {
            const ParamArrays params(m_params.keywords, m_params.values);
            m_conn = PQconnectdbParams(params.k.data(), params.v.data(), 1);
            if (m_conn == nullptr) {
                return "Elfogyott a memória.";
            }
        }
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const ParamArrays params(m_params.keywords, m_params.values);
        return connectFailure(m_conn, params);
    }
    prepareSession();
    m_lost = false;
    return {};
}

// The server did not answer in time: the statement is cancelled there and
// the connection dropped, so that a session stuck on the server holds
// nothing once it goes on; the next action connects again.
void PgConnection::abandon() {
    cancelRunning(m_conn);
    PQfinish(m_conn);
    m_conn = nullptr;
    m_lost = true;
    m_prepared.clear();
    if (m_inTransaction) {
        m_transactionLost = true;
    }
}

// The result of the command just sent (SENT: whether libpq could send it).
// A statement that keeps the program waiting (a row another workstation
// holds, a slow network) lets the windows repaint meanwhile, as a locked
// file does; input given meanwhile is dropped, so nothing the user does runs
// in the middle of a statement or after it. An answer that comes at once
// runs nothing else. A server that sends nothing for the answer's deadline
// is given up (abandon()).
// The clocks and the dropped input of one wait for a command's results.
struct PgConnection::Waiting {
    Waiting() : gui(inGuiThread()) {
        waiting.start();
        silent.start();
    }
    void finish() {
        if (dropped) {
            dropped->finish();
            dropped.reset();
        }
    }
    bool gui;
    QElapsedTimer waiting;
    QElapsedTimer silent;  // since the server last sent anything
    std::optional<InputDropped> dropped;
};

// Until libpq holds the next result (or the connection is gone).
void PgConnection::waitWhileBusy(Waiting& w, Operation op) {
    while (PQisBusy(m_conn) != 0) {
        pollfd p{PQsocket(m_conn), POLLIN, 0};
        if (poll(&p, 1, w.gui ? 10 : 1000) > 0) {
            w.silent.restart();
        }
        if (PQconsumeInput(m_conn) == 0) {
            break;  // the connection is gone: PQgetResult says so
        }
        if (m_answerTimeoutMs > 0 && w.silent.elapsed() >= m_answerTimeoutMs && PQisBusy(m_conn)) {
            abandon();
            w.finish();
            throw noAnswer(qMax(1, (m_answerTimeoutMs + 500) / 1000), interruptedBy(op));
        }
        if (w.gui && w.waiting.elapsed() >= kRepaintAfterMs) {
            if (!w.dropped) {
                w.dropped.emplace();
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        }
    }
}

// Once until more of a COPY's data came (or the connection is gone), with
// the same deadline and repainting as waitWhileBusy().
void PgConnection::waitForInput(Waiting& w, Operation op) {
    pollfd p{PQsocket(m_conn), POLLIN, 0};
    if (poll(&p, 1, w.gui ? 10 : 1000) > 0) {
        w.silent.restart();
    }
    if (PQconsumeInput(m_conn) == 0) {
        return;  // the connection is gone: PQgetCopyData says so
    }
    if (m_answerTimeoutMs > 0 && w.silent.elapsed() >= m_answerTimeoutMs) {
        abandon();
        w.finish();
        throw noAnswer(qMax(1, (m_answerTimeoutMs + 500) / 1000), interruptedBy(op));
    }
    if (w.gui && w.waiting.elapsed() >= kRepaintAfterMs) {
        if (!w.dropped) {
            w.dropped.emplace();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
}

pg_result* PgConnection::await(int sent, Operation op) {
    if (sent == 0) {
        return nullptr;  // check() reads the connection's own message
    }
    Waiting w;
    waitWhileBusy(w, op);
    w.finish();
    // One command, one result; an error wins over what follows it.
    PGresult* kept = nullptr;
    while (PGresult* next = PQgetResult(m_conn)) {
        if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
            continue;
        }
        PQclear(kept);
        kept = next;
    }
    return kept;
}

PgResult PgConnection::check(pg_result* result, Operation op) {
    const ExecStatusType status = PQresultStatus(result);
    if (result != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
        return PgResult(result);
    }
    if (preparedPlanStale(result)) {
        PQclear(result);
        throw DbError(data::errc::kGeneric,
                      "Egy másik program időközben megváltoztatta az adatbázis egy táblájának "
                      "oszlopait (például frissítette az adatbázist), ezért a művelet nem "
                      "hajtható végre. Próbálja újra.");
    }
    PgResult held(result);
    ServerError error;
    if (result != nullptr) {
        error.sqlstate = QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        error.message = utf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    }
    if (error.message.isEmpty()) {
        error.message = libpqText(m_conn);
    }
    const bool lost = PQstatus(m_conn) != CONNECTION_OK ||
                      (!error.sqlstate.isEmpty() && meansLostConnection(error.sqlstate));
    if (lost) {
        m_lost = true;
        m_prepared.clear();
        if (m_inTransaction) {
            m_transactionLost = true;
        }
        throw connectionLost(QString(), interruptedBy(op));
    }
    if (error.sqlstate.isEmpty()) {
        // libpq's own refusal with the connection still sound.
        throw DbError(data::errc::kGeneric, "Adatbázishiba: " + error.message);
    }
    throw statementError(error, op, user());
}

// The statement SQL prepared on the server under a name of its own, for
// as long as the connection lasts.
const PgConnection::Prepared& PgConnection::prepared(const QString& sql, Operation op) {
    requireUsable(op);
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end()) {
        return *found;
    }
    if (m_prepared.size() >= kMaxPrepared) {
        check(await(PQsendQuery(m_conn, "DEALLOCATE ALL"), op), op);
        m_prepared.clear();
    }
    Prepared p;
    p.name = "zendor_" + QByteArray::number(++m_nextStatement);
    const QByteArray text = numberedPlaceholders(sql, &p.parameters).toUtf8();
    check(await(PQsendPrepare(m_conn, p.name.constData(), text.constData(), p.parameters, nullptr),
                op),
          op);
    return *m_prepared.insert(sql, p);
}

PgResult PgConnection::run(const QString& sql, const QVariantList& params, Operation op,
                           bool keep) {
    requireUsable(op);
    int count = 0;
    const QByteArray text = keep ? QByteArray() : numberedPlaceholders(sql, &count).toUtf8();
    const Prepared* p = keep ? &prepared(sql, op) : nullptr;
    if (p != nullptr) {
        count = p->parameters;
    }
    if (count != params.size()) {
        throw engine::parameterCountError(count, params.size());
    }
    const Bound bound(params);
    m_singleRows = false;
    if (p == nullptr) {
        return check(await(PQsendQueryParams(m_conn, text.constData(), bound.count(), nullptr,
                                             bound.values(), bound.lengths(), bound.formats(), 0),
                           op),
                     op);
    }
    pg_result* result =
        await(PQsendQueryPrepared(m_conn, p->name.constData(), bound.count(), bound.values(),
                                  bound.lengths(), bound.formats(), 0),
              op);
    if (preparedPlanStale(result)) {
        // Prepared anew; outside a transaction it runs again at once.
        m_prepared.remove(sql);
        if (!m_inTransaction) {
            PQclear(result);
            return run(sql, params, op, keep);
        }
    }
    return check(result, op);
}

qint64 PgConnection::stream(const QString& sql, const QVariantList& params, Operation op,
                            bool binary, const RowSink& row) {
    requireUsable(op);
    const Prepared& p = prepared(sql, op);
    if (p.parameters != params.size()) {
        throw engine::parameterCountError(p.parameters, params.size());
    }
    const Bound bound(params);
    const int sent = PQsendQueryPrepared(m_conn, p.name.constData(), bound.count(), bound.values(),
                                         bound.lengths(), bound.formats(), binary ? 1 : 0);
    if (sent == 0) {
        return check(nullptr, op).changedRows();
    }
    PQsetSingleRowMode(m_conn);
    m_singleRows = true;
    // The rows one by one, then the command's end; an error wins over what
    // follows it, and once a row's handling failed the rest is only read off.
    Waiting w;
    PGresult* kept = nullptr;
    std::exception_ptr failed;
    for (;;) {
        try {
            waitWhileBusy(w, op);
        } catch (...) {
            PQclear(kept);
            throw;
        }
        PGresult* next = PQgetResult(m_conn);
        if (next == nullptr) {
            break;
        }
        if (PQresultStatus(next) == PGRES_SINGLE_TUPLE) {
            const PgResult one(next);
            if (!failed && kept == nullptr) {
                try {
                    row(one);
                } catch (...) {
                    failed = std::current_exception();
                }
            }
            continue;
        }
        if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
            continue;
        }
        PQclear(kept);
        kept = next;
    }
    w.finish();
    if (failed) {
        PQclear(kept);
        std::rethrow_exception(failed);
    }
    if (preparedPlanStale(kept)) {
        // Its caller was handed the old shape of the rows: refused (check()
        // says why), and prepared and described anew at the next try.
        m_prepared.remove(sql);
    }
    return check(kept, op).changedRows();
}

std::vector<std::optional<PgResult>> PgConnection::executeTogether(
    const QVector<Together>& statements, Operation op) {
    std::vector<std::optional<PgResult>> results;
    // After rows taken one by one, libpq would hand the first statement of a
    // pipeline so too until an ordinary statement has run.
    if (libpq().PQenterPipelineMode == nullptr || m_singleRows) {
        // One by one, as the library cannot send them together.
        bool refused = false;
        for (const Together& t : statements) {
            if (refused) {
                results.emplace_back();
                continue;
            }
            try {
                results.emplace_back(executeOnce(t.sql, t.params, op));
            } catch (const DbError&) {
                if (!t.mayFail || m_lost || m_transactionLost) {
                    throw;
                }
                refused = true;
                results.emplace_back();
            }
        }
        return results;
    }
    requireUsable(op);
    QVector<QByteArray> texts;
    for (const Together& t : statements) {
        int count = 0;
        texts << numberedPlaceholders(t.sql, &count).toUtf8();
        if (count != t.params.size()) {
            throw engine::parameterCountError(count, t.params.size());
        }
    }
    if (PQenterPipelineMode(m_conn) == 0) {
        check(nullptr, op);  // throws libpq's reason
    }
    bool sent = true;
    for (qsizetype i = 0; i < statements.size() && sent; ++i) {
        const Bound bound(statements[i].params);
        sent = PQsendQueryParams(m_conn, texts[i].constData(), bound.count(), nullptr,
                                 bound.values(), bound.lengths(), bound.formats(), 0) != 0;
    }
    sent = sent && PQpipelineSync(m_conn) != 0;
    // Each statement's results end with a null; the sync point ends them all.
    std::vector<PGresult*> got(statements.size(), nullptr);
    const auto clear = [&got](size_t from) {
        for (size_t i = from; i < got.size(); ++i) {
            PQclear(got[i]);
            got[i] = nullptr;
        }
    };
    if (sent) {
        Waiting w;
        try {
            for (PGresult*& kept : got) {
                for (;;) {
                    waitWhileBusy(w, op);
                    PGresult* next = PQgetResult(m_conn);
                    if (next == nullptr) {
                        break;
                    }
                    if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                        PQclear(next);
                        continue;
                    }
                    PQclear(kept);
                    kept = next;
                }
            }
            waitWhileBusy(w, op);
            PQclear(PQgetResult(m_conn));
        } catch (...) {
            clear(0);
            throw;
        }
        w.finish();
    }
    // A connection left in pipeline mode is given up: the next action
    // connects again.
    if (PQexitPipelineMode(m_conn) == 0) {
        m_lost = true;
        m_prepared.clear();
    }
    if (!sent) {
        clear(0);
        m_lost = true;
        m_prepared.clear();
        check(nullptr, op);  // throws: the connection is gone
    }
    bool refusedBefore = false;
    for (size_t i = 0; i < got.size(); ++i) {
        if (refusedBefore) {
            results.emplace_back();  // not run
            continue;
        }
        const ExecStatusType status = PQresultStatus(got[i]);
        if (got[i] != nullptr && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)) {
            results.emplace_back(PgResult(std::exchange(got[i], nullptr)));
            continue;
        }
        const bool refused =
            got[i] != nullptr && PQstatus(m_conn) == CONNECTION_OK && !m_lost &&
            (status == PGRES_PIPELINE_ABORTED ||
             (status == PGRES_FATAL_ERROR &&
              !meansLostConnection(QByteArray(PQresultErrorField(got[i], PG_DIAG_SQLSTATE)))));
        if (statements[i].mayFail && refused) {
            clear(i);
            refusedBefore = true;
            results.emplace_back();
            continue;
        }
        clear(i + 1);
        check(std::exchange(got[i], nullptr), op);  // throws
    }
    return results;
}

qint64 PgConnection::streamBinary(const QString& sql, const QVariantList& params, Operation op,
                                  const BinaryRowSink& row) {
    // COPY takes a query, not SHOW or EXPLAIN, and a row lock is the
    // reader's promise to write. A statement with an order of its own reads
    // its index or sorts: the server then spends more on COPY than the
    // program saves, so such rows come one by one.
    static const QRegularExpression select("^\\s*select\\b",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locking("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY)\\b",
                                            QRegularExpression::CaseInsensitiveOption);
    if (params.isEmpty() && op == Operation::Read && select.match(sql).hasMatch() &&
        !locking.match(sql).hasMatch() && !ordersItsRows(sql) && shape(sql, op).parameters == 0) {
        return copyOut(sql, op, static_cast<int>(shape(sql, op).names.size()), row);
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    return stream(sql, params, op, true, [&](const PgResult& result) {
        const int n = result.columnCount();
        values.resize(n);
        lengths.resize(n);
        for (int i = 0; i < n; ++i) {
            const bool null = result.isNull(0, i);
            const QByteArrayView v = result.text(0, i);
            values[i] = v.data();
            lengths[i] = null ? -1 : static_cast<int>(v.size());
        }
        row(values.data(), lengths.data());
    });
}

// The rows of SQL (no parameters) as COPY's binary format: after its header
// each row is a count of fields, then each field's length (-1: Null) and
// bytes, all in network byte order; a count of -1 ends the data.
qint64 PgConnection::copyOut(const QString& sql, Operation op, int fields,
                             const BinaryRowSink& row) {
    requireUsable(op);
    QString inner = sql.trimmed();
    while (inner.endsWith(';')) {
        inner.chop(1);
    }
    // On a line of its own, past a comment at the statement's end.
    const QByteArray copy = ("COPY (" + inner + "\n) TO STDOUT (FORMAT binary)").toUtf8();
    if (PQsendQueryParams(m_conn, copy.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ==
        0) {
        return check(nullptr, op).changedRows();
    }
    Waiting w;
    waitWhileBusy(w, op);
    PGresult* started = PQgetResult(m_conn);
    if (PQresultStatus(started) != PGRES_COPY_OUT) {
        // Refused: its error, once the command has ended.
        PGresult* kept = started;
        while (PGresult* next = PQgetResult(m_conn)) {
            PQclear(next);
        }
        w.finish();
        return check(kept, op).changedRows();
    }
    PQclear(started);
    std::vector<const char*> values(fields);
    std::vector<int> lengths(fields);
    std::exception_ptr failed;
    bool header = true;
    for (;;) {
        char* data = nullptr;
        const int size = PQgetCopyData(m_conn, &data, 1);
        if (size == 0) {
            waitForInput(w, op);
            continue;
        }
        if (size < 0) {
            break;  // the end, or a failure PQgetResult tells
        }
        const char* at = data;
        const char* const end = data + size;
        if (header && size >= 19) {
            // "PGCOPY\n\377\r\n\0", the flags, the extension's length and the extension.
            const qint32 extension = bigEndian<qint32>(at + 15);
            at += 19 + qMax(0, extension);
            header = false;
        }
        while (!failed && at + 2 <= end) {
            const qint16 count = bigEndian<qint16>(at);
            at += 2;
            if (count < 0) {
                break;  // the trailer
            }
            for (int i = 0; i < count; ++i) {
                const qint32 length = bigEndian<qint32>(at);
                at += 4;
                if (i < fields) {
                    lengths[i] = length;
                    values[i] = at;
                }
                at += qMax(0, length);
            }
            try {
                row(values.data(), lengths.data());
            } catch (...) {
                failed = std::current_exception();
            }
        }
        PQfreemem(data);
    }
    // The command's end; an error wins over what follows it.
    PGresult* kept = nullptr;
    waitWhileBusy(w, op);
    while (PGresult* next = PQgetResult(m_conn)) {
        if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
            continue;
        }
        PQclear(kept);
        kept = next;
    }
    w.finish();
    if (failed) {
        PQclear(kept);
        std::rethrow_exception(failed);
    }
    return check(kept, op).changedRows();
}

const PgConnection::Shape& PgConnection::shape(const QString& sql, Operation op) {
    const Prepared& p = prepared(sql, op);
    if (!p.shape) {
        const PgResult d = check(await(PQsendDescribePrepared(m_conn, p.name.constData()), op), op);
        Shape shape;
        shape.parameters = p.parameters;
        for (int i = 0; i < d.columnCount(); ++i) {
            shape.names << d.columnName(i);
            shape.types << d.columnType(i);
            shape.tables << d.columnTable(i);
            shape.positions << d.columnTablePosition(i);
        }
        m_prepared[sql].shape = shape;
    }
    return *m_prepared[sql].shape;
}

QJsonDocument PgConnection::genericPlan(const QString& sql, Operation op) {
    const Prepared& p = prepared(sql, op);
    if (p.plan) {
        return *p.plan;
    }
    // A plan made for the parameters' values would drop what a Null makes
    // needless; the generic plan keeps every table the statement reads.
    QStringList nulls;
    for (int i = 0; i < p.parameters; ++i) {
        nulls << "NULL";
    }
    const QString name = QString::fromLatin1(p.name);
    const QString mode =
        executeOnce("SELECT current_setting('plan_cache_mode')").value(0, 0).toString();
    executeOnce("SELECT set_config('plan_cache_mode', 'force_generic_plan', false)");
    const QByteArray explain =
        QString("EXPLAIN (FORMAT JSON, VERBOSE) EXECUTE %1%2")
            .arg(name, nulls.isEmpty() ? QString() : '(' + nulls.join(", ") + ')')
            .toUtf8();
    const auto restore = [&] {
        executeOnce("SELECT set_config('plan_cache_mode', ?, false)", {mode});
    };
    PgResult result;
    try {
        result = check(await(PQsendQuery(m_conn, explain.constData()), op), op);
    } catch (const DbError&) {
        try {
            restore();
        } catch (const DbError&) {
            // a lost connection or a spoiled transaction: the first failure tells
        }
        throw;
    }
    restore();
    const QByteArrayView text = result.text(0, 0);
    const QJsonDocument plan = QJsonDocument::fromJson(QByteArray(text.data(), text.size()));
    if (const auto kept = m_prepared.find(sql); kept != m_prepared.end()) {
        kept->plan = plan;
    }
    return plan;
}

PgResult PgConnection::execute(const QString& sql, const QVariantList& params, Operation op) {
    return run(sql, params, op, true);
}

PgResult PgConnection::executeOnce(const QString& sql, const QVariantList& params, Operation op) {
    return run(sql, params, op, false);
}

void PgConnection::begin(bool snapshot) {
    if (m_inTransaction) {
        throw DbError(data::errc::kMisuse, "Már folyamatban van egy tranzakció az adatbázison.");
    }
    m_snapshot = snapshot;
    m_beginning = true;
    try {
        requireUsable(Operation::Execute);
        check(await(PQsendQuery(m_conn, snapshot ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                                 : "BEGIN"),
                    Operation::Execute),
              Operation::Execute);
    } catch (...) {
        m_beginning = false;
        throw;
    }
    m_beginning = false;
    m_inTransaction = true;
}

void PgConnection::commit() {
    if (!m_inTransaction) {
        throw DbError(data::errc::kMisuse, "Nincs folyamatban tranzakció az adatbázison.");
    }
    if (m_transactionLost) {
        const Interrupted what = interruptedBy(Operation::Execute);
        rollback();
        throw connectionLost(QString(), what);
    }
    // The transaction's id, to ask the server what became of it should the
    // answer to COMMIT be lost; none when it wrote nothing. A transaction
    // spoiled by a failed statement answers with an error here, and COMMIT
    // then says what the server did with it.
    QString xid;
    if (!m_snapshot) {
        try {
            xid = check(await(PQsendQuery(m_conn, PQserverVersion(m_conn) >= 130000
                                                      ? "SELECT pg_current_xact_id_if_assigned()"
                                                      : "SELECT txid_current_if_assigned()"),
                              Operation::Execute),
                        Operation::Execute)
                      .value(0, 0)
                      .toString();
        } catch (const DbError&) {
            if (m_lost) {
                throw;  // the transaction went with the connection
            }
        }
    }
    const qint64 pid = PQbackendPID(m_conn);
    // Whatever COMMIT answers, the transaction is over on the server.
    m_inTransaction = false;
    if (m_commitWatch) {
        m_commitWatch(false, pid, xid);
    }
    PgResult result;
    try {
        const int sent = PQsendQuery(m_conn, "COMMIT");
        if (sent != 0 && m_commitWatch && m_commitWatch(true, pid, xid)) {
            // The answer is lost: nothing more comes in, and what came is dropped.
            const int socket = PQsocket(m_conn);
            ::shutdown(socket, SHUT_RDWR);
            char dropped[4096];
            while (::recv(socket, dropped, sizeof dropped, MSG_DONTWAIT) > 0) {
            }
        }
        result = check(await(sent, Operation::Execute), Operation::Execute);
    } catch (const DbError&) {
        if (!m_lost) {
            throw;
        }
        if (!xid.isEmpty()) {
            settleCommit(xid, pid);
        }
        return;  // stored, or nothing was written
    }
    // The server ends a transaction that a failed statement spoiled with a
    // rollback, and says so only in the command tag.
    if (result.commandTag() != "COMMIT") {
        throw DbError(data::errc::kGeneric,
                      "A tranzakciót az adatbázis-kiszolgáló visszavonta egy korábbi hiba "
                      "miatt; semmi sem került mentésre.");
    }
}

// The answer to the COMMIT of the transaction XID (whose session was the
// server process PID) was lost with the connection: it may have been stored
// or not. A new connection asks the server. A session the server still runs
// is ended, so that the transaction settles; while it stays unsettled, or
// the server cannot be asked, the outcome is unknown.
void PgConnection::settleCommit(const QString& xid, qint64 pid) {
    const QString failure = connectAgain();
    if (!failure.isEmpty()) {
        throw commitOutcomeUnknown(failure);
    }
    const QString status = PQserverVersion(m_conn) >= 130000 ? "SELECT pg_xact_status(?::xid8)"
                                                             : "SELECT txid_status(?::bigint)";
    const BlockingWait wait;
    QElapsedTimer asked;
    asked.start();
    bool ended = false;
    for (;;) {
        QString outcome;
        try {
            outcome = executeOnce(status, {xid}, Operation::Read).value(0, 0).toString();
        } catch (const DbError&) {
            throw commitOutcomeUnknown();
        }
        if (outcome == "committed") {
            m_notice = commitStoredNotice();
            return;
        }
        if (outcome == "aborted") {
            throw commitNotStored();
        }
        if (outcome != "in progress" || asked.elapsed() >= kSettleMs) {
            throw commitOutcomeUnknown();
        }
        if (!ended) {
            ended = true;
            try {
                executeOnce(
                    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? AND "
                    "backend_xid::text::bigint = ?::bigint % 4294967296",
                    {pid, xid}, Operation::Read);
            } catch (const DbError&) {
                // not allowed, or the session is gone already: asked again below
            }
        }
        QThread::msleep(50);
    }
}

void PgConnection::rollback() noexcept {
    const bool lost = m_transactionLost;
    m_inTransaction = false;
    m_transactionLost = false;
    if (lost || PQstatus(m_conn) != CONNECTION_OK) {
        return;  // the server has rolled it back when the connection went
    }
    try {
        PGresult* result = await(PQsendQuery(m_conn, "ROLLBACK"), Operation::Execute);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            m_lost = PQstatus(m_conn) != CONNECTION_OK;
        }
        PQclear(result);
    } catch (const DbError&) {
        // the server did not answer: the connection is dropped, and the
        // transaction with it
    }
}

}  // namespace zendor::data::postgres
