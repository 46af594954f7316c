#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tools/Csv.h"

namespace zendor::tools {

// What `zendor-db export` can write, in the order --help lists them.
const QStringList& exportNames();

// The CSV of one export of the database at PATH, read through a read-only
// connection. Throws ToolError for an unknown name or a file that cannot be
// read.
QByteArray exportCsv(const QString& path, const QString& what, const NumberStyle& style);

}  // namespace zendor::tools
