/*
 * Builds the query and cells of the production list, and turns one posted production first into a
 * sheet and then into a printout. readProduction loads the ledger document, converts it to a
 * Production and pairs its lines with the plan through consumptionRows; productionPrintout then
 * works from the finished sheet alone, without the database. Rows refer to lines of consumption by
 * their index, so the list handed to consumptionRows must be the one the indexes are later used
 * on.
 */
#include "app/ProductionDocuments.h"

#include "app/NumberText.h"
#include "app/ReceiptReports.h"
#include "app/Reports.h"
#include "data/Database.h"

namespace zendor::app {

namespace ledger = app::ledger;
using ledger::ItemKind;

namespace {

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString unitOf(ItemKind kind) {
    return componentUnit(kind == ItemKind::Packaging ? ComponentKind::Packaging
                                                     : ComponentKind::RawMaterial);
}

// Every kind but Packaging is looked up among the raw materials, so this is only for the two kinds
// of consumption. An item missing from its table gives an empty name: value(0) of an empty result
// is an empty row, and value(0) of that is Null.
QString itemName(data::Database& db, ItemKind kind, qint32 id) {
    const char* sql = kind == ItemKind::Packaging
                          ? "SELECT DESCRIPTION FROM Csomagoló WHERE CS_ID = ?"
                          : "SELECT NEV FROM Alapanyag WHERE A_ID = ?";
    return text(db.rows(sql, {id}).value(0).value(0));
}

double itemStock(data::Database& db, ItemKind kind, qint32 id) {
    const char* sql = kind == ItemKind::Packaging
                          ? "SELECT coalesce(KESZLET, 0) FROM Csomagoló WHERE CS_ID = ?"
                          : "SELECT coalesce(KESZLET, 0) FROM Alapanyag WHERE A_ID = ?";
    return db.rows(sql, {id}).value(0).value(0).toDouble();
}

}  // namespace

// Needs four parameters, from and to once for each half of the union. productionListCells reads
// the first eight columns by position, so their order is fixed; EV and SORSZAM are there for the
// sorting only. The left joins keep a draft that has no product line yet. FAJTA descending puts
// 'T' before 'B', which brings drafts to the top of their day.
QString productionListSql() {
    // A production's product is its one line of kind 'K'.
    return "SELECT 'B' AS FAJTA, Bizonylat.BIZ_ID AS KULCS, Bizonylat.SZAM AS SZAM, "
           "Bizonylat.DATUM AS DATUM, Késztermék.NEV AS NEV, BizonylatTétel.MENNYISEG AS "
           "DOBOZ, BizonylatTétel.SARZS AS SARZS, Bizonylat.STORNO_BIZ_ID AS STORNO_BIZ_ID, "
           "Bizonylat.EV AS EV, Bizonylat.SORSZAM AS SORSZAM "
           "FROM Bizonylat LEFT JOIN BizonylatTétel ON BizonylatTétel.BIZ_ID = Bizonylat.BIZ_ID "
           "AND BizonylatTétel.TETEL_TIPUS = 'K' "
           "LEFT JOIN Késztermék ON Késztermék.K_ID = BizonylatTétel.TETEL_ID "
           "WHERE Bizonylat.TIPUS = 'GY' AND Bizonylat.DATUM >= ? AND Bizonylat.DATUM <= ? "
           "UNION ALL "
           "SELECT 'T', Tervezet.TZ_ID, NULL, Tervezet.DATUM, Késztermék.NEV, "
           "TervezetTétel.MENNYISEG, TervezetTétel.SARZS, NULL, NULL, NULL "
           "FROM Tervezet LEFT JOIN TervezetTétel ON TervezetTétel.TZ_ID = Tervezet.TZ_ID AND "
           "TervezetTétel.TETEL_TIPUS = 'K' "
           "LEFT JOIN Késztermék ON Késztermék.K_ID = TervezetTétel.TETEL_ID "
           "WHERE Tervezet.TIPUS = 'GY' AND Tervezet.DATUM >= ? AND Tervezet.DATUM <= ? "
           // Drafts first on a day, then the newest number.
           "ORDER BY DATUM DESC, FAJTA DESC, EV DESC, SORSZAM DESC, KULCS DESC";
}

// One width for each column of kProductionListFormat, in the same order.
QVector<int> productionListWidths() {
    return {1450, 1100, 1800, 650, 1100};
}

// Takes a row of productionListSql by position. A draft shows the draft mark in place of a number,
// and a Null in the boxes stays blank so that it does not read as 0.
QStringList productionListCells(const QVariantList& row) {
    const bool draft = row.value(0).toString() == "T";
    const QString number = text(row.value(2));
    return {draft ? QString(kDraftMark)
                  : (row.value(7).isNull() ? number : number + ' ' + kReversalMark),
            receiptDateText(text(row.value(3))), text(row.value(4)),
            row.value(5).isNull() ? QString() : PlainText(row.value(5).toDouble()),
            text(row.value(6))};
}

QVector<ConsumptionRow> consumptionRows(data::Database& db,
                                        const QList<production::PlannedLine>& planned,
                                        const QList<ledger::Line>& consumption) {
    QVector<ConsumptionRow> rows;
    // Marks the lines that already have a row. Were an item in the plan twice, its first entry
    // would take all the lines and the second would become a row with line -1.
    QVector<bool> shown(consumption.size(), false);
    const auto add = [&](ItemKind kind) {
        for (const production::PlannedLine& p : planned) {
            if (p.kind != kind) {
                continue;
            }
            ConsumptionRow row{p.kind,        p.itemId,  p.name,  p.unit,
                               p.perThousand, p.planned, p.stock, -1};
            bool first = true;
            for (int i = 0; i < consumption.size(); ++i) {
                const ledger::Line& l = consumption[i];
                if (shown[i] || l.kind != p.kind || l.itemId != p.itemId) {
                    continue;
                }
                shown[i] = true;
                row.line = i;
                rows << row;
                // The same row object serves for the item's further lots, so its planned figures
                // are cleared after the first one; otherwise a split item would seem to be planned
                // once per lot.
                if (first) {
                    row.perThousand = QVariant();
                    row.planned = QVariant();
                    first = false;
                }
            }
            // No line took the item: it is still listed, with line -1, so that a planned but
            // unused item can be seen.
            if (first) {
                rows << row;
            }
        }
        // Lines whose item the bill no longer holds, as they were saved.
        for (int i = 0; i < consumption.size(); ++i) {
            const ledger::Line& l = consumption[i];
            // Done inside each kind's pass, which keeps these rows behind the plan of their own
            // kind. With no planned line to copy from, name, unit and stock are read from the
            // item's table.
            if (!shown[i] && l.kind == kind) {
                shown[i] = true;
                rows << ConsumptionRow{
                    l.kind,     l.itemId,   itemName(db, l.kind, l.itemId),  unitOf(l.kind),
                    QVariant(), QVariant(), itemStock(db, l.kind, l.itemId), i};
            }
        }
    };
    add(ItemKind::RawMaterial);
    add(ItemKind::Packaging);
    return rows;
}

ProductionSheet readProduction(data::Database& db, qint32 bizId) {
    const std::optional<ledger::Document> d = ledger::loadDocument(db, bizId);
    // A document of another type is treated like a missing one, so a wrong key cannot give a
    // half-filled sheet.
    if (!d || d->type != ledger::DocType::Production) {
        throw data::rowChangedError();
    }
    const production::Production p = production::fromDocument(*d);
    ProductionSheet sheet;
    sheet.number = d->number;
    sheet.date = d->date.toString(Qt::ISODate);
    sheet.product =
        text(db.rows("SELECT NEV FROM Késztermék WHERE K_ID = ?", {p.productId}).value(0).value(0));
    sheet.boxes = p.boxes;
    sheet.lot = p.lot;
    sheet.bestBefore = p.bestBefore.isValid() ? p.bestBefore.toString(Qt::ISODate) : QString();
    sheet.responsible = d->receivedBy;
    sheet.note = d->note;
    // 0 stands for a document that reverses nothing. If the original cannot be loaded the number
    // stays empty, and the printout then leaves out the reversal note.
    if (d->reverses != 0) {
        const std::optional<ledger::Document> original = ledger::loadDocument(db, d->reverses);
        sheet.reverses = original ? original->number : QString();
    }
    const QVector<ConsumptionRow> rows =
        consumptionRows(db, production::postedPlan(db, *d), p.consumption);
    for (const ConsumptionRow& r : rows) {
        ProductionSheetLine line{r.name, r.planned, 0, r.unit, QString()};
        // A row without a line keeps the actual quantity 0 and an empty lot.
        if (r.line >= 0) {
            line.actual = p.consumption[r.line].quantity;
            line.lot = text(p.consumption[r.line].lot);
        }
        (r.kind == ItemKind::Packaging ? sheet.packaging : sheet.rawMaterials) << line;
    }
    return sheet;
}

app::Printout productionPrintout(const ProductionSheet& s, bool copy, const QDate& date,
                                 std::optional<double> materialCost,
                                 std::optional<double> theoreticalCost) {
    app::Printout printout;
    printout.title = QString(kProductionTitle) + (copy ? QString(" - ") + kCopyMark : QString());
    printout.date = date;
    printout.notes << "Bizonylatszám: " + s.number << "Kelte: " + receiptDateText(s.date);
    if (!s.reverses.isEmpty()) {
        printout.notes << "A(z) " + s.reverses + " bizonylat sztornója";
    }
    printout.notes << "Késztermék: " + s.product
                   << QString("Gyártott mennyiség: %1 doboz").arg(s.boxes) << "Sarzsszám: " + s.lot;
    if (!s.bestBefore.isEmpty()) {
        printout.notes << "Minőségét megőrzi: " + receiptDateText(s.bestBefore);
    }
    printout.notes << "Felelős: " + s.responsible;
    if (!s.note.trimmed().isEmpty()) {
        printout.notes << "Megjegyzés: " + s.note;
    }
    // Both item tables share the five columns; just the caption, the first heading and the text
    // for an empty table differ.
    const auto table = [](const QString& caption, const QString& heading,
                          const QVector<ProductionSheetLine>& lines, const QString& empty) {
        PrintTable t;
        t.caption = caption;
        t.columns = printColumns("<" + heading + "|>Tervezett|>Tényleges|<Egység|<Sarzs",
                                 {3000, 1100, 1100, 700, 1500});
        // A Null plan prints as a blank and a plan of 0 as a number, which keeps an item outside
        // the plan apart from one planned at nothing.
        for (const ProductionSheetLine& l : lines) {
            t.rows << QStringList{l.item,
                                  l.planned.isNull() ? QString() : PlainText(l.planned.toDouble()),
                                  PlainText(l.actual), l.unit, l.lot};
        }
        t.emptyText = empty;
        return t;
    };
    printout.tables << table("Felhasznált alapanyagok", "Alapanyag", s.rawMaterials,
                             "A gyártás nem használt alapanyagot.")
                    << table("Felhasznált csomagoló anyagok", "Csomagoló anyag", s.packaging,
                             "A gyártás nem használt csomagoló anyagot.");
    // Without either cost the table is left out altogether, so no heading stands over nothing.
    if (materialCost || theoreticalCost) {
        PrintTable costs;
        costs.columns = printColumns("<Költségek", {6000});
        if (materialCost) {
            costs.rows << QStringList{
                "Alapanyagköltség 1000 dobozra: " + FixedTwoDecimals(*materialCost) + " Ft"};
        }
        if (theoreticalCost) {
            costs.rows << QStringList{"Elméleti alapanyagköltség 1000 dobozra: " +
                                      FixedTwoDecimals(*theoreticalCost) + " Ft"};
        }
        printout.tables << costs;
    }
    PrintTable signature;
    signature.columns = printColumns("<Felelős", {6000});
    // The blank row leaves room above the dotted line for the signature.
    signature.rows << QStringList{QString()}
                   << QStringList{"Felelős aláírása: ..............................  " +
                                  s.responsible};
    printout.tables << signature;
    return printout;
}

}  // namespace zendor::app
