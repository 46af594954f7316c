#pragma once

// How zendor-db opens a database file: the refusals before the engine is
// asked, and the tool's wording of a file without the program's tables. The
// file itself is reached through the engine layer (data::Database), whose
// failures are DbError.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "data/Database.h"

namespace zendor::tools {

using Row = QVariantList;

// Why PATH cannot be opened as a database before the engine is asked: it
// does not exist, it is a folder, a FIFO or a device (never opened: reading
// one could wait for ever), or an old Jet file (the text names import-mdb).
// Empty when none of these holds.
QString databasePathProblem(const QString& path);

// Opens an existing file for reading only: nothing in it can change.
// Refuses (ToolError) what databasePathProblem names. PATH may be a
// PostgreSQL server's address instead (data::isServerAddress), whose
// database is then read in read-only transactions.
std::unique_ptr<data::Database> openReadOnly(const QString& path);
// Opens an existing (possibly empty) file for writing; messages name
// SHOWNAS where given (the target that a temporary file becomes).
std::unique_ptr<data::Database> openReadWrite(const QString& path, const QString& shownAs = {});

// Refuses (ToolError) a database in which one of TABLES (from the program's
// schema) is missing or holds other columns.
void requireTables(data::Database& db, const QStringList& tables);
// The names of all the program's tables, for a command that reads them all.
const QStringList& allTables();
// The page a line of SQLite's structure check names ("4"), else "".
QString damagedPage(const QString& line);
// What the structure check finds on a damaged file, in Hungarian ("sérült
// lap: 4"), else "".
QString damage(data::Database& db);

}  // namespace zendor::tools
