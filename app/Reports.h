#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>

#include "app/Printout.h"
#include "app/StockRules.h"

// What the stock reports and the bill of materials show, for their windows,
// their printouts and zendor-db alike, so that a report printed by the tool
// is the one the window prints.
namespace zendor::app {

struct StockReportLayout {
    QString caption;                // the window's title and the printout's heading
    QString title;                  // the label above the grid
    QString format;                 // the grid's header format string
    QVector<int> colWidths;         // twips, from column 0
    std::array<int, 2> redCells{};  // the cells of a low-stock row drawn in red
    QString emptyTableMessage;
};

const StockReportLayout& stockReportLayout(StockReport report);

// The printout of a stock report from its rows as the window shows them
// (stockCellText of each field): the rows the low-stock rule marks are red.
Printout stockReportPrintout(StockReport report, const QVector<QStringList>& rows,
                             const QDate& date);

inline constexpr const char* kBillOfMaterialsCaption =
    "Alapanyag összetevők 1000 dobozra vonatkoztatva";

enum class ComponentKind { RawMaterial, Packaging };

// One tab of the bill of materials. The statement takes the product's K_ID
// and selects the component's key, the item's key, its name and the
// quantity per 1000 boxes.
struct ComponentListLayout {
    QString heading;  // the label above the grid
    QString format;
    QVector<int> colWidths;
    QString emptyMessage;
    QString sql;
};

const ComponentListLayout& componentListLayout(ComponentKind kind);

// The unit of a component's quantity, by its kind alone: "Kg" for a raw
// material, "Db" for a packaging material, whatever unit the item's stock is
// kept in. The window, its printout and the exports all show this one.
QString componentUnit(ComponentKind kind);

// The cells of one component row, as the tab's grid shows them: the item's
// key, its name and the quantity with its unit (Null: an empty cell).
QStringList componentCells(ComponentKind kind, const QVariant& item, const QVariant& name,
                           const QVariant& quantity);

// The printout of one product's bill of materials: both tabs, one after
// the other, under a note naming the product.
Printout billOfMaterialsPrintout(qint64 productId, const QString& productName,
                                 const QVector<QStringList>& rawMaterials,
                                 const QVector<QStringList>& packaging, const QDate& date);

}  // namespace zendor::app
