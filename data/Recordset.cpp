// Record sets: the selected rows in memory with a current row; an updatable
// set writes its edits and new rows back to its one table.

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "data/Internal.h"
#include "data/Recordset.h"

namespace zendor::data {

using detail::bindable;
using detail::misuse;
using detail::Op;

namespace {

// What a statement reads, as SQLite's authorizer reports it while preparing:
// each select (subqueries, views and the parts of a compound count) and each
// table a column is read from (a join reads several).
struct ReadLog {
    int selects = 0;
    QSet<QString> tables;  // "database.table"
};

int logReads(void* log, int action, const char* a, const char*, const char* database, const char*) {
    auto* reads = static_cast<ReadLog*>(log);
    if (action == SQLITE_SELECT) {
        ++reads->selects;
    } else if (action == SQLITE_READ && a != nullptr) {
        reads->tables << QString::fromUtf8(database ? database : "") + '.' + QString::fromUtf8(a);
    }
    return SQLITE_OK;
}

// Logs into LOG what the statements prepared during its life read.
class AuthorizerScope {
  public:
    AuthorizerScope(sqlite3* handle, ReadLog* log) : m_handle(handle) {
        if (m_handle != nullptr) {
            sqlite3_set_authorizer(m_handle, logReads, log);
        }
    }
    ~AuthorizerScope() {
        if (m_handle != nullptr) {
            sqlite3_set_authorizer(m_handle, nullptr, nullptr);
        }
    }
    AuthorizerScope(const AuthorizerScope&) = delete;
    AuthorizerScope& operator=(const AuthorizerScope&) = delete;

  private:
    sqlite3* m_handle;
};

struct Shape {
    QStringList names;
    QStringList columns;
    QString table;  // empty: read-only
};

// The fields of a prepared statement and, when every field comes straight
// from one table whose key is field 0 and nothing else is read, that table.
Shape shapeOf(sqlite3* handle, sqlite3_stmt* stmt, const ReadLog& log) {
    Shape shape;
    const int n = sqlite3_column_count(stmt);
    QString table;
    QString database;
    bool oneTable = true;
    for (int i = 0; i < n; ++i) {
        // As Qt's SQLite driver names a field: no quotes, no qualifier.
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, i)).remove('"');
        shape.names << name.mid(name.lastIndexOf('.') + 1);
        const char* t = sqlite3_column_table_name(stmt, i);
        const char* db = sqlite3_column_database_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (t == nullptr || db == nullptr || origin == nullptr) {
            oneTable = false;
            continue;
        }
        if (i == 0) {
            table = QString::fromUtf8(t);
            database = QString::fromUtf8(db);
        } else if (table != QString::fromUtf8(t) || database != QString::fromUtf8(db)) {
            oneTable = false;
        }
        shape.columns << QString::fromUtf8(origin);
    }
    const QSet<QString> distinct(shape.columns.begin(), shape.columns.end());
    int primaryKey = 0;
    const bool updatable =
        oneTable && log.selects == 1 && log.tables == QSet<QString>{database + '.' + table} &&
        distinct.size() == shape.columns.size() &&
        sqlite3_table_column_metadata(handle, database.toUtf8().constData(),
                                      table.toUtf8().constData(),
                                      shape.columns[0].toUtf8().constData(), nullptr, nullptr,
                                      nullptr, &primaryKey, nullptr) == SQLITE_OK &&
        primaryKey != 0;
    if (updatable) {
        shape.table = table;
    } else {
        shape.columns.clear();
    }
    return shape;
}

// The last few distinct texts of one column with their UTF-8 bytes (which
// stay where they are in the packed rows while a read lasts): a column of a
// few repeated texts (units) then makes each string once. A column whose
// texts keep differing stops looking after its first misses.
class TextCache {
  public:
    QString text(const char* bytes, qint32 size) {
        if (!m_off) {
            for (Entry& e : m_entries) {
                if (e.size == size && std::memcmp(e.bytes, bytes, size) == 0) {
                    return e.text;
                }
            }
        }
        QString t = QString::fromUtf8(bytes, size);
        if (!m_off) {
            if (m_entries.size() < kEntries) {
                m_entries.push_back({bytes, size, t});
            } else {
                m_off = true;
                m_entries.clear();
            }
        }
        return t;
    }

  private:
    static constexpr std::size_t kEntries = 8;
    struct Entry {
        const char* bytes;
        qint32 size;
        QString text;
    };
    std::vector<Entry> m_entries;
    bool m_off = false;
};

// The rows of a set, packed: every row one run of cells in blocks of bytes
// that never move, each cell a type byte and its value (a number in as few
// bytes as hold it exactly, a length and the UTF-8 bytes for a text). A row written again is stored
// anew; a deleted row only leaves the index. Tens of thousands of rows then
// cost about their stored size, not a QVariant a field, and growing the set
// never copies what it holds.
class RowStore {
  public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void clear() {
        m_rows.clear();
        m_blocks.clear();
        m_used = m_capacity = 0;
    }
    void removeAt(int row) { m_rows.erase(m_rows.begin() + row); }

    // Appends the current row of a stepped statement.
    void appendFrom(sqlite3_stmt* stmt, int fields) {
        m_arena.clear();
        for (int i = 0; i < fields; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    putInteger(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    putReal(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT:
                    putBytes(kText, sqlite3_column_text(stmt, i), sqlite3_column_bytes(stmt, i));
                    break;
                case SQLITE_BLOB:
                    putBytes(kBlob, sqlite3_column_blob(stmt, i), sqlite3_column_bytes(stmt, i));
                    break;
                default:
                    m_arena.push_back(kNull);
                    break;
            }
        }
        store(-1);
    }
    // Appends VALUES as a row, or puts them in place of row AT.
    void put(const QVariantList& values, int at = -1) {
        m_arena.clear();
        for (const QVariant& v : values) {
            if (v.isNull()) {
                m_arena.push_back(kNull);
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Bool:
                case QMetaType::Short:
                case QMetaType::UShort:
                    putInteger(v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    putReal(v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    putBytes(kBlob, b.constData(), static_cast<int>(b.size()));
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    putBytes(kText, t.constData(), static_cast<int>(t.size()));
                    break;
                }
            }
        }
        store(at);
    }
    // Field FIELD of row ROW, as the engine gives it: a null QVariant for
    // Null, qlonglong, double, QString or QByteArray.
    QVariant value(int row, int field) const { return decode(cell(row, field)); }
    // Calls SINK(field, value) for the first FIELDS fields of row ROW, in
    // one walk over its cells.
    template <class Sink>
    void forEachValue(int row, int fields, const Sink& sink) const {
        const char* p = m_rows[row];
        for (int i = 0; i < fields; ++i) {
            sink(i, decode(p));
            p += cellSize(p);
        }
    }
    static QVariant decode(const char* p) {
        switch (*p) {
            case kInt8:
            case kInt16:
            case kInt32:
            case kInteger:
                return QVariant(integer(p));
            case kReal4:
                return QVariant(static_cast<double>(number<float>(p)));
            case kReal:
                return QVariant(number<double>(p));
            case kShortText:
            case kText:
                return QVariant(QString::fromUtf8(bytes(p), length(p)));
            case kShortBlob:
            case kBlob:
                return QVariant(QByteArray(bytes(p), length(p)));
            default:
                return QVariant();
        }
    }
    // Calls SINK(field, text) for the first FIELDS fields of row ROW: Null
    // as an empty text, an integer in decimal, a text as stored, any other
    // value as OTHER gives it. A text equal to one of the last few of its
    // column (CACHE, one a field) is that column's shared string.
    template <class Sink>
    void forEachText(int row, int fields, QString (*other)(const QVariant&),
                     std::vector<TextCache>& cache, const Sink& sink) const {
        const char* p = m_rows[row];
        for (int i = 0; i < fields; ++i) {
            switch (*p) {
                case kNull:
                    sink(i, QString());
                    break;
                case kInt8:
                case kInt16:
                case kInt32:
                case kInteger:
                    sink(i, QString::number(integer(p)));
                    break;
                case kShortText:
                case kText:
                    sink(i, cache[i].text(bytes(p), length(p)));
                    break;
                default:
                    sink(i, other(decode(p)));
                    break;
            }
            p += cellSize(p);
        }
    }
    QVariantList row(int row, int fields) const {
        QVariantList values;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            values << value(row, i);
        }
        return values;
    }
    // True when field FIELD of row ROW is the integer KEY; a field that is no
    // integer is decided by IS_KEY.
    template <class Fallback>
    bool matches(int row, int field, qint64 key, const Fallback& isKey) const {
        const char* p = cell(row, field);
        if (*p >= kInt8 && *p <= kInteger) {
            return integer(p) == key;
        }
        return *p != kNull && isKey(value(row, field));
    }

  private:
    // Each value in the fewest bytes that keep it exactly: an integer in 1,
    // 2, 4 or 8, a number that a float holds exactly in 4, a text or blob
    // shorter than 256 bytes with a one-byte length.
    enum : char {
        kNull,
        kInt8,
        kInt16,
        kInt32,
        kInteger,
        kReal4,
        kReal,
        kShortText,
        kText,
        kShortBlob,
        kBlob
    };

    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Moves the row built in m_arena into the blocks: appended, or in place
    // of row AT.
    void store(int at) {
        const std::size_t n = m_arena.size();
        if (m_blocks.empty() || m_used + n > m_capacity) {
            m_capacity = std::max(kBlockSize, n);
            m_blocks.emplace_back(new char[m_capacity]);
            m_used = 0;
        }
        char* row = m_blocks.back().get() + m_used;
        std::memcpy(row, m_arena.data(), n);
        m_used += n;
        if (at >= 0) {
            m_rows[at] = row;
        } else {
            m_rows.push_back(row);
        }
    }

    template <class T>
    void putNumber(char type, T n) {
        m_arena.push_back(type);
        const auto* b = reinterpret_cast<const char*>(&n);
        m_arena.insert(m_arena.end(), b, b + sizeof n);
    }
    void putInteger(qint64 n) {
        if (n == static_cast<qint8>(n)) {
            putNumber(kInt8, static_cast<qint8>(n));
        } else if (n == static_cast<qint16>(n)) {
            putNumber(kInt16, static_cast<qint16>(n));
        } else if (n == static_cast<qint32>(n)) {
            putNumber(kInt32, static_cast<qint32>(n));
        } else {
            putNumber(kInteger, n);
        }
    }
    void putReal(double d) {
        if (std::fabs(d) <= std::numeric_limits<float>::max()) {
            const auto f = static_cast<float>(d);
            if (static_cast<double>(f) == d) {
                putNumber(kReal4, f);
                return;
            }
        }
        putNumber(kReal, d);
    }
    void putBytes(char type, const void* data, int size) {
        if (size < 256) {
            m_arena.push_back(type == kText ? kShortText : kShortBlob);
            m_arena.push_back(static_cast<char>(static_cast<unsigned char>(size)));
        } else {
            putNumber(type, static_cast<qint32>(size));
        }
        const auto* d = static_cast<const char*>(data);
        m_arena.insert(m_arena.end(), d, d + size);
    }
    template <class T>
    static T number(const char* p) {
        T n;
        std::memcpy(&n, p + 1, sizeof n);
        return n;
    }
    static qint64 integer(const char* p) {
        switch (*p) {
            case kInt8:
                return number<qint8>(p);
            case kInt16:
                return number<qint16>(p);
            case kInt32:
                return number<qint32>(p);
            default:
                return number<qint64>(p);
        }
    }
    static bool shortLength(const char* p) { return *p == kShortText || *p == kShortBlob; }
    static qint32 length(const char* p) {
        return shortLength(p) ? static_cast<unsigned char>(p[1]) : number<qint32>(p);
    }
    static const char* bytes(const char* p) {
        return p + 1 + (shortLength(p) ? 1 : sizeof(qint32));
    }
    // The size of the cell at P, its type byte included.
    static std::size_t cellSize(const char* p) {
        switch (*p) {
            case kInt8:
                return 2;
            case kInt16:
                return 3;
            case kInt32:
            case kReal4:
                return 5;
            case kInteger:
            case kReal:
                return 9;
            case kShortText:
            case kShortBlob:
            case kText:
            case kBlob:
                return static_cast<std::size_t>(bytes(p) - p) + length(p);
            default:
                return 1;
        }
    }
    const char* cell(int row, int field) const {
        const char* p = m_rows[row];
        for (int i = 0; i < field; ++i) {
            p += cellSize(p);
        }
        return p;
    }

    std::vector<char> m_arena;  // the row being built
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::vector<const char*> m_rows;
};

// A statement prepared on the SQLite handle itself: rows are read straight
// from the engine, without a QVariant a field on the way.
class Statement {
  public:
    Statement(sqlite3* handle, const QString& sql, const QString& path)
        : m_handle(handle), m_path(path) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &m_stmt,
                               nullptr) != SQLITE_OK) {
            fail(Op::Read);
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    // Binds as Qt's SQLite driver binds the same values.
    void bind(const QVariantList& params) {
        if (sqlite3_bind_parameter_count(m_stmt) != params.size()) {
            throw detail::toDbError(
                QSqlError("Parameter count mismatch", QString(), QSqlError::StatementError), m_path,
                Op::Read);
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant v = bindable(params[i]);
            const int at = i + 1;
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(m_stmt, at);
            } else {
                switch (v.typeId()) {
                    case QMetaType::QByteArray: {
                        const QByteArray b = v.toByteArray();
                        rc = sqlite3_bind_blob(m_stmt, at, b.constData(),
                                               static_cast<int>(b.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    case QMetaType::Int:
                    case QMetaType::Bool:
                        rc = sqlite3_bind_int(m_stmt, at, v.toInt());
                        break;
                    case QMetaType::Double:
                        rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
                        break;
                    case QMetaType::UInt:
                    case QMetaType::LongLong:
                        rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                        break;
                    default: {
                        const QByteArray t = v.toString().toUtf8();
                        rc = sqlite3_bind_text(m_stmt, at, t.constData(),
                                               static_cast<int>(t.size()), SQLITE_TRANSIENT);
                        break;
                    }
                }
            }
            if (rc != SQLITE_OK) {
                fail(Op::Read);
            }
        }
    }
    // True at a row, false at the end; throws on failure.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            fail(Op::Read);
        }
        return false;
    }

  private:
    [[noreturn]] void fail(Op op) const {
        throw detail::toDbError(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_handle)),
                                          QSqlError::StatementError,
                                          QString::number(sqlite3_extended_errcode(m_handle))),
                                m_path, op);
    }

    sqlite3* m_handle;
    QString m_path;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

struct Recordset::Impl {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Connection> connection;
    QString sql;
    QVariantList params;
    RecordsetMode openMode = RecordsetMode::ReadRows;
    QString table;        // empty: read-only
    QStringList names;    // the fields' names, as the statement gives them
    QStringList columns;  // of an updatable set: each field's column in table
    RowStore rows;
    int pos = -1;
    bool deleted = false;  // the row at pos-1..pos was deleted: no current row
    bool noMatch = false;
    bool open = true;
    Mode mode = Mode::None;
    QVariantList buffer;
    QList<bool> changed;

    void requireOpen() const {
        if (!open) {
            throw misuse("A rekordhalmaz le van zárva.");
        }
        if (!connection->open) {
            throw misuse("A rekordhalmaz adatbázisa le van zárva.");
        }
    }
    bool hasCurrent() const { return !deleted && pos >= 0 && pos < rows.size(); }
    void requireCurrent() const {
        if (!hasCurrent()) {
            throw misuse("Nincs aktuális rekord.");
        }
    }
    void requireField(int p) const {
        if (p < 0 || p >= names.size()) {
            throw misuse(QString("Nincs %1. sorszámú mező; a rekordhalmaz %2 mezőből áll.")
                             .arg(p)
                             .arg(names.size()));
        }
    }
    void requireUpdatable() const {
        if (table.isEmpty()) {
            throw misuse(
                "A rekordhalmaz csak olvasható, mert nem egyetlen tábla összes oszlopát "
                "adja; nem módosítható.");
        }
    }
    void endEdit() {
        mode = Mode::None;
        buffer.clear();
        changed.clear();
    }
    // Up to N rows from the current one, for get-rows: READ(first, count,
    // fields) reads them, then the current row moves past them.
    template <class Read>
    void readRows(int n, const Read& read) {
        requireOpen();
        if (deleted || (pos < 0 && !rows.isEmpty())) {
            throw misuse("Nincs aktuális rekord.");
        }
        endEdit();
        const int first = qMax(0, pos);
        const int count = qBound(0, n, static_cast<int>(rows.size()) - first);
        read(first, count, static_cast<int>(names.size()));
        if (!rows.isEmpty()) {
            pos = first + count;
        }
    }
    // Moves to an absolute position, clamped to BOF (-1) and EOF (count).
    void moveTo(qint64 target) {
        endEdit();
        deleted = false;
        pos = static_cast<int>(qBound<qint64>(qint64(-1), target, qint64(rows.size())));
    }

    void load() {
        sqlite3* handle = detail::sqliteHandle(connection->db());
        if (handle == nullptr) {
            throw misuse("A rekordhalmaz adatbázisa le van zárva.");
        }
        ReadLog log;
        std::optional<Statement> stmt;
        {
            const AuthorizerScope logging(handle, &log);
            stmt.emplace(handle, sql, connection->path);
        }
        if (stmt->get() == nullptr || sqlite3_column_count(stmt->get()) == 0) {
            throw misuse("Rekordhalmaz csak sorokat adó (SELECT) utasításból nyitható: " + sql);
        }
        const Shape shape = shapeOf(handle, stmt->get(), log);
        if (openMode == RecordsetMode::AppendOnly && shape.table.isEmpty()) {
            throw misuse(
                "Hozzáfűzésre csak módosítható rekordhalmaz nyitható; ez az utasítás "
                "csak olvasható rekordhalmazt ad: " +
                sql);
        }
        RowStore newRows;
        if (openMode == RecordsetMode::ReadRows) {
            stmt->bind(params);
            const int n = static_cast<int>(shape.names.size());
            while (stmt->step()) {
                newRows.appendFrom(stmt->get(), n);
            }
            // The set now holds its rows itself: the pages the engine kept
            // cached while reading them would only double them.
            sqlite3_db_release_memory(handle);
        }
        names = shape.names;
        columns = shape.columns;
        table = shape.table;
        rows = std::move(newRows);
        endEdit();
        deleted = false;
        noMatch = false;
        pos = rows.isEmpty() ? -1 : 0;
    }

    // The stored row whose column COLUMN equals KEY, read back after a write
    // so the set holds what the table holds; empty when it is not found.
    bool reread(const QString& column, const QVariant& key, int at) {
        QStringList selected;
        for (const QString& c : columns) {
            selected << detail::quoted(c);
        }
        Statement stmt(detail::sqliteHandle(connection->db()),
                       "SELECT " + selected.join(", ") + " FROM " + detail::quoted(table) +
                           " WHERE " + detail::quoted(column) + " = ?",
                       connection->path);
        stmt.bind({key});
        if (!stmt.step()) {
            return false;
        }
        if (at >= 0) {
            RowStore one;
            one.appendFrom(stmt.get(), static_cast<int>(names.size()));
            rows.put(one.row(0, static_cast<int>(names.size())), at);
        } else {
            rows.appendFrom(stmt.get(), static_cast<int>(names.size()));
        }
        return true;
    }

    void writeUpdate() {
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                sets << detail::quoted(columns[i]) + " = ?";
                values << bindable(buffer[i]);
            }
        }
        if (sets.isEmpty()) {
            endEdit();
            return;
        }
        const QVariant key = rows.value(pos, 0);
        QSqlQuery q(connection->db());
        q.prepare("UPDATE " + detail::quoted(table) + " SET " + sets.join(", ") + " WHERE " +
                  detail::quoted(columns[0]) + " = ?");
        detail::bindAll(q, values);
        q.addBindValue(key);
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Update);
        }
        // Another program may have deleted the row meanwhile: an update that
        // reaches no row is a failure, never a silent success.
        if (q.numRowsAffected() == 0) {
            throw DbError(errc::kNotFound,
                          "A rekord nem menthető, mert időközben törölték az adatbázisból.");
        }
        // Read back, so the set holds what the table holds; the buffer
        // stands in when the row cannot be read.
        bool stored = false;
        try {
            stored = reread(columns[0], changed[0] ? buffer[0] : key, pos);
        } catch (const DbError&) {
        }
        if (!stored) {
            rows.put(buffer, pos);
        }
        endEdit();
    }

    void writeInsert() {
        QStringList written;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                written << detail::quoted(columns[i]);
                values << bindable(buffer[i]);
            }
        }
        QString statement = "INSERT INTO " + detail::quoted(table);
        if (written.isEmpty()) {
            statement += " DEFAULT VALUES";
        } else {
            statement += " (" + written.join(", ") + ") VALUES (" +
                         QStringList(QList<QString>(written.size(), "?")).join(", ") + ")";
        }
        QSqlQuery q(connection->db());
        q.prepare(statement);
        detail::bindAll(q, values);
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Insert);
        }
        const qint64 rowid = sqlite3_last_insert_rowid(detail::sqliteHandle(connection->db()));
        const bool atEof = !deleted && pos >= rows.size();
        bool stored = false;
        try {
            stored = reread("rowid", rowid, -1);
        } catch (const DbError&) {
        }
        if (!stored) {
            rows.put(buffer);
        }
        if (atEof) {
            pos = rows.size();
        }
        endEdit();
    }
};

Recordset::Recordset(std::shared_ptr<Connection> connection, QString sql, QVariantList params,
                     RecordsetMode mode)
    : d(std::make_unique<Impl>()) {
    d->connection = std::move(connection);
    d->sql = std::move(sql);
    d->params = std::move(params);
    d->openMode = mode;
    d->load();
}

Recordset::~Recordset() = default;

int Recordset::recordCount() const {
    d->requireOpen();
    return d->rows.size();
}

bool Recordset::bof() const {
    d->requireOpen();
    return d->rows.isEmpty() || d->pos < 0;
}

bool Recordset::eof() const {
    d->requireOpen();
    return d->rows.isEmpty() || d->pos >= d->rows.size();
}

bool Recordset::isUpdatable() const {
    d->requireOpen();
    return !d->table.isEmpty();
}

QString Recordset::tableName() const {
    d->requireOpen();
    return d->table;
}

void Recordset::moveFirst() {
    d->requireOpen();
    if (!d->rows.isEmpty()) {
        d->moveTo(0);
    }
}

void Recordset::moveLast() {
    d->requireOpen();
    if (!d->rows.isEmpty()) {
        d->moveTo(d->rows.size() - 1);
    }
}

void Recordset::moveNext() {
    d->requireOpen();
    if (d->deleted) {
        d->moveTo(d->pos);  // the row after the deleted one took its place
        return;
    }
    if (eof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz végén nincs következő rekord.");
    }
    d->moveTo(d->pos + 1);
}

void Recordset::movePrevious() {
    d->requireOpen();
    if (!d->deleted && bof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz elején nincs előző rekord.");
    }
    d->moveTo(d->pos - 1);
}

void Recordset::move(int offset) {
    d->requireOpen();
    // After a deletion the position lies between the rows around the gap.
    const qint64 base = d->deleted && offset > 0 ? d->pos - 1 : d->pos;
    d->moveTo(base + offset);
}

int Recordset::fieldCount() const {
    d->requireOpen();
    return d->names.size();
}

QString Recordset::fieldName(int pos) const {
    d->requireOpen();
    d->requireField(pos);
    return d->names[pos];
}

QVariant Recordset::field(int pos) const {
    d->requireOpen();
    d->requireField(pos);
    if (d->mode != Impl::Mode::None) {
        return d->buffer[pos];
    }
    d->requireCurrent();
    return d->rows.value(d->pos, pos);
}

void Recordset::setField(int pos, const QVariant& value) {
    d->requireOpen();
    d->requireField(pos);
    if (d->mode == Impl::Mode::None) {
        throw misuse("Mező csak szerkesztés közben (edit vagy addNew után) írható.");
    }
    d->buffer[pos] = value.isNull() ? QVariant() : value;
    d->changed[pos] = true;
}

void Recordset::findFirst(const QString& criteria) {
    d->requireOpen();
    static const QRegularExpression form(R"(^\s*\[?(\w+)\]?\s*=\s*([+-]?\d+)\s*$)",
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = form.match(criteria);
    bool ok = false;
    const qint64 wanted = m.hasMatch() ? m.captured(2).toLongLong(&ok) : 0;
    if (!ok) {
        throw DbError(errc::kGeneric, "Hibás keresési feltétel: " + criteria);
    }
    int column = -1;
    for (int i = 0; i < d->names.size() && column < 0; ++i) {
        if (d->names[i].compare(m.captured(1), Qt::CaseInsensitive) == 0) {
            column = i;
        }
    }
    if (column < 0) {
        throw DbError(errc::kGeneric,
                      "A keresési feltétel ismeretlen mezőt nevez meg: " + m.captured(1));
    }
    const auto isKey = [wanted](const QVariant& v) {
        bool isNumber = false;
        const double asDouble = v.toDouble(&isNumber);
        return v.typeId() == QMetaType::Double ? isNumber && asDouble == static_cast<double>(wanted)
                                               : v.toLongLong(&isNumber) == wanted && isNumber;
    };
    for (int r = 0; r < d->rows.size(); ++r) {
        if (d->rows.matches(r, column, wanted, isKey)) {
            d->moveTo(r);
            d->noMatch = false;
            return;
        }
    }
    d->noMatch = true;
}

bool Recordset::noMatch() const {
    d->requireOpen();
    return d->noMatch;
}

void Recordset::addNew() {
    d->requireOpen();
    d->requireUpdatable();
    d->mode = Impl::Mode::Add;
    d->buffer = QVariantList(d->names.size());
    d->changed = QList<bool>(d->names.size(), false);
}

void Recordset::edit() {
    d->requireOpen();
    d->requireUpdatable();
    d->requireCurrent();
    d->mode = Impl::Mode::Edit;
    d->buffer = d->rows.row(d->pos, static_cast<int>(d->names.size()));
    d->changed = QList<bool>(d->names.size(), false);
}

void Recordset::update() {
    d->requireOpen();
    switch (d->mode) {
        case Impl::Mode::None:
            throw misuse("Nincs mit menteni: az update előtt edit vagy addNew szükséges.");
        case Impl::Mode::Edit:
            d->writeUpdate();
            break;
        case Impl::Mode::Add:
            d->writeInsert();
            break;
    }
}

void Recordset::cancelUpdate() {
    d->requireOpen();
    d->endEdit();
}

void Recordset::deleteCurrent() {
    d->requireOpen();
    d->requireUpdatable();
    d->requireCurrent();
    QSqlQuery q(d->connection->db());
    q.prepare("DELETE FROM " + detail::quoted(d->table) + " WHERE " +
              detail::quoted(d->columns[0]) + " = ?");
    q.addBindValue(d->rows.value(d->pos, 0));
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), d->connection->path, Op::Delete);
    }
    d->endEdit();
    d->rows.removeAt(d->pos);
    d->deleted = true;
}

void Recordset::requery() {
    d->requireOpen();
    d->load();
}

void Recordset::close() {
    d->open = false;
    d->endEdit();
    d->rows.clear();
}

bool Recordset::isOpen() const {
    return d->open && d->connection->open;
}

QVector<QStringList> Recordset::getRowTexts(int n, ValueText other) {
    QVector<QStringList> result;
    d->readRows(n, [&](int first, int count, int fields) {
        std::vector<TextCache> cache(fields);
        result.resize(count);
        for (int r = 0; r < count; ++r) {
            QStringList& row = result[r];
            row.reserve(fields);
            d->rows.forEachText(first + r, fields, other, cache,
                                [&](int, QString&& text) { row.append(std::move(text)); });
        }
    });
    return result;
}

QVector<QVector<QVariant>> Recordset::getRows(int n) {
    QVector<QVector<QVariant>> result;
    d->readRows(n, [&](int first, int count, int fields) {
        // Each column allocated once on its own (a copied column would be
        // copied again when written to).
        result.resize(fields);
        std::vector<QVariant*> columns;
        for (QVector<QVariant>& column : result) {
            column.resize(count);
            columns.push_back(column.data());
        }
        for (int r = 0; r < count; ++r) {
            d->rows.forEachValue(first + r, fields, [&](int f, QVariant&& value) {
                columns[f][r] = std::move(value);
            });
        }
    });
    return result;
}

}  // namespace zendor::data
