// What every store shares: the fault hook around each statement, the count
// of open connections, and reading a small result as values.

#include "data/engine/Engine.h"

#include <atomic>

#include "data/engine/RowStore.h"

namespace zendor::data::engine {

namespace {

// Process-wide and atomic, since connections may be opened and closed in different threads at
// once.
std::atomic<int> openConnections{0};

}  // namespace

// Runs before the store's own constructor. If that one throws, the base destructor still runs, so
// a failed opening does not stay in the count.
Connection::Connection() {
    ++openConnections;
}

Connection::~Connection() {
    --openConnections;
}

QString interruptedDescription() {
    return "Az adatbázis-művelet megszakadt.";
}

QString referenceDescription(Operation op) {
    switch (op) {
        case Operation::Delete:
            return "A rekord nem törölhető, mert más rekordok hivatkoznak rá.";
        case Operation::Insert:
            return "A rekord nem menthető, mert olyan rekordra hivatkozik, amely nem létezik.";
        // Every operation but Delete and Insert gets this wording, Read included.
        default:
            return "A módosítás nem menthető, mert megszakítaná a rekordok közötti "
                   "hivatkozást.";
    }
}

QString duplicateKeyDescription() {
    return "Már létezik rekord ezzel az azonosítóval.";
}

QString missingValueDescription() {
    return "Egy kötelező mező nincs kitöltve.";
}

QString ruleDescription(const QString& engineText) {
    return "A módosítás sérti az adatbázis egy szabályát: " + engineText;
}

QString engineDescription(const QString& engineText) {
    return engineText.isEmpty() ? QString("Ismeretlen adatbázishiba.")
                                : "Adatbázishiba: " + engineText;
}

DbError parameterCountError(int expected, qsizetype given) {
    return DbError(errc::kGeneric,
                   QString("Az utasítás %1 paramétert vár, %2 érkezett.").arg(expected).arg(given));
}

int Connection::openCount() {
    return openConnections;
}

// Throws before the store is called, so a statement failed here has had no effect. With no hook
// set it does nothing.
void Connection::beforeRun(const QString& sql) const {
    if (m_fault && m_fault(sql)) {
        throw DbError(errc::kInterrupted, interruptedDescription());
    }
}

void Connection::begin() {
    beforeRun("BEGIN");
    beginTransaction();
}

// Gives the hook the same text as begin(), so a hook cannot tell a read transaction from a write
// one.
void Connection::beginRead() {
    beforeRun("BEGIN");
    beginReadTransaction();
}

// When the hook fails this step, commitTransaction() is not reached and the transaction stays open
// for the caller to roll back.
void Connection::commit() {
    beforeRun("COMMIT");
    commitTransaction();
}

void Connection::rollback() {
    beforeRun("ROLLBACK");
    rollbackTransaction();
}

// Not virtual, so that a store's execute() is reached only through the hook. The statement keeps a
// reference to its connection, which must outlive it.
qint64 Statement::run(RowStore* rows) {
    m_connection.beforeRun(m_sql);
    return execute(rows);
}

QList<QVariantList> rowsOf(Connection& connection, const QString& sql, const QVariantList& params,
                           Operation op) {
    const std::unique_ptr<Statement> stmt = connection.prepare(sql, op);
    stmt->bind(params);
    RowStore rows;
    stmt->run(&rows);
    QList<QVariantList> result;
    result.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        result << rows.row(r, stmt->fieldCount());
    }
    return result;
}

void forEachRowOf(Connection& connection, const QString& sql, const QVariantList& params,
                  const std::function<void(const QVariantList&)>& row) {
    const std::unique_ptr<Statement> stmt = connection.prepare(sql, Operation::Read);
    stmt->bind(params);
    // Read before the run because hand already needs it while the statement is running.
    const int fields = stmt->fieldCount();
    const auto hand = [&](RowStore& rows) {
        for (int r = 0; r < rows.size(); ++r) {
            row(rows.row(r, fields));
        }
    };
    RowStore rows;
    // For 10000 rows, hand gets 4096 twice during the run, the store being emptied after each
    // batch.
    rows.onFull(4096, hand);
    stmt->run(&rows);
    // Hands on the rows short of a full batch (1808 of 10000), or none when the last batch came
    // out even.
    hand(rows);
}

}  // namespace zendor::data::engine
