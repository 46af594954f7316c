/*
 * Reads a Jet database with libmdb in a child process and sends what it finds as binary frames to
 * the original standard output. runChild checks the arguments, limits the process, redirects its
 * output and opens the file; it then calls sendTables for the list of tables or sendRows for the
 * rows of one table. Both send through Writer, and value turns libmdb's fields into QVariants. A
 * complete answer ends with a Done frame; when something cannot be read, a Failure frame comes
 * last instead.
 */
#include "tools/JetReader.h"

extern "C" {
#include <mdbtools.h>
}

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "tools/TableSource.h"

namespace zendor::tools::jet {

// The variable can only tighten the limits: a number counts if it is positive and below the
// current value. The order is memory, CPU time, wall time. In "256,,5" the empty middle entry does
// not parse and leaves the CPU limit as it was; entries after the third are ignored.
Limits Limits::fromEnvironment() {
    Limits limits;
    const QList<QByteArray> given = qgetenv("ZENDOR_DB_TEST_JET_LIMITS").split(',');
    int* fields[] = {&limits.memoryMiB, &limits.cpuSeconds, &limits.wallSeconds};
    for (int i = 0; i < 3 && i < given.size(); ++i) {
        bool ok = false;
        const int value = given[i].trimmed().toInt(&ok);
        if (ok && value > 0 && value < *fields[i]) {
            *fields[i] = value;
        }
    }
    return limits;
}

namespace {

// libmdb masks the flag bits of a row offset itself; so do we.
constexpr int kOffsetMask = 0x1fff;
// Every bound value is written into a buffer this large: long texts of 2000
// characters take at most 6000 bytes in UTF-8.
constexpr size_t kBindSize = 65536;

// Types not listed are announced as Binary, in step with value(), which returns their bytes as a
// QByteArray.
ValueKind kindOf(int type) {
    switch (type) {
        case MDB_BOOL:
            return ValueKind::Boolean;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return ValueKind::Integer;
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return ValueKind::Real;
        case MDB_DATETIME:
            return ValueKind::DateTime;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return ValueKind::Text;
        default:
            return ValueKind::Binary;
    }
}

// A single-precision value as the decimal number it was typed as: 0.27f is
// 0.27, not 0.27000001072883606.
double widened(float f) {
    // to_chars writes the shortest digits that read back as the same float, and from_chars reads
    // them as a double; neither depends on the locale.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

// Numbers straight from the row's bytes (no text, no locale); texts and
// dates as libmdb writes them.
QVariant value(const MdbColumn* col, const MdbField& field, const char* text, int length) {
    // Must come before the null test below, which would otherwise turn each False into a null.
    if (col->col_type == MDB_BOOL) {
        return QVariant(field.is_null == 0);  // the null bit holds the value
    }
    if (field.is_null) {
        return {};
    }
    const auto* bytes = static_cast<unsigned char*>(field.value);
    void* p = field.value;
    switch (col->col_type) {
        case MDB_BYTE:
            return QVariant(qlonglong(bytes[0]));
        case MDB_INT:
            // The cast to 16 bits gives the sign: 0xFFFF becomes -1 rather than 65535.
            return QVariant(qlonglong(qint16(mdb_get_int16(p, 0))));
        case MDB_LONGINT:
            return QVariant(qlonglong(qint32(mdb_get_int32(p, 0))));
        case MDB_FLOAT:
            return QVariant(widened(mdb_get_single(p, 0)));
        case MDB_DOUBLE:
            return QVariant(mdb_get_double(p, 0));
        case MDB_MONEY: {
            // Eight bytes, lowest first, hold a signed count of ten-thousandths, put together from
            // the highest byte down. The bytes 48 E8 01 00 00 00 00 00 make 125000, which is 12.5.
            qint64 units = 0;
            for (int i = 7; i >= 0; --i) {
                units = (units << 8) | bytes[i];
            }
            return QVariant(double(units) / 10000.0);
        }
        case MDB_NUMERIC:
            return QVariant(QString::fromLatin1(text, length).toDouble());
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_DATETIME:
        case MDB_REPID:
            return QVariant(QString::fromUtf8(text, length));
        default:
            return QVariant(QByteArray(static_cast<const char*>(field.value), field.siz));
    }
}

// The frames go to the descriptor that was standard output when the child
// started; standard output and error themselves go nowhere.
class Writer {
  public:
    // The copy has to be made first: after dup2 the standard descriptors lead to /dev/null, so
    // that nothing libmdb prints can get in among the frames.
    Writer() : m_fd(::dup(STDOUT_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~Writer() { ::close(m_fd); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    template <typename... Values>
    void send(Frame kind, const Values&... values) {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Fixes the encoding of the values whichever Qt 6 is linked; the reader has to set the
        // same stream version.
        out.setVersion(QDataStream::Qt_6_0);
        if constexpr (sizeof...(Values) > 0) {
            (out << ... << values);
        }
        const quint32 size = quint32(payload.size());
        // One byte for the kind, then the payload size with its highest byte first: 300 bytes give
        // 0, 0, 1, 44. The size leaves out the header itself, and a frame without values has size
        // 0.
        const char header[kFrameHeader] = {char(kind), char(size >> 24), char(size >> 16),
                                           char(size >> 8), char(size)};
        write(header, kFrameHeader);
        write(payload.constData(), size_t(payload.size()));
    }

  private:
    void write(const char* data, size_t size) {
        while (size > 0) {
            // write() may take less than it was given, so the loop goes on from where it stopped.
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                std::_Exit(3);  // the parent is gone
            }
            data += n;
            size -= size_t(n);
        }
    }
    int m_fd;
};

// Called before the database is opened, so that libmdb's work on it falls under the limits. The
// MiB count is widened to rlim_t before it is multiplied; 4096 MiB in bytes would overflow an int.
void applyLimits(int memoryMiB, int cpuSeconds) {
    // Gone with the parent, whatever it died of.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the address space is mostly shadow memory; the
    // parent gives the sanitizer a resident-memory limit instead.
    const rlim_t bytes = rlim_t(memoryMiB) * 1024 * 1024;
    const rlimit memory{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
#else
    (void)memoryMiB;
#endif
    // SIGXCPU at the soft limit, SIGKILL a second later.
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
}

// Owns a table definition and frees it on each way out of the functions that use it. Copying is
// disabled because two owners would free it twice; openTable can still return one, since the
// returned temporary is built in place.
struct Table {
    MdbTableDef* def = nullptr;
    explicit Table(MdbTableDef* d) : def(d) {}
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table() {
        if (def != nullptr) {
            mdb_free_tabledef(def);
        }
    }
};

// The table with its columns read, or a null def.
Table openTable(MdbCatalogEntry* entry) {
    MdbTableDef* def = mdb_read_table(entry);
    if (def != nullptr && mdb_read_columns(def) == nullptr) {
        mdb_free_tabledef(def);
        def = nullptr;
    }
    return Table(def);
}

// Names are compared byte for byte, so case counts. The entry belongs to the handle's catalogue
// and must not be freed by the caller.
MdbCatalogEntry* findTable(MdbHandle* mdb, const char* name) {
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry) &&
            QByteArray(entry->object_name) == name) {
            return entry;
        }
    }
    return nullptr;
}

void sendTables(MdbHandle* mdb, Writer& out) {
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) {
            continue;
        }
        const QString name = QString::fromUtf8(entry->object_name);
        const Table t = openTable(entry);
        // One unreadable table ends the listing, so Table frames followed by a Failure are not the
        // full list.
        if (t.def == nullptr) {
            out.send(Frame::Failure, int(Failure::Table), name);
            return;
        }
        QStringList columns;
        QList<int> kinds;
        for (unsigned c = 0; c < t.def->num_cols; ++c) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, c));
            columns << QString::fromUtf8(col->name);
            kinds << int(kindOf(col->col_type));
        }
        out.send(Frame::Table, name, columns, kinds);
    }
    out.send(Frame::Done);
}

void sendRows(MdbHandle* mdb, const char* tableName, Writer& out) {
    const QString name = QString::fromUtf8(tableName);
    MdbCatalogEntry* entry = findTable(mdb, tableName);
    const Table t = entry ? openTable(entry) : Table(nullptr);
    if (t.def == nullptr) {
        out.send(Frame::Failure, int(Failure::Table), name);
        return;
    }
    const unsigned n = t.def->num_cols;
    // One buffer per column, a byte longer than the bind size set in runChild. Neither vector may
    // be resized after the binding, since libmdb keeps writing through these pointers with each
    // fetched row.
    std::vector<std::vector<char>> bound(n, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(n);
    for (unsigned i = 0; i < n; ++i) {
        mdb_bind_column(t.def, int(i) + 1, bound[i].data(), &lengths[i]);
    }
    std::vector<MdbField> fields(n);
    const qint64 stated = t.def->num_rows;
    qint64 read = 0;
    mdb_rewind_table(t.def);
    while (mdb_fetch_row(t.def)) {
        ++read;
        // With 100 rows stated and 103 found, 100 are sent and the Count frame carries 100 and
        // 103. Finding fewer than stated shows there in the same way.
        if (read > stated) {
            continue;  // counted for the refusal, not sent
        }
        // The bound texts do not tell a Null from an empty text: the row's
        // null mask does, so the row just read is cracked again.
        int start = 0;
        size_t size = 0;
        // cur_row already stands past the row just fetched, hence the minus one. A row that yields
        // fewer than n fields ends the answer with a Failure.
        if (mdb_find_row(mdb, int(t.def->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(t.def, start & kOffsetMask, size, fields.data()) < int(n)) {
            out.send(Frame::Failure, int(Failure::Row), name);
            return;
        }
        QVariantList values(n);
        for (unsigned f = 0; f < n; ++f) {
            const int c = fields[f].colnum;
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, c));
            // Placed by colnum and not by f, so that the value, its bound text and its length all
            // belong to the same column.
            values[c] = value(col, fields[f], bound[c].data(), lengths[c]);
        }
        out.send(Frame::Row, values);
    }
    out.send(Frame::Count, stated, read);
    out.send(Frame::Done);
}

}  // namespace

int runChild(int argc, char** argv) {
    if (argc < 6) {
        return 2;
    }
    const QByteArray what = argv[4];
    // argv[2] and argv[3] are the memory and CPU limits, argv[5] is the database file, and
    // argv[6], for "rows" only, is the table.
    if ((what != "tables" || argc != 6) && (what != "rows" || argc != 7)) {
        return 2;
    }
    applyLimits(std::atoi(argv[2]), std::atoi(argv[3]));
    Writer out;
    MdbHandle* mdb = mdb_open(argv[5], MDB_NOFLAGS);
    if (mdb == nullptr) {
        out.send(Frame::Failure, int(Failure::Open), QString());
        // Zero although opening failed: the frames tell the outcome, while 2 stands for wrong
        // arguments.
        return 0;
    }
    // Has to stay within the buffers that sendRows binds.
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb, "%Y-%m-%d");
    if (mdb_read_catalog(mdb, MDB_TABLE) == nullptr) {
        out.send(Frame::Failure, int(Failure::Catalogue), QString());
    } else if (what == "tables") {
        sendTables(mdb, out);
    } else {
        sendRows(mdb, argv[6], out);
    }
    // The Table objects live inside sendTables and sendRows, so the definitions are freed before
    // the handle they came from.
    mdb_close(mdb);
    return 0;
}

}  // namespace zendor::tools::jet
