#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "app/Printout.h"
#include "app/ReceiptReports.h"

namespace zendor::data {
class Database;
}

// What the finished products' production statements show, for their
// windows, their printouts and zendor-db's export alike.
namespace zendor::app {

enum class ProductionStatement { ByProduct, Period };

struct ProductionStatementLayout {
    QString formName;    // the statement's window
    QString caption;     // the window's title and the printout's heading
    QString title;       // the label above the grid
    QString exportName;  // zendor-db export's name for it
    QString format;      // the grid's header format string
    QVector<int> colWidths;
    // How each column's values are written: 't' as text, 'd' a date,
    // 'q' a quantity in its plain form, 'm' an amount with two decimals.
    QString forms;
};
const ProductionStatementLayout& productionStatementLayout(ProductionStatement statement);
const QVector<ProductionStatement>& productionStatements();

// The message of a period without productions.
inline constexpr const char* kNoProductionsInPeriod =
    "A megadott időszakban nincs késztermék bevételezés!";

// The lines of the posted productions dated in a period (two ISO date
// parameters), in the statement's order: the product's first. Fields:
// 0 date, 1 number, 2 the document it reverses, 3 BIZ_ID, 4 who is
// responsible, 5 K_ID, 6 the product's name, 7 item kind, 8 item key,
// 9 the item's name, 10 quantity (signed as moved), 11 lot, 12 best-before,
// 13 the plan kept at posting (with PLANS; Null without, for a ledger made
// before it).
QString productionLinesSql(ProductionStatement statement, bool plans = true);
// Every product's bill of materials: K_ID, kind, item key, quantity per
// 1000 boxes, raw materials then packaging, in the order entered.
QString billsOfMaterialsSql();

// The statement of the period, read and built in one pass: per product the
// boxes made, its batches with each batch's raw-material cost of 1000 boxes
// beside the theoretical one, and the planned against the actual
// consumption of each item (planned as each run's plan stood when it was
// posted, from the bill of materials as it stands for a run posted before
// plans were kept);
// or every production in date order. A reversal shows with its number
// marked, its boxes and consumption with the opposite sign.
StatementRows productionStatementRows(data::Database& db, ProductionStatement statement,
                                      const QDate& from, const QDate& to);

// A cell's value for an export: a number where the column holds numbers,
// Null for an empty cell, else the text.
QVariant productionStatementValue(ProductionStatement statement, int column, const QString& cell);
QStringList productionStatementHeadings(ProductionStatement statement);

app::Printout productionStatementPrintout(ProductionStatement statement,
                                          const QVector<QStringList>& cells, const QDate& from,
                                          const QDate& to, const QDate& date);

}  // namespace zendor::app
