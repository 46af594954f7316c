#pragma once

// What data/ does with the program's tables behind its public headers: the
// checks before a database is opened, the rows of a new database, and the
// copy of every row from one store to another. Above the engine seam, on
// any store; private to data/.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "data/engine/Engine.h"

namespace zendor::data {

class Database;
struct TableDef;

namespace detail {

// The largest key TABLE holds, 0 when it is empty, as a subquery.
QString largestKey(const TableDef& table);

// Inserts one row into TABLE, VALUES in column order; throws DbError.
void insertRow(engine::Connection& connection, const QString& table, const QVariantList& values);

// Every row of the program's tables FROM holds into the same, empty tables
// of TO, table by table in the schema's order (a table before the tables
// that refer to it), each in key order. Inside the callers' transactions.
void copyRows(engine::Connection& from, engine::Connection& to);

// The ledger's tables beside the ten (LedgerSchema.h), for the stores'
// createLedgerTables: the indexes (with FOLDED, every column name folded as a
// server folds it), the file's triggers that refuse an UPDATE or DELETE of a
// posted document, its lines and the moves, and the GRANT statements that
// give QUOTEDROLE the rights ledgerRights names.
QStringList ledgerIndexStatements(bool folded);
QStringList ledgerTriggerStatements();
QStringList ledgerGrantStatements(const QString& quotedRole);

// The lots' columns (LedgerSchema.h) on CONNECTION: whether it holds them,
// the statements that append them, and their appending in the caller's
// write transaction.
bool holdsLotColumns(engine::Connection& connection);
QStringList lotColumnStatements();
void addLotColumns(engine::Connection& connection);

// holdsPlanColumn (LedgerSchema.h) on CONNECTION.
bool holdsPlanColumn(engine::Connection& connection);

// True when CONNECTION holds every table of the ledger.
bool holdsLedger(engine::Connection& connection);

// bookOpeningBalance (LedgerSchema.h) on CONNECTION.
void bookOpeningBalance(engine::Connection& connection, const QString& recordedBy);

// The units of measure a new database receives; E_ID is the position + 1.
const QStringList& unitsOfMeasure();

// The first problem of the checks a database passes before the program
// opens it (Schema.h), or an empty text.
QString schemaProblem(Database& db);

// Sample data of a small Hungarian bakery and confectioner: raw materials
// (some below their minimum stock), packaging, finished products with price
// tiers and bills of materials, suppliers with prices, customers. Inserted on
// a connection to a new database whose tables, units and own-company row
// exist; the caller sets the Seq counters afterwards. Throws DbError.
void insertDemoData(engine::Connection& connection);

}  // namespace detail
}  // namespace zendor::data
