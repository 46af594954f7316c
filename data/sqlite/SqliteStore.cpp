// The SQLite file through SQLite's C API: opening by URI, the Hungarian
// order in place of NOCASE, statements stepped straight into the packed
// rows, their description from SQLite's column metadata, transactions, the
// catalogue and the mapping of SQLite's result codes.

#include "data/sqlite/SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cstdint>

#include "data/LedgerSchema.h"
#include "data/NameOrder.h"
#include "data/Schema.h"
#include "data/engine/RowStore.h"
#include "data/engine/Session.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data::sqlite {

namespace {

using engine::Access;

// --- failures ---

// The file a connection is open on: its path, the name messages give it,
// and how it was opened.
struct File {
    QString path;
    QString shown;
    Access access;
};

// A program that stopped during a save left its journal beside the file:
// only a read-write opening can roll it back, which a read-only one must not
// do, so the file cannot be read until then. SQLite tells it by the code
// (CODE, extended); the journal is not looked at beside the connection.
QString interruptedSave(int code, const File& file) {
    const QString journal = file.path + "-journal";
    if (file.access != Access::ReadOnly || code != SQLITE_READONLY_ROLLBACK) {
        return {};
    }
    return "Az adatbázisfájl utolsó mentése félbeszakadt (a napló: " +
           QDir::toNativeSeparators(journal) +
           "); a félbehagyott módosítás visszavonásáig a fájl csak olvasásra nem nyitható "
           "meg. A helyreállítást elvégzi: zendor-db check " +
           QDir::toNativeSeparators(file.shown) + " (vagy a program indítása).";
}

// The DbError for SQLite's extended result code CODE with its message.
DbError toDbError(int code, const QString& engineText, const File& file, Operation op) {
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return DbError(errc::kReferenced, engine::referenceDescription(op));
    }
    const int primary = code & 0xff;
    if (primary == SQLITE_READONLY) {
        if (const QString text = interruptedSave(code, file); !text.isEmpty()) {
            return DbError(primary, text);
        }
    }
    QString text = fileErrorDescription(primary, file.shown);
    if (!text.isEmpty()) {
        return DbError(primary, text);
    }
    switch (primary) {
        case SQLITE_OK:
            return DbError(errc::kGeneric, engine::engineDescription(engineText));
        case SQLITE_INTERRUPT:
            return DbError(errc::kInterrupted, engine::interruptedDescription());
        case SQLITE_CONSTRAINT:
            if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) {
                text = engine::duplicateKeyDescription();
            } else if (code == SQLITE_CONSTRAINT_NOTNULL) {
                text = engine::missingValueDescription();
            } else {
                text = engine::ruleDescription(engineText);
            }
            break;
        default:
            text = engineText;
            break;
    }
    return DbError(primary, text);
}

[[noreturn]] void fail(sqlite3* handle, const File& file, Operation op) {
    throw toDbError(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)),
                    file, op);
}

// --- opening ---

// A SQLite URI for an absolute path: every byte of the UTF-8 path but the
// unreserved characters and "/" is percent-encoded, so blanks, "?", "#", "%"
// and accented letters reach the file system unchanged.
QByteArray uriFor(const QString& path, Access access) {
    return "file:" + QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding("/") +
           (access == Access::ReadWrite ? "?mode=rw" : "?mode=ro");
}

// Waits for another program's lock up to the given milliseconds (ARG), in
// steps of 1 ms: a writer that commits in a loop leaves the file free only
// for moments, which a longer sleep keeps missing. Between the steps a
// window keeps repainting, while input waits, so nothing the user does can
// run in the middle of a statement.
int waitWhileBusy(void* arg, int count) {
    const qint64 limitMs = static_cast<qint64>(reinterpret_cast<std::intptr_t>(arg));
    thread_local QElapsedTimer started;
    if (count == 0 || !started.isValid()) {
        started.start();
    }
    const qint64 left = limitMs - started.elapsed();
    if (left <= 0) {
        return 0;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
    QThread::msleep(1);
    return 1;
}

// The journal of a save is written beside the file, so a folder the
// program may not write to makes every save fail. Checked with the
// program's effective rights (AT_EACCESS), as the journal will be created.
bool folderWritable(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The name columns are declared COLLATE NOCASE (Schema.cpp). On our own
// connections NOCASE is replaced by the Hungarian name order; other SQLite
// tools read the file with their plain NOCASE. SQLite hands the collation
// UTF-8 (the file's encoding, where the built-in NOCASE lives) or UTF-16.
bool installNameOrder(sqlite3* handle) {
    const auto install = [handle](int encoding,
                                  int (*compare)(void*, int, const void*, int, const void*)) {
        auto* order = new NameOrder;
        if (!order->isValid() ||
            sqlite3_create_collation_v2(handle, "NOCASE", encoding, order, compare, [](void* o) {
                delete static_cast<NameOrder*>(o);
            }) != SQLITE_OK) {
            delete order;  // SQLite does not call the destructor on failure
            return false;
        }
        return true;
    };
    return install(SQLITE_UTF8,
                   [](void* order, int n1, const void* s1, int n2, const void* s2) {
                       return static_cast<const NameOrder*>(order)->compareUtf8(
                           static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
                   }) &&
           install(SQLITE_UTF16_ALIGNED,
                   [](void* order, int n1, const void* s1, int n2, const void* s2) {
                       return static_cast<const NameOrder*>(order)->compareUtf16(
                           static_cast<const char16_t*>(s1), n1 / 2,
                           static_cast<const char16_t*>(s2), n2 / 2);
                   });
}

// --- describing a record set's statement ---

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

// The fields of a prepared statement and, when every field comes straight
// from one table whose key is field 0 and nothing else is read, that table.
engine::Description describe(sqlite3* handle, sqlite3_stmt* stmt, const ReadLog& log) {
    engine::Description shape;
    const int n = sqlite3_column_count(stmt);
    QString table;
    QString database;
    bool oneTable = true;
    for (int i = 0; i < n; ++i) {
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

// --- statements ---

class SqliteStatement final : public engine::Statement {
  public:
    SqliteStatement(engine::Connection& connection, sqlite3* handle, const File& file,
                    const QString& sql, Operation op, bool describing, bool& wrote)
        : Statement(connection, sql),
          m_handle(handle),
          m_file(file),
          m_op(op),
          m_releasesCache(describing),
          m_wrote(wrote) {
        ReadLog log;
        if (describing) {
            sqlite3_set_authorizer(handle, logReads, &log);
        }
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()),
                                          &m_stmt, nullptr);
        if (describing) {
            sqlite3_set_authorizer(handle, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            fail(m_handle, m_file, describing ? Operation::Read : m_op);
        }
        if (describing && m_stmt != nullptr) {
            m_description = describe(handle, m_stmt, log);
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    int fieldCount() const override { return m_stmt == nullptr ? 0 : sqlite3_column_count(m_stmt); }

    // Null for a null QVariant, a blob for bytes, an integer for an int, a
    // bool, an unsigned int or a 64-bit integer, a real for a double, and
    // the text of any other value.
    void bind(const QVariantList& params) override {
        const int count = m_stmt == nullptr ? 0 : sqlite3_bind_parameter_count(m_stmt);
        if (count != params.size()) {
            throw engine::parameterCountError(count, params.size());
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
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
                        // A null QString is an empty text, never Null.
                        const QByteArray t = v.toString().toUtf8();
                        rc = sqlite3_bind_text(m_stmt, at, t.isNull() ? "" : t.constData(),
                                               static_cast<int>(t.size()), SQLITE_TRANSIENT);
                        break;
                    }
                }
            }
            if (rc != SQLITE_OK) {
                fail(m_handle, m_file, m_op);
            }
        }
    }

  protected:
    qint64 execute(engine::RowStore* rows) override {
        if (m_stmt == nullptr) {
            return 0;
        }
        if (!sqlite3_stmt_readonly(m_stmt)) {
            m_wrote = true;
        }
        const sqlite3_int64 before = sqlite3_total_changes64(m_handle);
        const int n = sqlite3_column_count(m_stmt);
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            if (rows != nullptr) {
                appendRow(*rows, n);
            }
        }
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_handle);
            const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
            sqlite3_reset(m_stmt);
            throw toDbError(code, text, m_file, m_op);
        }
        const qint64 changed = sqlite3_total_changes64(m_handle) - before;
        sqlite3_reset(m_stmt);
        // A record set now holds its rows itself: the pages the engine kept
        // cached while reading them would only double them.
        if (m_releasesCache && rows != nullptr) {
            sqlite3_db_release_memory(m_handle);
        }
        return changed;
    }

  private:
    void appendRow(engine::RowStore& rows, int fields) const {
        rows.beginRow();
        for (int i = 0; i < fields; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_INTEGER:
                    rows.addInteger(sqlite3_column_int64(m_stmt, i));
                    break;
                case SQLITE_FLOAT:
                    rows.addReal(sqlite3_column_double(m_stmt, i));
                    break;
                case SQLITE_TEXT: {
                    const unsigned char* text = sqlite3_column_text(m_stmt, i);
                    rows.addText(text, sqlite3_column_bytes(m_stmt, i));
                    break;
                }
                case SQLITE_BLOB: {
                    const void* blob = sqlite3_column_blob(m_stmt, i);
                    rows.addBlob(blob, sqlite3_column_bytes(m_stmt, i));
                    break;
                }
                default:
                    rows.addNull();
                    break;
            }
        }
        rows.endRow();
    }

    sqlite3* m_handle;
    const File& m_file;
    Operation m_op;
    bool m_releasesCache;
    bool& m_wrote;
    sqlite3_stmt* m_stmt = nullptr;
};

// --- the connection ---

class SqliteConnection final : public engine::Connection {
  public:
    SqliteConnection(File file, sqlite3* handle) : m_file(std::move(file)), m_handle(handle) {}
    ~SqliteConnection() override { sqlite3_close_v2(m_handle); }

    sqlite3* handle() const { return m_handle; }
    const File& file() const { return m_file; }

    std::unique_ptr<engine::Statement> prepare(const QString& sql, Operation op,
                                               bool describe) override {
        return std::make_unique<SqliteStatement>(*this, m_handle, m_file, sql, op, describe,
                                                 m_wrote);
    }

    bool inTransaction() const override { return sqlite3_get_autocommit(m_handle) == 0; }

    void checkReferences(bool on) override {
        exec(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF", Operation::Execute);
    }

    QString sameValue(const QString&, const QString& column) override {
        return detail::quoted(column) + " IS ? COLLATE BINARY";
    }

    QStringList columnNames(const QString& table) override {
        QStringList names;
        for (const QVariantList& row :
             engine::rowsOf(*this, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})) {
            names << row.value(0).toString();
        }
        return names;
    }

    QList<engine::Reference> references(const QString& table) override {
        QList<engine::Reference> result;
        for (const QVariantList& row : engine::rowsOf(
                 *this, "SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list(?)",
                 {table})) {
            result.append({row[0].toString(), row[1].toString(), row[2].toString()});
        }
        return result;
    }

    // An index ordered by NOCASE (the name columns' own collation, or one
    // named in the index) is built by one NOCASE and read by the other.
    QList<engine::FoldedIndex> foldedIndexes() override {
        QList<engine::FoldedIndex> result;
        for (const QVariantList& row : engine::rowsOf(
                 *this,
                 "SELECT m.tbl_name, m.name, i.name, m.sql IS NOT NULL FROM sqlite_master m, "
                 "pragma_index_xinfo(m.name) i WHERE m.type = 'index' AND i.key AND i.name IS "
                 "NOT NULL AND upper(i.coll) = 'NOCASE' ORDER BY m.tbl_name, m.name, i.seqno")) {
            result.append(
                {row[0].toString(), row[1].toString(), row[2].toString(), row[3].toBool()});
        }
        return result;
    }

    QStringList damage(engine::StructureCheck check) override {
        QStringList lines;
        const bool quick = check == engine::StructureCheck::Quick;
        // The quick check reads each page once, in order: a small page cache
        // serves it as well as the default one, without taking the memory
        // of a large one and giving it back, which costs the start-up's check
        // a tenth of its time. SQLite's default comes back afterwards.
        struct SmallCache {
            SqliteConnection& connection;
            bool on;
            ~SmallCache() {
                if (on) {
                    sqlite3_exec(connection.m_handle, "PRAGMA cache_size = -2000", nullptr, nullptr,
                                 nullptr);
                }
            }
        } cache{*this, quick};
        if (quick) {
            exec("PRAGMA cache_size = -256", Operation::Read);
        }
        for (const QVariantList& row :
             engine::rowsOf(*this, quick ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check")) {
            if (row.value(0).toString() != "ok") {
                lines << row.value(0).toString();
            }
        }
        return lines;
    }

    QList<engine::BrokenReference> brokenReferences() override {
        QList<engine::BrokenReference> result;
        // table, rowid, parent, fkid
        for (const QVariantList& row : engine::rowsOf(*this, "PRAGMA foreign_key_check")) {
            result.append({row[0].toString(), row[1].toString(), row[2].toString()});
        }
        return result;
    }

    // Runs a statement that neither takes nor gives values.
    void exec(const char* sql, Operation op) {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail(m_handle, m_file, op);
        }
    }

    bool copyTo(const QString& path, const QString& shownAs) override;

    QString nameAsSubject() const override { return "A fájl"; }
    QString nameAsPlace() const override { return "a fájlban"; }

    // A file has no roles: GRANT_ROLE names none here.
    QStringList createTables(const QString&) override {
        for (const TableDef& t : schemaTables()) {
            detail::execute(*this, createTableStatement(t), {}, Operation::Execute);
        }
        return {};
    }
    void createLedgerTables(const QString&) override {
        for (const TableDef& t : ledgerTables()) {
            detail::execute(*this, createTableStatement(t), {}, Operation::Execute);
        }
        for (const QString& statement :
             detail::ledgerIndexStatements(false) + detail::ledgerTriggerStatements()) {
            detail::execute(*this, statement, {}, Operation::Execute);
        }
    }

  protected:
    void beginTransaction() override {
        exec("BEGIN IMMEDIATE", Operation::Execute);
        m_wrote = false;
    }
    void beginReadTransaction() override { exec("BEGIN", Operation::Read); }
    void commitTransaction() override { exec("COMMIT", Operation::Execute); }
    void rollbackTransaction() override { exec("ROLLBACK", Operation::Execute); }

  private:
    void copyFileTo(const QString& path, const QString& shownAs);

    File m_file;
    sqlite3* m_handle;
    bool m_wrote = false;  // a statement of the write transaction changed the file
};

std::unique_ptr<SqliteConnection> open(const File& file, int busyTimeoutMs);

// Through SQLite's online backup, page by page from this connection: inside
// a read transaction the copy is that transaction's snapshot. Inside a
// write transaction the backup refuses to read (SQLITE_BUSY), so the file's
// bytes are read instead (copyFileTo).
bool SqliteConnection::copyTo(const QString& path, const QString& shownAs) {
    if (sqlite3_txn_state(m_handle, "main") == SQLITE_TXN_WRITE) {
        copyFileTo(path, shownAs);
        return true;
    }
    const std::unique_ptr<SqliteConnection> copy = open({path, shownAs, Access::ReadWrite}, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(copy->handle(), "main", m_handle, "main");
    if (backup == nullptr) {
        fail(copy->handle(), copy->file(), Operation::Execute);
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 500; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            break;
        }
        QThread::msleep(10);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A write that fails is the copy's; anything else, the source's.
        const int primary = rc & 0xff;
        const bool copyFailed =
            primary == SQLITE_READONLY || primary == SQLITE_FULL || primary == SQLITE_IOERR;
        throw toDbError(rc, QString::fromUtf8(sqlite3_errstr(rc)),
                        copyFailed ? copy->file() : m_file, Operation::Execute);
    }
    return true;
}

// The file's bytes, read through this connection's own file handle: a
// second opening of the file, once closed, would drop every lock this
// process holds on it (POSIX locks belong to the process), this write lock
// too. Before the transaction's first change the file holds its last commit,
// which the write lock keeps as it is; in WAL mode the file alone is not the
// database, so that is refused.
void SqliteConnection::copyFileTo(const QString& path, const QString& shownAs) {
    const File copy{path, shownAs, Access::ReadWrite};
    if (m_wrote) {
        throw DbError(errc::kMisuse,
                      "Az adatbázisfájl másolata csak a tranzakció első módosítása előtt "
                      "készülhet el.");
    }
    if (engine::rowsOf(*this, "PRAGMA main.journal_mode").value(0).value(0).toString() == "wal") {
        throw DbError(errc::kGeneric,
                      "Az adatbázisfájl WAL naplózású (egy másik program állította át), így "
                      "írás közben nem készíthető róla másolat: " +
                          QDir::toNativeSeparators(m_file.shown));
    }
    sqlite3_file* source = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &source) != SQLITE_OK ||
        source == nullptr || source->pMethods == nullptr ||
        source->pMethods->xFileSize(source, &size) != SQLITE_OK) {
        throw toDbError(SQLITE_IOERR, {}, m_file, Operation::Execute);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw toDbError(SQLITE_CANTOPEN, {}, copy, Operation::Execute);
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(qMin<sqlite3_int64>(buffer.size(), size - at));
        if (source->pMethods->xRead(source, buffer.data(), n, at) != SQLITE_OK) {
            throw toDbError(SQLITE_IOERR, {}, m_file, Operation::Execute);
        }
        if (out.write(buffer.constData(), n) != n) {
            throw toDbError(out.error() == QFileDevice::ResourceError ? SQLITE_FULL : SQLITE_IOERR,
                            {}, copy, Operation::Execute);
        }
        at += n;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        throw toDbError(SQLITE_IOERR, {}, copy, Operation::Execute);
    }
}

}  // namespace

namespace {

// Before SQLite's first use in the process: the count of the memory it
// holds, which nothing here reads, takes one lock at every allocation, which
// two connections working at once in two threads (the start-up's check)
// would keep passing between them.
void configureEngine() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

std::unique_ptr<SqliteConnection> open(const File& file, int busyTimeoutMs) {
    configureEngine();
    sqlite3* handle = nullptr;
    const bool readWrite = file.access == Access::ReadWrite;
    const int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                      (readWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    const int rc =
        sqlite3_open_v2(uriFor(file.path, file.access).constData(), &handle, flags, nullptr);
    // From here the connection owns the handle and closes it on any failure.
    auto connection = std::make_unique<SqliteConnection>(file, handle);
    if (rc != SQLITE_OK) {
        throw toDbError(rc, QString::fromUtf8(sqlite3_errmsg(handle)), file, Operation::Open);
    }
    sqlite3_extended_result_codes(handle, 1);
    // Before any statement: replacing a collation later would expire them.
    if (!installNameOrder(handle)) {
        throw DbError(errc::kGeneric,
                      "A magyar ábécérend nem állítható be az adatbázis-kapcsolaton.");
    }
    sqlite3_busy_handler(
        handle, waitWhileBusy,
        reinterpret_cast<void*>(static_cast<std::intptr_t>(qMax(0, busyTimeoutMs))));
    connection->checkReferences(true);
    // The first read of the file: a text file fails here (26), a file
    // another program holds exclusively after the busy wait (5).
    connection->exec("SELECT count(*) FROM sqlite_master", Operation::Open);
    if (readWrite && sqlite3_db_readonly(handle, "main") == 1) {
        throw DbError(errc::kReadOnly,
                      "Az adatbázisfájl csak olvasható: " + QDir::toNativeSeparators(file.shown));
    }
    if (readWrite && !folderWritable(file.path)) {
        throw DbError(errc::kReadOnly,
                      "Az adatbázisfájl mappájába nem lehet írni, ezért a módosítások nem "
                      "menthetők: " +
                          QDir::toNativeSeparators(QFileInfo(file.shown).absolutePath()));
    }
    return connection;
}

}  // namespace

std::unique_ptr<engine::Connection> openFile(const QString& path, Access access, int busyTimeoutMs,
                                             const QString& shownAs) {
    return open({path, shownAs.isEmpty() ? path : shownAs, access}, busyTimeoutMs);
}

}  // namespace zendor::data::sqlite
