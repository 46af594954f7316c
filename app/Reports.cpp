/*
 * Supplies the fixed texts, column formats and widths of the stock reports and of the two
 * component lists, and assembles printouts from rows that already hold cell texts. Both printout
 * functions fetch a layout, turn its format and widths into print columns, and add the rows and
 * the message for an empty table. The low-stock marks are worked out here from the cell texts, not
 * from stored numbers. No database is read: the component SQL is only handed out with its layout.
 */
#include "app/Reports.h"

#include "app/NumberText.h"

namespace zendor::app {

// The layouts are function-local statics, built once, so the returned reference stays valid for
// the rest of the run. Keep one width per "|" part of the format, and let redCells follow the
// columns: {3, 1} marks Készlet and Alapanyag in the first layout, while packaging has no VTSZ
// column and so uses 2 for its stock.
const StockReportLayout& stockReportLayout(StockReport report) {
    static const StockReportLayout rawMaterials{
        "Alapanyag raktárkészlet kimutatás",
        "Alapanyag raktárkészlet",
        ">Azonosító|<Alapanyag|<VTSZ|>Készlet|<Egység|>Min. készlet|<Egység",
        {800, 2000, 1500, 1000, 800, 1000, 800},
        {3, 1},
        "Az 'Alapanyag' tábla nem tartalmaz adatokat!"};
    static const StockReportLayout packaging{
        "Csomagolók raktárkészlet kimutatása",
        "Csomagolók raktárkészlet",
        ">Azonosító|<Csomagoló|>Készlet|<Egység|>Min. készlet|<Egység",
        {800, 3000, 1000, 800, 1000, 800},
        {2, 1},
        "Az 'Csomagoló' tábla még nem tartalmaz adatokat!"};
    static const StockReportLayout finishedProducts{
        "Késztermék raktárkészlet kimutatás",
        "Késztermék raktárkészlet",
        ">Azonosító|<Késztermék|<VTSZ|>Készlet|<Egység",
        {800, 3000, 2500, 1000, 800},
        {1, 3},
        "Az 'Késztermék' tábla még nem tartalmaz adatokat!"};
    switch (report) {
        case StockReport::RawMaterials:
            return rawMaterials;
        case StockReport::Packaging:
            return packaging;
        case StockReport::FinishedProducts:
            // Leaves the switch for the return below it, so that every path out of the function
            // yields a layout.
            break;
    }
    return finishedProducts;
}

Printout stockReportPrintout(StockReport report, const QVector<QStringList>& rows,
                             const QDate& date) {
    const StockReportLayout& layout = stockReportLayout(report);
    PrintTable table;
    table.columns = printColumns(layout.format, layout.colWidths);
    table.rows = rows;
    table.emptyText = layout.emptyTableMessage;
    const int stock = stockField(report);
    const int minimum = minimumField(report);
    // Adds one flag per row in row order, so red[i] belongs to rows[i]. A row too short for the
    // field gives an empty text, which the rule reads as 0; a report without a minimum (-1) passes
    // an empty one.
    for (const QStringList& row : rows) {
        table.red << isLowStockText(report, row.value(stock),
                                    minimum < 0 ? QString() : row.value(minimum));
    }
    return {layout.caption, date, {}, {table}};
}

// The SQL selects four fields but the grid has three columns: the link row's own key comes first
// and is not shown, so a reader of the result takes the cells from field 1 on.
const ComponentListLayout& componentListLayout(ComponentKind kind) {
    static const ComponentListLayout rawMaterials{
        "Felhasznált alapanyagok:",
        ">Azonosító|<Alapanyag|>Mennyiség",
        {1000, 2500, 1000},
        "A termékhez még nem rendelt alapanyagokat!",
        "SELECT KésztermékAlapanyag.KA_ID, KésztermékAlapanyag.A_ID, Alapanyag.NEV, "
        "KésztermékAlapanyag.MENNYISEG FROM Alapanyag, KésztermékAlapanyag WHERE "
        "Alapanyag.A_ID = KésztermékAlapanyag.A_ID AND (KésztermékAlapanyag.K_ID = ?)"};
    static const ComponentListLayout packaging{
        "Csomagoló anyagok:",
        ">Azonosító|<Csomagoló|>Mennyiség",
        {1000, 2500, 1000},
        "A termékhez még nem rendelt csomagoló anyagot!",
        "SELECT KésztermékCsomagoló.KCS_ID, KésztermékCsomagoló.CS_ID, Csomagoló.DESCRIPTION, "
        "KésztermékCsomagoló.MENNYISEG FROM KésztermékCsomagoló, Csomagoló WHERE "
        "KésztermékCsomagoló.CS_ID = Csomagoló.CS_ID AND (KésztermékCsomagoló.K_ID = ?)"};
    return kind == ComponentKind::RawMaterial ? rawMaterials : packaging;
}

QString componentUnit(ComponentKind kind) {
    return kind == ComponentKind::RawMaterial ? "Kg" : "Db";
}

QStringList componentCells(ComponentKind kind, const QVariant& item, const QVariant& name,
                           const QVariant& quantity) {
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    return {
        text(item), text(name),
        quantity.isNull() ? QString() : PlainText(quantity.toDouble()) + ' ' + componentUnit(kind)};
}

Printout billOfMaterialsPrintout(qint64 productId, const QString& productName,
                                 const QVector<QStringList>& rawMaterials,
                                 const QVector<QStringList>& packaging, const QDate& date) {
    Printout printout{QString::fromUtf8(kBillOfMaterialsCaption),
                      date,
                      {QString("Késztermék: %1 (azonosító: %2)").arg(productName).arg(productId)},
                      {}};
    // The pairs hold pointers to the callers' lists, which outlive the loop, and their order is
    // the order on paper. An empty list still gets its table, with the message in place of rows.
    for (const auto& [kind, rows] : {std::pair{ComponentKind::RawMaterial, &rawMaterials},
                                     std::pair{ComponentKind::Packaging, &packaging}}) {
        const ComponentListLayout& layout = componentListLayout(kind);
        PrintTable table;
        table.caption = layout.heading;
        table.columns = printColumns(layout.format, layout.colWidths);
        table.rows = *rows;
        table.emptyText = layout.emptyMessage;
        printout.tables << table;
    }
    return printout;
}

}  // namespace zendor::app
