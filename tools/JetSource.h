#pragma once

#include <QString>
#include <memory>

#include "tools/TableSource.h"

namespace zendor::tools {

// The user tables of an old Jet database file (.mdb), read through
// mdbtools' libmdb. Opening refuses (ToolError) a missing file or one that
// is not a Jet database.
std::unique_ptr<TableSource> openJetFile(const QString& path);

}  // namespace zendor::tools
