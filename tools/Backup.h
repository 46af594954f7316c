#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace zendor::data {
class Database;
}

namespace zendor::tools {

// The rows each of the program's tables holds, in the schema's order.
using RowCounts = QList<QPair<QString, qint64>>;
RowCounts rowCounts(data::Database& db);

// Copies the database SOURCE (a file, or a server's address) to the new file
// DEST from one read transaction, a file through SQLite's online backup, a
// server's tables row by row: the copy is the state of one moment even while
// another program writes. Refuses (ToolError) when DEST exists, when SOURCE
// is missing, not a ZENDOR database or damaged; DEST appears only complete
// and checked, with the permissions of a source file. With SOURCEROWS, the
// source's row counts as the copy's snapshot holds them.
void backupDatabase(const QString& source, const QString& dest, RowCounts* sourceRows = nullptr);

// The same copy from DB, open inside a transaction of the caller's (a write
// transaction too: the copy is then the file as that transaction sees it),
// through DB's own connection. A command holding a file's write lock copies
// it so: any other opening of the file by the same process, even only to
// read it, would drop the lock when closed. The copy gets PERMISSIONS
// (filePermissions of the source; -1: the default).
void backupOpenDatabase(data::Database& db, const QString& dest, int permissions,
                        RowCounts* sourceRows = nullptr);

// The permission bits of the file PATH for its copy, -1 for a server's
// database; read before a connection opens on the file.
int filePermissions(const QString& path);

// A name beside PATH that no file has yet, for a copy taken before a change:
// the file's name, LABEL and the date and time
// ("ZENDOR-javitas-elott-20260105-141502.mdb"; "-2", "-3"... when taken).
// For a server's database, a name of the same form in the current folder.
QString backupNameBeside(const QString& path, const QString& label);

}  // namespace zendor::tools
