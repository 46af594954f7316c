#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "tools/Csv.h"

namespace zendor::tools {

// What `zendor-db export` can write, in the order --help lists them.
const QStringList& exportNames();
// Every export at once, one sheet each (a workbook only).
inline const QString kAllExports = QStringLiteral("minden");

// One export as read from the file: its headings and its rows, the values
// as stored (Null as a null QVariant).
struct ExportTable {
    QString name;   // as on the command line
    QString title;  // the name of its sheet in a workbook
    QStringList headings;
    QList<QVariantList> rows;
    // A stock report: whether the report window draws each row red (its
    // "Kevés" field says the same), and the cells of such a row it draws red.
    QList<bool> low;
    QList<int> redCells;
};

// The exports WHAT names (one name or kAllExports) of the database at PATH,
// read through a read-only connection in one read transaction. Throws
// ToolError for an unknown name or a file that cannot be read.
QList<ExportTable> exportTables(const QString& path, const QString& what);

// The CSV of one export. Refuses kAllExports, which only a workbook holds.
QByteArray exportCsv(const QString& path, const QString& what, const NumberStyle& style);

// What a stock report's export writes, for reading a count back: its name,
// the table of its items, the item in a sentence ("alapanyag"), its headings
// and the position of the stock field (the key is field 0).
struct StockExportLayout {
    QString name;
    QString table;
    QString item;
    QStringList headings;
    int stockField;
};
QList<StockExportLayout> stockExportLayouts();

}  // namespace zendor::tools
