#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "app/Ledger.h"
#include "app/Printout.h"
#include "app/Production.h"

// The production documents as the production window's list and the
// production sheet show them, for the window and zendor-db alike.
namespace zendor::data {
class Database;
}

namespace zendor::app {

// --- the list ---------------------------------------------------------------

// The productions dated in a period (two ISO date parameters, from and to),
// posted ones and drafts, newest first. Fields: 0 "B" posted or "T" draft,
// 1 the key (BIZ_ID or TZ_ID), 2 the number (Null for a draft), 3 the date,
// 4 the product's name, 5 the boxes (negative on a reversal), 6 the batch's
// lot mark, 7 the document it reverses (Null otherwise).
QString productionListSql();
inline constexpr const char* kProductionListFormat =
    "<Bizonylatszám|<Dátum|<Késztermék|>Doboz|<Sarzs";
QVector<int> productionListWidths();
QStringList productionListCells(const QVariantList& row);

// --- the lines of consumption ------------------------------------------------

// One row of a production's consumption as the window and the sheet show it:
// a line of the bill of materials with the lines of consumption taking its
// item (one per lot), or a line of consumption whose item the bill no longer
// holds. Only the first row of an item carries its planned figures.
struct ConsumptionRow {
    ledger::ItemKind kind = ledger::ItemKind::RawMaterial;
    qint32 itemId = 0;
    QString name;
    QString unit;
    QVariant perThousand;  // Null on a continuation row and off the bill
    QVariant planned;      // likewise
    double stock = 0;      // KESZLET as it stands
    int line = -1;         // the index of its line of consumption; -1 for none
};
// The rows of CONSUMPTION against PLANNED, raw materials first, then
// packaging, each kind in the bill's order.
QVector<ConsumptionRow> consumptionRows(data::Database& db,
                                        const QList<production::PlannedLine>& planned,
                                        const QList<ledger::Line>& consumption);

// --- the production sheet -----------------------------------------------------

struct ProductionSheetLine {
    QString item;
    QVariant planned;  // Null where the bill of materials does not hold it
    double actual = 0;
    QString unit;
    QString lot;
};

struct ProductionSheet {
    QString number;
    QString date;  // ISO
    QString product;
    int boxes = 0;
    QString lot;
    QString bestBefore;  // ISO; empty where none
    QString responsible;
    QString note;
    QString reverses;  // the number of the document this one reverses
    QVector<ProductionSheetLine> rawMaterials;
    QVector<ProductionSheetLine> packaging;
};

inline constexpr const char* kProductionTitle = "Gyártási bizonylat";

// The posted production BIZ_ID as its sheet shows it; the planned
// quantities as its plan stood when it was posted (production::postedPlan).
// Throws DbError when there is no such production.
ProductionSheet readProduction(data::Database& db, qint32 bizId);

// The sheet on paper; COPY: printed before, so marked "Másolat". With the
// batch's material cost and the bill of materials' theoretical cost per 1000
// boxes, each given a line under the lines.
app::Printout productionPrintout(const ProductionSheet& sheet, bool copy, const QDate& date,
                                 std::optional<double> materialCost,
                                 std::optional<double> theoreticalCost);

}  // namespace zendor::app
