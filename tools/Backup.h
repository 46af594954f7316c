#pragma once

#include <QString>

namespace zendor::tools {

// Copies the database SOURCE to the new file DEST through SQLite's online
// backup, from one read transaction: the copy is the state of one moment even
// while another program writes. Refuses (ToolError) when DEST exists, when
// SOURCE is missing, not a ZENDOR database or damaged; DEST appears only
// complete and checked.
void backupDatabase(const QString& source, const QString& dest);

// A name beside PATH that no file has yet, for a copy taken before a change:
// the file's name, LABEL and the date and time
// ("ZENDOR-javitas-elott-20260105-141502.mdb"; "-2", "-3"... when taken).
QString backupNameBeside(const QString& path, const QString& label);

}  // namespace zendor::tools
