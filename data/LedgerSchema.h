#pragma once

// The stock ledger's tables, beside the ten of a ZENDOR database, which keep
// their meaning: the posted documents (Bizonylat), their lines
// (BizonylatTétel), the stock moves they made (Készletmozgás), each print of
// a posted document (BizonylatNyomtatás), the drafts
// (Tervezet, TervezetTétel) and the number counters (BizonylatSorszám).
// `zendor-db init` makes them; a database made before them lacks them until
// `zendor-db upgrade`, and opens as before.

#include <QString>
#include <QStringList>
#include <QVector>

#include "data/Schema.h"

namespace zendor::data {

class Database;

// The ledger's tables, a table before the tables that refer to it.
const QVector<TableDef>& ledgerTables();
// The ledger's table of that name, or nullptr.
const TableDef* ledgerTable(const QString& name);
// A table of the ten or of the ledger by that name, or nullptr.
const TableDef* knownTable(const QString& name);
// The Seq counter keys of the ledger's tables (each named after its table).
const QStringList& ledgerSeqKeys();

// True when DB holds every table of the ledger.
bool holdsLedger(Database& db);

// The lots' columns, appended after the tables' own columns: SARZSOS on Alapanyag and Csomagoló (1:
// the item's stock is kept by lots), ELTARTHATOSAG on Késztermék (its shelf life in days, Null
// where none). True when DB holds all three.
bool holdsLotColumns(Database& db);
// The lots' columns of TABLE, in the order they follow its own columns
// (none for the other tables).
const QVector<ColumnDef>& lotColumns(const QString& table);
QStringList lotColumnNames(const QString& table);
// Inside the caller's write transaction: appends the lots' columns to the
// three tables of DB, which lacks them.
void addLotColumns(Database& db);

// The last column of BizonylatTétel: on a production's lines what its plan
// held when it was posted (app/Production.h); Null on every other line. A
// ledger made before it lacks it until `zendor-db upgrade`, and its lines
// read as planned by the bill of materials as it stands.
inline constexpr const char* kPlanColumn = "TERVEZETT";
// True when DB's BizonylatTétel holds it.
bool holdsPlanColumn(Database& db);
// Inside the caller's write transaction: appends it to DB's BizonylatTétel,
// which lacks it.
void addPlanColumn(Database& db);

// Inside the caller's write transaction: creates the ledger's tables and
// indexes in DB, which lacks them. Posted documents, their lines and the
// moves are only ever inserted: on a file triggers refuse their UPDATE and
// DELETE; on a server GRANT_ROLE (when given) may only SELECT and INSERT
// them, and SELECT, INSERT, UPDATE, DELETE the drafts and the counters
// (never DELETE a counter). With SEQROWS, the Seq rows of the ledger's
// tables too (a copy brings its source's own).
void createLedgerTables(Database& db, const QString& grantRole, bool seqRows);

// Inside the caller's write transaction: books one opening balance, a
// numbered "NY" document whose lines and moves hold every item's stock
// (KESZLET, where not 0) as it stands, recorded by RECORDEDBY; KESZLET
// itself is not written. For a database whose ledger starts now.
void bookOpeningBalance(Database& db, const QString& recordedBy);

// What a workstation's role may do on each ledger table, as GRANT names it.
QString ledgerRights(const QString& table);

}  // namespace zendor::data
