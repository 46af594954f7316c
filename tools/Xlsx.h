#pragma once

#include <QList>
#include <QString>

#include "tools/Export.h"

namespace zendor::tools {

// True when PATH names a workbook (ends in ".xlsx", any case).
bool isWorkbookPath(const QString& path);

// Writes TABLES as a new workbook PATH, one sheet each, named by its title:
// texts as text cells, every digit kept; numbers as number cells, which the
// spreadsheet shows in its own locale; the headings bold, the first row
// frozen and filtered, the columns as wide as their contents; in a stock
// report the cells the report window draws red, red. The file is written
// beside PATH under a temporary name and takes PATH only when complete;
// refuses (ToolError) when PATH exists or a value does not fit a workbook
// cell as it is, leaving nothing behind.
void writeWorkbook(const QString& path, const QList<ExportTable>& tables);

}  // namespace zendor::tools
