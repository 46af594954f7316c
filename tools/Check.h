#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace zendor::data {
class Database;
}

namespace zendor::tools {

// What a check names: everything, or what a copy is checked for, all but
// the stocks another program wrote past the ledger: a faithful copy carries
// them as its source holds them, a finding about the data, no damage.
enum class CheckFor { Everything, Copy };

// Every problem of an open database, in the order zendor-db check lists them
// (checkDatabaseFile's, and on a server the connected role's rights and the
// Hungarian order of the name columns).
QStringList checkDatabase(data::Database& db, CheckFor what = CheckFor::Everything);

// What is wrong with a database file: what opening it in the program refuses
// (missing tables, columns out of order, a bill of materials without its
// references, indexes on name columns), Seq rows missing or behind their
// table, units that do not exist, damage and broken references. A journal
// of an interrupted save is rolled back first. Empty when the file is sound.
QStringList checkDatabaseFile(const QString& path, CheckFor what = CheckFor::Everything);

// The same for the database on the PostgreSQL server at ADDRESS, and what
// the connected role may not do, and the Hungarian order of the name
// columns there.
QStringList checkServerDatabase(const QString& address);

// The AlapanyagÁrak rows whose raw material or supplier is not in the
// database, in key order: AR_ID, A_ID, B_ID, the raw material's name, the
// supplier's name, whether the raw material is missing, whether the
// supplier is.
QList<QVariantList> orphanPriceRows(data::Database& db);

// On a server, a warning when the connected role is a superuser or owns
// the program's tables: the program running as it could drop or alter
// every table. Empty on a file and for a workstations' role.
QStringList roleWarnings(data::Database& db);

// A row of a table with names as check's lines name it: by its name and its
// key, "Édes Kristály Cukorkereskedés Kft. (2)", as the windows show no key;
// a row without a name by its key alone, "2 kulcsú".
QString rowByName(const QVariant& key, const QVariant& name);

// TEXT with its control characters (NUL, line breaks, escape...) and the
// characters that reorder a line on a terminal written out as \0, \n, \x1B,
// \u202E..., so that nothing a database holds acts on the terminal.
QString withControlsEscaped(const QString& text);

// Appends LINES, lines of one kind, to OUT: the first 20 of them, then
// "... és még N " and MORE ("hasonló hiba.") for the rest.
void appendCapped(QStringList& out, const QStringList& lines, const QString& more);

}  // namespace zendor::tools
