#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "app/StockRules.h"
#include "tools/Csv.h"

namespace zendor::tools {

// What `zendor-db export` can write, in the order --help lists them.
const QStringList& exportNames();
// Every export at once, one sheet each (a workbook only).
inline const QString kAllExports = QStringLiteral("minden");

// One row of an export: its values as stored (Null as a null QVariant) and,
// in a stock report, whether the report window draws it red (its "Kevés"
// field says the same).
using ExportRow = std::function<void(const QVariantList& values, bool low)>;

// One export as read from the file: its headings, and its rows handed one by
// one, in order, to whoever reads them (a table of any size is never held
// whole).
struct ExportTable {
    QString name;   // as on the command line
    QString title;  // the name of its sheet in a workbook
    QStringList headings;
    // A stock report: the cells of a low row that the report window draws red.
    QList<int> redCells;
    // Hands every row to ROW; valid only while the table is being read.
    std::function<void(const ExportRow& row)> readRows;
};

// Reads the exports WHAT names (one name or kAllExports) of the database at
// PATH through a read-only connection, in one read transaction: TABLE is
// called for each in turn and reads its rows there. Throws ToolError for an
// unknown name or a file that cannot be read.
void readExports(const QString& path, const QString& what,
                 const std::function<void(const ExportTable&)>& table);

// The CSV of the table READ hands over (the last, where it hands several),
// each value in STYLE.
QByteArray csvOfTable(
    const std::function<void(const std::function<void(const ExportTable&)>&)>& read,
    const NumberStyle& style);

// The CSV of one export. Refuses kAllExports, which only a workbook holds.
QByteArray exportCsv(const QString& path, const QString& what, const NumberStyle& style);

// What a stock report's export writes, for reading a count back and for
// printing the report by the same name: its name, the report, the table of
// its items, the item in a sentence ("alapanyag"), its headings and the
// position of the stock field (the key is field 0).
struct StockExportLayout {
    QString name;
    app::StockReport report;
    QString table;
    QString item;
    QStringList headings;
    int stockField;
};
QList<StockExportLayout> stockExportLayouts();

}  // namespace zendor::tools
