/*
 * Computes the two statements of the productions dated in a period, one grouped by product and one
 * in order of time. productionStatementRows runs the statement's query, reads the lines as texts,
 * adds batch and theoretical costs and returns the cells with a parallel list that flags heading
 * and total rows. The layouts supply headings, widths and column forms for the printout and for
 * turning cells back into values. The cells are built by position, so a change of columns must be
 * made in the layout and in productionStatementRows together.
 */
#include "app/ProductionReports.h"

#include <QHash>
#include <cmath>
#include <memory>
#include <optional>

#include "app/BatchCost.h"
#include "app/NumberText.h"
#include "app/Reports.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Recordset.h"

namespace zendor::app {

namespace {

// pt is the production's product line and t runs over all its lines, the product's included, so
// each row knows its product. This counts on one 'K' line per document; a second would repeat
// every row. The kind stands in the join conditions, so a key is looked up only in the table of
// its own kind. Takes from and to.
const QString kLinesFrom =
    "FROM Bizonylat b JOIN BizonylatTétel pt ON pt.BIZ_ID = b.BIZ_ID AND pt.TETEL_TIPUS = 'K' "
    "JOIN Késztermék k ON k.K_ID = pt.TETEL_ID "
    "JOIN BizonylatTétel t ON t.BIZ_ID = b.BIZ_ID "
    "LEFT JOIN Alapanyag a ON t.TETEL_TIPUS = 'A' AND a.A_ID = t.TETEL_ID "
    "LEFT JOIN Csomagoló c ON t.TETEL_TIPUS = 'C' AND c.CS_ID = t.TETEL_ID "
    "WHERE b.TIPUS = 'GY' AND b.DATUM >= ? AND b.DATUM <= ? ";
// Keeps the lines of a document together and in the order of their keys, which the grouping loops
// of productionStatementRows depend on.
const QString kSequence = "b.DATUM, b.EV, b.SORSZAM, t.BT_ID";

// The plan's column, or Null on a ledger made before it.
QString linesSelect(bool plans) {
    // Gives the same fourteen columns with or without the plan, so the positions in LineField hold
    // for both. The shown name falls through to the product's when neither the raw material nor
    // the packaging join matched, as on the product's own line.
    return QString(
               "SELECT b.DATUM, b.SZAM, b.STORNO_BIZ_ID, b.BIZ_ID, b.ATVEVO, k.K_ID, k.NEV, "
               "t.TETEL_TIPUS, t.TETEL_ID, COALESCE(a.NEV, c.DESCRIPTION, k.NEV), t.MENNYISEG, "
               "t.SARZS, t.LEJARAT, %1 ")
               .arg(plans ? QString("t.") + data::kPlanColumn : QString("NULL")) +
           kLinesFrom;
}

// Positions of the columns selected by linesSelect; the two orders must match one for one.
enum LineField {
    kDate,
    kNumber,
    kReverses,
    kDocument,
    kResponsible,
    kProductId,
    kProduct,
    kKind,
    kItemId,
    kItem,
    kQuantity,
    kLot,
    kBestBefore,
    kPlanned
};

QString shownNumber(const QStringList& line) {
    return line[kReverses].isEmpty() ? line[kNumber] : line[kNumber] + ' ' + kReversalMark;
}

// An unknown cost becomes an empty cell, so it cannot be mistaken for a cost of 0.
QString money(const std::optional<double>& value) {
    return value ? FixedTwoDecimals(*value) : QString();
}

// One product's bill of materials line.
struct Planned {
    // The kind is the letter used in the ledger lines, 'A' or 'C', as billsOfMaterialsSql returns
    // it.
    QString kind;
    qint32 itemId = 0;
    double perThousand = 0;
};

// Planned and actual consumption of one item under a product.
struct Consumed {
    QString kind;
    qint32 itemId = 0;
    QString name;
    // Both sums are positive for what was used, although the ledger lines hold consumption as
    // negative quantities; a reversal lowers them.
    double planned = 0;
    double actual = 0;
};

QString unitOfKind(const QString& kind) {
    return componentUnit(kind == "C" ? ComponentKind::Packaging : ComponentKind::RawMaterial);
}

}  // namespace

const QVector<ProductionStatement>& productionStatements() {
    static const QVector<ProductionStatement> all = {ProductionStatement::ByProduct,
                                                     ProductionStatement::Period};
    return all;
}

// Format, widths and forms must have equally many entries: eleven by product, ten for the period.
// In forms, 'q' and 'm' mark the columns that productionStatementValue turns into numbers.
const ProductionStatementLayout& productionStatementLayout(ProductionStatement statement) {
    static const ProductionStatementLayout byProduct{
        "frmBevKimKeszKesz",
        "Késztermék bevételezések késztermék szerint",
        "Bevételezések késztermék szerint",
        "gyartas-kesztermek",
        "<Késztermék|<Bizonylatszám|<Dátum|<Sarzs|>Doboz|<Anyag|>Tervezett|>Tényleges|<Egység|>"
        "Ft/1000 doboz|>Elméleti Ft/1000 doboz",
        {2000, 1400, 1000, 1000, 700, 2000, 900, 900, 700, 1100, 1700},
        "ttdtqtqqtmm"};
    static const ProductionStatementLayout period{
        "frmBevKimKeszIdo",
        "Késztermék bevételezések időszakos kimutatása",
        "Időszakos kimutatás",
        "gyartas-idoszak",
        "<Dátum|<Bizonylatszám|<Késztermék|<Sarzs|<Minőségét megőrzi|>Doboz|<Felelős|>"
        "Alapanyagköltség|>Ft/1000 doboz|>Elméleti Ft/1000 doboz",
        {1000, 1400, 1800, 1000, 1650, 700, 1300, 1600, 1100, 1700},
        "dtttdqtmmm"};
    return statement == ProductionStatement::ByProduct ? byProduct : period;
}

// The period statement needs one row per production, so it keeps the product's line alone. The
// other takes all lines and sorts by name and then key, so that two products of the same name do
// not mix.
QString productionLinesSql(ProductionStatement statement, bool plans) {
    if (statement == ProductionStatement::Period) {
        return linesSelect(plans) + "AND t.TETEL_TIPUS = 'K' ORDER BY " + kSequence;
    }
    return linesSelect(plans) + "ORDER BY k.NEV, k.K_ID, " + kSequence;
}

// Takes from, to, from, to, because the subquery of products made in the period is used in both
// halves. The fifth column is selected for the sorting only: it keeps each bill in the order it
// was entered, with 'A' before 'C'.
QString billsOfMaterialsSql() {
    const QString made =
        "(SELECT pt.TETEL_ID FROM BizonylatTétel pt JOIN Bizonylat b ON b.BIZ_ID = pt.BIZ_ID "
        "WHERE b.TIPUS = 'GY' AND pt.TETEL_TIPUS = 'K' AND b.DATUM >= ? AND b.DATUM <= ?)";
    return "SELECT K_ID, 'A', A_ID, MENNYISEG, KA_ID FROM KésztermékAlapanyag WHERE K_ID IN " +
           made +
           " UNION ALL SELECT K_ID, 'C', CS_ID, MENNYISEG, KCS_ID FROM KésztermékCsomagoló "
           "WHERE K_ID IN " +
           made + " ORDER BY 1, 2, 5";
}

StatementRows productionStatementRows(data::Database& db, ProductionStatement statement,
                                      const QDate& from, const QDate& to) {
    const QString fromIso = from.toString(Qt::ISODate);
    const QString toIso = to.toString(Qt::ISODate);
    QVector<QStringList> lines;
    {
        const std::unique_ptr<data::Recordset> rs = db.openRecordset(
            productionLinesSql(statement, data::holdsPlanColumn(db)), {fromIso, toIso});
        // An empty result leaves lines empty; otherwise the cursor is set back to the first row
        // and all rows are fetched in one call.
        if (rs->recordCount() > 0) {
            rs->moveLast();
            rs->moveFirst();
            lines = rs->getRowTexts(rs->recordCount(), &receiptLineText);
        }
    }
    StatementRows out;
    // With no productions there are no rows at all, not even the total of the period statement,
    // and no averages are worked out.
    if (lines.isEmpty()) {
        return out;
    }
    const cost::MovingAverages averages(db);
    // Keeps the theoretical cost by product, including the case of having none, so it is worked
    // out once however many batches a product has.
    QHash<qint32, std::optional<double>> theoretical;
    const auto theoreticalOf = [&](qint32 productId) {
        auto it = theoretical.find(productId);
        if (it == theoretical.end()) {
            it = theoretical.insert(productId, cost::theoreticalCostPerThousand(db, productId));
        }
        return *it;
    };
    // The one place that appends rows, which keeps cells and heads the same length.
    const auto add = [&out](QStringList cells, bool head) {
        out.cells << std::move(cells);
        out.heads << head;
    };
    const QString none;

    if (statement == ProductionStatement::Period) {
        double total = 0;
        bool complete = true;
        for (const QStringList& l : lines) {
            const std::optional<cost::BatchCost> batch = averages.batch(l[kDocument].toInt());
            const bool known = batch && batch->complete;
            // One batch of unknown cost blanks the total for good. With batches of 100, unknown
            // and 50 the total cell stays empty, where 150 would pass for the full sum.
            complete = complete && known;
            total += known ? batch->cost : 0;
            add({receiptDateText(l[kDate]), shownNumber(l), l[kProduct], l[kLot],
                 receiptDateText(l[kBestBefore]), l[kQuantity], l[kResponsible],
                 known ? FixedTwoDecimals(batch->cost) : none,
                 money(batch ? batch->perThousand() : std::nullopt),
                 money(theoreticalOf(l[kProductId].toInt()))},
                false);
        }
        // The total is flagged as a head row, like the product heads of the other statement.
        add({none, "Összesen", none, none, none, none, none,
             complete ? FixedTwoDecimals(total) : none, none, none},
            true);
        return out;
    }

    // Per product: its head, its batches, then its consumption item by item.
    QHash<qint32, QVector<Planned>> boms;
    for (const QVariantList& r : db.rows(billsOfMaterialsSql(), {fromIso, toIso, fromIso, toIso})) {
        boms[r[0].toInt()] << Planned{r[1].toString(), r[2].toInt(), r[3].toDouble()};
    }
    // Has no step of its own: the inner loops move i on. Both compare with values taken from line
    // i itself, so each round uses up at least one line.
    for (int i = 0; i < lines.size();) {
        const QString productId = lines[i][kProductId];
        const std::optional<double> perThousand = theoreticalOf(productId.toInt());
        // The head row is added before its totals are known, and its index is kept to fill them in
        // later. An index stays good while out.cells grows; a reference might not.
        const int head = static_cast<int>(out.cells.size());
        add({lines[i][kProduct], none, none, none, none, none, none, none, none, none,
             money(perThousand)},
            true);
        const QVector<Planned>& bom = boms.value(productId.toInt());
        QVector<Consumed> consumed;
        QHash<QString, int> at;  // kind and key -> index in consumed
        // Finds the sums of an item, or starts them at 0, under a key such as "A:12". The
        // reference is good only until the next call, since adding an item may move the list.
        const auto item = [&](const QString& kind, const QString& itemId) -> Consumed& {
            const QString key = kind + ':' + itemId;
            auto it = at.constFind(key);
            if (it == at.constEnd()) {
                it = at.insert(key, static_cast<int>(consumed.size()));
                consumed << Consumed{kind, itemId.toInt(), QString(), 0, 0};
            }
            return consumed[*it];
        };
        double boxes = 0;
        double cost = 0;
        bool complete = true;
        // Goes through the product's documents one by one; the loop inside takes all lines of one
        // document.
        while (i < lines.size() && lines[i][kProductId] == productId) {
            const QString document = lines[i][kDocument];
            // A run posted with its plan keeps it on its lines (the
            // product's line marks it); an older one is planned by the bill
            // of materials as it stands.
            bool kept = false;
            for (; i < lines.size() && lines[i][kDocument] == document; ++i) {
                const QStringList& l = lines[i];
                // The product's line settles how the whole run is planned, so it must come before
                // the lines of consumption in the document.
                if (l[kKind] == "K") {
                    // Negative on a reversal, so a run and its reversal within the period cancel
                    // out in the boxes and in a plan taken from the bill.
                    const double made = ParseNumber(l[kQuantity]);
                    boxes += made;
                    const std::optional<cost::BatchCost> batch =
                        averages.batch(l[kDocument].toInt());
                    complete = complete && batch && batch->complete;
                    cost += batch ? batch->cost : 0;
                    add({none, shownNumber(l), receiptDateText(l[kDate]), l[kLot], l[kQuantity],
                         none, none, none, none, money(batch ? batch->perThousand() : std::nullopt),
                         money(perThousand)},
                        false);
                    kept = !l[kPlanned].isEmpty();
                    if (!kept) {
                        // For example, 2 per 1000 boxes and 5000 boxes made add 10 to the item's
                        // plan. An item that was never consumed enters the list here without a
                        // name.
                        for (const Planned& p : bom) {
                            item(p.kind, QString::number(p.itemId)).planned +=
                                p.perThousand * made / 1000;
                        }
                    }
                    continue;
                }
                Consumed& c = item(l[kKind], l[kItemId]);
                c.name = l[kItem];
                // Consumption is stored as a negative quantity, so subtracting -12 adds 12, and
                // the +12 of a reversal takes it off again.
                c.actual -= ParseNumber(l[kQuantity]);
                // The kept plan has the same sign as the quantity. A line with no plan raises the
                // actual sum only: its item was not in the plan.
                if (kept && !l[kPlanned].isEmpty()) {
                    c.planned -= ParseNumber(l[kPlanned]);
                }
            }
        }
        out.cells[head][4] = PlainText(boxes);
        // The average is weighted by boxes: a cost of 30000 over 2000 boxes gives 15000.00. It
        // stays blank when a batch cost is incomplete or when runs and reversals sum to no boxes,
        // which also avoids a division by zero.
        if (complete && std::abs(boxes) > 1e-9) {
            out.cells[head][9] = FixedTwoDecimals(cost * 1000 / boxes);
        }
        // Items come in the order they were first met, from the bill or from the lines, and their
        // rows follow all batches of the product.
        for (const Consumed& c : consumed) {
            QString name = c.name;
            if (name.isEmpty()) {
                // Planned but never consumed: named from the item itself.
                name = db.rows(c.kind == "A"
                                   ? QString("SELECT NEV FROM Alapanyag WHERE A_ID = ?")
                                   : QString("SELECT DESCRIPTION FROM Csomagoló WHERE CS_ID = ?"),
                               {c.itemId})
                           .value(0)
                           .value(0)
                           .toString();
            }
            add({none, none, none, none, none, name, PlainText(c.planned), PlainText(c.actual),
                 unitOfKind(c.kind), none, none},
                false);
        }
    }
    return out;
}

// Turns a shown cell back into a value: a number for the forms 'q' and 'm', the text as it stands
// for the others, Null for an empty cell. The column must lie within the statement's layout.
QVariant productionStatementValue(ProductionStatement statement, int column, const QString& cell) {
    if (cell.isEmpty()) {
        return {};
    }
    const QChar form = productionStatementLayout(statement).forms.at(column);
    return form == 'q' || form == 'm' ? QVariant(ParseNumber(cell)) : QVariant(cell);
}

// Read from the same format string as the printout, so both show the same headings.
QStringList productionStatementHeadings(ProductionStatement statement) {
    QStringList headings;
    const ProductionStatementLayout& layout = productionStatementLayout(statement);
    for (const PrintColumn& c : printColumns(layout.format, layout.colWidths)) {
        headings << c.heading;
    }
    return headings;
}

// Prints the cells it is given without reading the database; they must have been made for the same
// statement, as the columns come from its layout.
app::Printout productionStatementPrintout(ProductionStatement statement,
                                          const QVector<QStringList>& cells, const QDate& from,
                                          const QDate& to, const QDate& date) {
    const ProductionStatementLayout& layout = productionStatementLayout(statement);
    PrintTable table;
    table.columns = printColumns(layout.format, layout.colWidths);
    table.rows = cells;
    table.emptyText = kNoProductionsInPeriod;
    return {layout.caption, date, {receiptPeriodText(from, to)}, {table}};
}

}  // namespace zendor::app
