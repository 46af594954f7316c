// A database: the record sets and statements on one open connection.

#include "data/Database.h"

#include "data/FaultInjection.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/engine/Session.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data {

Database::Database(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

std::unique_ptr<Database> Database::open(const QString& address, Access access,
                                         const QString& shownAs) {
    const engine::Location location = engine::Location::of(address, shownAs);
    // The constructor is private, so std::make_unique cannot reach it. The session receives the
    // same location the engine was opened from, so both work from one address and one shown name.
    return std::unique_ptr<Database>(
        new Database(std::make_shared<Session>(engine::open(location, access), location)));
}

bool isServerAddress(const QString& database) {
    return engine::isServerAddress(database);
}

QString shownDatabase(const QString& database) {
    return engine::shownAddress(database);
}

QString addressOfRole(const QString& address, const QString& role) {
    return engine::addressOfRole(address, role);
}

bool Database::isServer() const {
    return m_session->onServer();
}

QString Database::nameAsSubject() const {
    return m_session->engine().nameAsSubject();
}

QString Database::nameAsPlace() const {
    return m_session->engine().nameAsPlace();
}

QString Database::rightsProblem() {
    return m_session->engine().rightsProblem();
}

QString Database::orderProblem() {
    return m_session->engine().collationProblem();
}

QStringList Database::createTables(const QString& grantRole) {
    return m_session->engine().createTables(grantRole);
}

QStringList Database::nameIndexesMissing() {
    return m_session->engine().nameIndexesMissing();
}

void Database::addNameIndexes() {
    m_session->engine().addNameIndexes();
}

void Database::copyRowsFrom(Database& source) {
    detail::copyRows(source.m_session->engine(), m_session->engine());
}

// Record sets are handed the same shared session, so the connection is closed explicitly here
// rather than left to whoever drops the last reference.
Database::~Database() {
    close();
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const QVariantList& params,
                                                   RecordsetMode mode) {
    m_session->engine();
    return std::unique_ptr<Recordset>(new Recordset(m_session, sql, params, mode));
}

qint64 Database::execute(const QString& sql, const QVariantList& params, Operation op) {
    return detail::execute(m_session->engine(), sql, params, op);
}

// The row count is the whole test: SQLite and PostgreSQL both count a matched row even when the
// new values equal the old ones, so 0 means that the condition found no row, not that nothing
// differed.
void Database::writeRow(const QString& sql, const QVariantList& params, Operation op) {
    if (execute(sql, params, op) == 0) {
        throw detail::rowChanged();
    }
}

void Database::writeRowAsRead(const QString& sql, const QVariantList& params, const QString& table,
                              const QList<QPair<QString, QVariant>>& asRead, Operation op) {
    engine::Connection& c = m_session->engine();
    QString statement = sql;
    QVariantList values = params;
    // Each column read adds one condition and one value, in step, after the caller's own
    // parameters. With "UPDATE T SET A = ? WHERE ID = ?" and two columns in asRead, values 1 and 2
    // are the caller's and 3 and 4 the ones read. As AND binds tighter than OR, a WHERE with an OR
    // at its top level must come in parentheses, or the added conditions would guard only its last
    // branch.
    for (const auto& [column, value] : asRead) {
        statement += " AND " + c.sameValue(table, column);
        values << value;
    }
    if (detail::execute(c, statement, values, op) == 0) {
        throw detail::rowChanged();
    }
}

bool Database::lockRow(const QString& table, const QString& keyColumn, const QVariant& key) {
    // Outside a transaction a row lock would end with its own statement, before the write that
    // depends on it.
    if (!inTransaction()) {
        throw detail::misuse("Sor csak írási tranzakcióban zárolható.");
    }
    engine::Connection& c = m_session->engine();
    return !engine::rowsOf(c,
                           "SELECT 1 FROM " + detail::quoted(table) + " WHERE " +
                               detail::quoted(keyColumn) + " = ?" + c.rowLockClause(),
                           {key})
                .isEmpty();
}

int Database::lockRows(const QString& table, const QString& keyColumn, const QVariantList& keys) {
    if (!inTransaction()) {
        throw detail::misuse("Sor csak írási tranzakcióban zárolható.");
    }
    // Within the engines' limit on a statement's parameters.
    constexpr int kPerStatement = 500;
    engine::Connection& c = m_session->engine();
    int held = 0;
    // 1,200 keys make three statements, of 500, 500 and 200, since mid() stops at the end of the
    // list. An empty list runs none and gives 0, so an empty "IN ()" is never built. ORDER BY
    // sorts only within one statement; the order across statements rests on the caller's ascending
    // keys.
    for (int from = 0; from < keys.size(); from += kPerStatement) {
        const QVariantList part = keys.mid(from, kPerStatement);
        // The sort under the lock holds the rows in key order, as every
        // other posting does, so two of them never wait on each other.
        held += engine::rowsOf(c,
                               "SELECT 1 FROM " + detail::quoted(table) + " WHERE " +
                                   detail::quoted(keyColumn) + " IN (" +
                                   QStringList(part.size(), "?").join(", ") + ") ORDER BY " +
                                   detail::quoted(keyColumn) + c.rowLockClause(),
                               part)
                    .size();
    }
    // Keys without a row are not reported, only missing from this count. A key repeated within one
    // statement counts once, but again if the repeat falls into a later one.
    return held;
}

DbError rowChangedError() {
    return detail::rowChanged();
}

void Database::checkReferences(bool on) {
    m_session->engine().checkReferences(on);
}

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& params) {
    return engine::rowsOf(m_session->engine(), sql, params);
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const QVariantList&)>& row) {
    engine::forEachRowOf(m_session->engine(), sql, params, row);
}

QStringList Database::columnNames(const QString& table) {
    return m_session->engine().columnNames(table);
}

QList<Reference> Database::references(const QString& table) {
    return m_session->engine().references(table);
}

QList<FoldedIndex> Database::foldedIndexes() {
    return m_session->engine().foldedIndexes();
}

QStringList Database::damage(StructureCheck check) {
    return m_session->engine().damage(check);
}

QList<BrokenReference> Database::brokenReferences() {
    return m_session->engine().brokenReferences();
}

void Database::copyTo(const QString& path, const QString& shownAs) {
    engine::Connection& c = m_session->engine();
    const engine::Location copy = engine::Location::file(path, shownAs);
    // The engine's own way of copying comes first; only when it answers false are the tables made
    // and filled below.
    if (c.copyTo(copy.address, copy.shownAs)) {
        return;
    }
    // Row by row into tables made as the file makes them, from this
    // connection's snapshot when it is inside a read transaction.
    const std::unique_ptr<engine::Connection> file = engine::open(copy, Access::ReadWrite);
    // Tables and rows go into a single transaction committed as the last step, so a failure on the
    // way leaves no half-filled copy committed.
    file->begin();
    file->createTables({});
    // Made only when the source has them, and before copyRows, which needs its target tables in
    // place.
    if (detail::holdsLedger(c)) {
        file->createLedgerTables({});
    }
    detail::copyRows(c, *file);
    file->commit();
}

qint32 Database::takeNextKey(const QString& seqKey) {
    engine::Connection& c = m_session->engine();
    // Names from the schema, never from the key, which goes as a parameter.
    const TableDef* table = knownTable(seqKeyTable(seqKey));
    // The text goes into the SQL itself, not in as a value. For a counter whose table the schema
    // does not know, "0" leaves the counter alone to decide.
    const QString largest = table != nullptr ? detail::largestKey(*table) : QString("0");
    // With the counter at 41 and the largest key at 57, 58 is stored and returned; with the
    // counter at 60, 61 is. One arg() call fills every %1. Both the counter and the largest key
    // must be below 2147483647, so the added 1 stays within 32 bits.
    const QList<QVariantList> taken = engine::rowsOf(
        c,
        QString("UPDATE Seq SET LAST_ID = CASE WHEN LAST_ID >= %1 THEN LAST_ID ELSE %1 END + 1 "
                "WHERE \"table\" = ? AND LAST_ID IS NOT NULL AND LAST_ID < 2147483647 AND %1 < "
                "2147483647 RETURNING LAST_ID")
            .arg(largest),
        {seqKey}, Operation::Update);
    if (!taken.isEmpty()) {
        return taken.first().value(0).toInt();
    }
    // No row was updated, for one of three reasons, which this second read tells apart: no such
    // counter, a Null one, or a limit reached.
    const QList<QVariantList> counter =
        engine::rowsOf(c, "SELECT LAST_ID FROM Seq WHERE \"table\" = ?", {seqKey});
    if (counter.isEmpty()) {
        return 0;
    }
    // An empty counter names no key in use: handing out 1 could clash.
    if (counter.first().value(0).isNull()) {
        throw DbError(errc::kGeneric, QString("A(z) '%1' azonosítószámláló üres.").arg(seqKey));
    }
    // What remains is the limit, reached by the counter or by the largest key in its table; the
    // message is the same for both.
    throw DbError(
        errc::kGeneric,
        QString("A(z) '%1' azonosítószámláló elérte a legnagyobb kiadható értéket.").arg(seqKey));
}

void Database::close() {
    m_session->close();
}

bool Database::isOpen() const {
    return m_session->isOpen();
}

bool Database::inTransaction() const {
    // Asking isOpen first lets a closed database answer false without reaching for its engine.
    return m_session->isOpen() && m_session->engine().inTransaction();
}

QString Database::path() const {
    return m_session->path();
}

QString Database::takeNotice() {
    return m_session->isOpen() ? m_session->engine().takeNotice() : QString();
}

CutCommit::CutCommit(Database& db, Watch watch) : m_db(db) {
    m_db.m_session->engine().setCommitWatch(
        [watch = std::move(watch)](bool sent, qint64 pid, const QString& xid) {
            return watch(sent ? Step::Sent : Step::BeforeSend, pid, xid);
        });
}

CutCommit::~CutCommit() {
    // The database must outlive this object, but may have been closed meanwhile; then there is no
    // engine to take the watch from.
    if (m_db.isOpen()) {
        m_db.m_session->engine().setCommitWatch(nullptr);
    }
}

FailAfterNext::FailAfterNext(Database& db, QString prefix) : m_db(db), m_prefix(std::move(prefix)) {
    // The callback holds this object's address, so the destructor has to take it out again. With
    // the prefix "INSERT", BEGIN gives false, the first INSERT gives false and sets m_passed, and
    // from then on each statement gives true.
    m_db.m_session->engine().setFault([this](const QString& sql) {
        if (m_passed) {
            // ROLLBACK is let through so that the transaction can still be undone. Unlike the
            // prefix, it is compared exactly, case and blanks included.
            return sql != "ROLLBACK";
        }
        m_passed = sql.trimmed().startsWith(m_prefix, Qt::CaseInsensitive);
        return false;
    });
}

FailAfterNext::~FailAfterNext() {
    if (m_db.isOpen()) {
        m_db.m_session->engine().setFault(nullptr);
    }
}

int openConnectionCount() {
    return engine::Connection::openCount();
}

}  // namespace zendor::data
