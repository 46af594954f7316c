#pragma once

#include <QString>
#include <memory>

#include "tools/TableSource.h"

namespace zendor::tools {

// The user tables of an old Jet database file (.mdb), read through
// mdbtools' libmdb in child processes of READER (the zendor-db executable,
// see JetReader.h); rows arrive one by one, none is held. Opening refuses
// (ToolError) a missing file, one that is not a Jet database, and one whose
// catalogue cannot be read; any failure of a child (a crash, a limit
// reached, a run-away stopped) is the refusal of a damaged or unreadable
// file, as is a table that yields another number of rows than its
// definition states.
std::unique_ptr<TableSource> openJetFile(const QString& path, const QString& reader);

}  // namespace zendor::tools
