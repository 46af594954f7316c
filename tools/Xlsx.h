#pragma once

#include <QList>
#include <QString>

#include "tools/Export.h"

namespace zendor::tools {

// True when PATH names a workbook (ends in ".xlsx", any case).
bool isWorkbookPath(const QString& path);

// Writes the exports WHAT names of DATABASE (readExports) as a new workbook
// PATH, one sheet each, named by its title, the rows written as they are
// read (memory stays the same whatever their number): texts as text cells,
// every digit kept; numbers as number cells in the shortest form that reads
// back as the same number, which the spreadsheet shows in its own locale;
// the headings bold, the first row frozen and filtered, the columns as wide
// as their contents; in a stock report the cells the report window draws
// red, red. The file is written beside PATH under a temporary name and takes
// PATH only when complete; refuses (ToolError) when PATH exists or a value
// does not fit a workbook cell as it is, leaving nothing behind.
void writeWorkbook(const QString& path, const QString& database, const QString& what);

// The same for tables read by READ, which hands each to the sheet writer.
using SheetReader = std::function<void(const std::function<void(const ExportTable&)>& sheet)>;
void writeWorkbook(const QString& path, const SheetReader& read);

// A text as a cell's XML holds it: well-formed whatever it holds. NUL, lone
// surrogates, U+FFFE and U+FFFF, which XML cannot hold, become U+FFFD; other
// control characters, and a stored "_xHHHH_", are written in the workbook's
// own coding, so that the spreadsheet shows them as stored.
QByteArray workbookText(const QString& text);
// A number as a cell holds it: the shortest text that reads back as the
// same double.
QByteArray workbookNumber(double value);

}  // namespace zendor::tools
