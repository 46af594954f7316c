#include "app/Production.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "app/NumberText.h"
#include "app/ReceiptReports.h"
#include "app/Reports.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "data/Wording.h"

namespace zendor::app::production {

using ledger::inWrite;
using ledger::ItemKind;
using ledger::Refused;

namespace {

constexpr double kTolerance = 1e-9;

struct ItemTable {
    const char* table;
    const char* key;
    const char* name;
};

const ItemTable& itemTable(ItemKind kind) {
    static const ItemTable tables[] = {
        {"Alapanyag", "A_ID", "NEV"},
        {"Csomagoló", "CS_ID", "DESCRIPTION"},
        {"Késztermék", "K_ID", "NEV"},
    };
    return tables[static_cast<int>(kind)];
}

QString itemName(data::Database& db, ItemKind kind, qint32 id) {
    const ItemTable& t = itemTable(kind);
    return db.rows(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(t.name, t.table, t.key), {id})
        .value(0)
        .value(0)
        .toString();
}

QString unitOf(ItemKind kind) {
    return kind == ItemKind::Packaging ? componentUnit(ComponentKind::Packaging)
                                       : componentUnit(ComponentKind::RawMaterial);
}

QString named(const QString& name) {
    return data::article(name) + " '" + name + "'";
}

// The lot's balance (sum of its moves) and best-before, for every lot of
// the item; the lots in the order they came in.
const char* const kLotBalances =
    "SELECT t.SARZS, min(t.LEJARAT), sum(m.MENNYISEG), min(m.KM_ID) FROM Készletmozgás m "
    "JOIN BizonylatTétel t ON t.BT_ID = m.BT_ID WHERE m.TETEL_TIPUS = ? AND m.TETEL_ID = ? "
    "AND t.SARZS IS NOT NULL GROUP BY t.SARZS ORDER BY min(m.KM_ID)";

double lotBalance(data::Database& db, ItemKind kind, qint32 itemId, const QString& mark,
                  QDate* bestBefore = nullptr) {
    const QList<QVariantList> rows = db.rows(
        "SELECT min(t.LEJARAT), coalesce(sum(m.MENNYISEG), 0) FROM Készletmozgás m JOIN "
        "BizonylatTétel t ON t.BT_ID = m.BT_ID WHERE m.TETEL_TIPUS = ? AND m.TETEL_ID = ? AND "
        "t.SARZS = ?",
        {ledger::kindCode(kind), itemId, mark});
    if (bestBefore != nullptr) {
        *bestBefore = QDate::fromString(rows.value(0).value(0).toString(), Qt::ISODate);
    }
    return rows.value(0).value(1).toDouble();
}

// The plan with the opposite sign, Null kept, never a negative zero.
QVariant negated(const QVariant& planned) {
    if (planned.isNull()) {
        return planned;
    }
    return planned.toDouble() == 0 ? 0.0 : -planned.toDouble();
}

QString isoOrNull(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

QList<PlannedLine> plannedLines(data::Database& db, qint32 productId, int boxes) {
    QList<PlannedLine> lines;
    struct Bom {
        ItemKind kind;
        const char* sql;
    };
    const Bom boms[] = {
        {ItemKind::RawMaterial,
         "SELECT c.A_ID, i.NEV, c.MENNYISEG, coalesce(i.KESZLET, 0) FROM KésztermékAlapanyag c "
         "JOIN Alapanyag i ON i.A_ID = c.A_ID WHERE c.K_ID = ? ORDER BY c.KA_ID"},
        {ItemKind::Packaging,
         "SELECT c.CS_ID, i.DESCRIPTION, c.MENNYISEG, coalesce(i.KESZLET, 0) FROM "
         "KésztermékCsomagoló c JOIN Csomagoló i ON i.CS_ID = c.CS_ID WHERE c.K_ID = ? ORDER "
         "BY c.KCS_ID"},
    };
    for (const Bom& bom : boms) {
        for (const QVariantList& r : db.rows(bom.sql, {productId})) {
            PlannedLine l;
            l.kind = bom.kind;
            l.itemId = r[0].toInt();
            l.name = r[1].toString();
            l.unit = unitOf(bom.kind);
            l.perThousand = r[2].toDouble();
            l.planned = l.perThousand * boxes / 1000.0;
            l.stock = r[3].toDouble();
            lines << l;
        }
    }
    return lines;
}

QList<PlannedLine> postedPlan(data::Database& db, const ledger::Document& document) {
    const Production p = fromDocument(document);
    // A reversal's plan goes back with its materials, signed as they are.
    const int boxes = document.reverses != 0 ? -p.boxes : p.boxes;
    const auto product =
        std::find_if(document.lines.begin(), document.lines.end(),
                     [](const ledger::Line& l) { return l.kind == ItemKind::FinishedProduct; });
    if (product == document.lines.end() || product->planned.isNull()) {
        return plannedLines(db, p.productId, boxes);
    }
    QList<PlannedLine> plan;
    for (const ledger::Line& l : p.consumption) {
        if (l.planned.isNull()) {
            continue;
        }
        auto item = std::find_if(plan.begin(), plan.end(), [&](const PlannedLine& x) {
            return x.kind == l.kind && x.itemId == l.itemId;
        });
        if (item == plan.end()) {
            const ItemTable& t = itemTable(l.kind);
            const QVariantList r =
                db.rows(QString("SELECT %1, coalesce(KESZLET, 0) FROM %2 WHERE %3 = ?")
                            .arg(t.name, t.table, t.key),
                        {l.itemId})
                    .value(0);
            plan << PlannedLine{l.kind, l.itemId, r.value(0).toString(), unitOf(l.kind),
                                0,      0,        r.value(1).toDouble()};
            item = plan.end() - 1;
        }
        item->planned += l.planned.toDouble();
    }
    for (PlannedLine& item : plan) {
        item.perThousand = boxes != 0 ? item.planned * 1000.0 / boxes : 0;
    }
    // Raw materials first, as the bill of materials lists them.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const PlannedLine& a, const PlannedLine& b) { return a.kind < b.kind; });
    return plan;
}

QString proposedLot(qint32 productId, const QDate& date) {
    return "L" + date.toString("yyMMdd") + "-" + QString::number(productId);
}

QDate proposedBestBefore(data::Database& db, qint32 productId, const QDate& date) {
    if (!data::holdsLotColumns(db)) {
        return {};
    }
    const QVariant days =
        db.rows("SELECT ELTARTHATOSAG FROM Késztermék WHERE K_ID = ?", {productId})
            .value(0)
            .value(0);
    if (days.isNull() || days.toInt() <= 0) {
        return {};
    }
    return date.addDays(days.toInt());
}

bool isLotTracked(data::Database& db, ItemKind kind, qint32 itemId) {
    if (kind == ItemKind::FinishedProduct || !data::holdsLotColumns(db)) {
        return false;
    }
    const ItemTable& t = itemTable(kind);
    return db.rows(QString("SELECT SARZSOS FROM %1 WHERE %2 = ?").arg(t.table, t.key), {itemId})
               .value(0)
               .value(0)
               .toInt() != 0;
}

QList<Lot> lotsOf(data::Database& db, ItemKind kind, qint32 itemId) {
    QList<Lot> lots;
    QList<qint64> arrival;
    for (const QVariantList& r : db.rows(kLotBalances, {ledger::kindCode(kind), itemId})) {
        const double balance = r[2].toDouble();
        if (balance > kTolerance) {
            lots << Lot{r[0].toString(), QDate::fromString(r[1].toString(), Qt::ISODate), balance};
        }
    }
    // The statement gives them in the order they came in; a stable sort by
    // best-before keeps that order among equal dates.
    std::stable_sort(lots.begin(), lots.end(), [](const Lot& a, const Lot& b) {
        if (a.bestBefore.isValid() != b.bestBefore.isValid()) {
            return a.bestBefore.isValid();
        }
        return a.bestBefore.isValid() && a.bestBefore < b.bestBefore;
    });
    return lots;
}

QList<ledger::Line> proposeFromLots(data::Database& db, ItemKind kind, qint32 itemId,
                                    double quantity, const QDate& date) {
    QList<ledger::Line> lines;
    double left = quantity;
    double held = 0;
    for (const Lot& lot : lotsOf(db, kind, itemId)) {
        if (left <= kTolerance) {
            break;
        }
        if (lot.bestBefore.isValid() && lot.bestBefore < date) {
            continue;
        }
        held += lot.balance;
        ledger::Line l;
        l.kind = kind;
        l.itemId = itemId;
        l.quantity = std::min(left, lot.balance);
        l.lot = lot.mark;
        l.bestBefore = lot.bestBefore.isValid() ? QVariant(isoOrNull(lot.bestBefore)) : QVariant();
        left -= l.quantity;
        lines << l;
    }
    if (left > kTolerance) {
        const QString name = itemName(db, kind, itemId);
        throw Refused(QString("Nincs elég fel nem használt, le nem járt sarzs: %1 sarzsaiban %2 %4 "
                              "van, a gyártáshoz %3 %4 kellene.")
                          .arg(named(name), PlainText(held), PlainText(quantity), unitOf(kind)));
    }
    return lines;
}

Production propose(data::Database& db, qint32 productId, int boxes, const QDate& date) {
    Production p;
    p.productId = productId;
    p.boxes = boxes;
    p.date = date;
    p.lot = proposedLot(productId, date);
    p.bestBefore = proposedBestBefore(db, productId, date);
    for (const PlannedLine& planned : plannedLines(db, productId, boxes)) {
        ledger::Line l;
        l.kind = planned.kind;
        l.itemId = planned.itemId;
        l.quantity = planned.planned;
        if (isLotTracked(db, planned.kind, planned.itemId) && planned.planned > 0) {
            QList<ledger::Line> fromLots;
            double taken = 0;
            for (const Lot& lot : lotsOf(db, planned.kind, planned.itemId)) {
                if ((lot.bestBefore.isValid() && lot.bestBefore < date) ||
                    taken >= planned.planned - kTolerance) {
                    continue;
                }
                ledger::Line part = l;
                part.quantity = std::min(planned.planned - taken, lot.balance);
                part.lot = lot.mark;
                part.bestBefore =
                    lot.bestBefore.isValid() ? QVariant(isoOrNull(lot.bestBefore)) : QVariant();
                taken += part.quantity;
                fromLots << part;
            }
            if (planned.planned - taken > kTolerance) {
                l.quantity = planned.planned - taken;
                fromLots << l;
            }
            p.consumption << fromLots;
        } else {
            p.consumption << l;
        }
    }
    return p;
}

ledger::Document toDocument(const Production& p) {
    ledger::Document d;
    d.id = p.draftId;
    d.type = ledger::DocType::Production;
    d.date = p.date;
    d.receivedBy = p.responsible;
    d.note = p.note;
    ledger::Line product;
    product.kind = ItemKind::FinishedProduct;
    product.itemId = p.productId;
    product.quantity = p.boxes;
    product.lot = textOrNull(p.lot);
    product.bestBefore = p.bestBefore.isValid() ? QVariant(isoOrNull(p.bestBefore)) : QVariant();
    d.lines << product;
    for (ledger::Line l : p.consumption) {
        l.quantity = l.quantity == 0 ? 0.0 : -l.quantity;
        l.planned = negated(l.planned);
        d.lines << l;
    }
    return d;
}

Production fromDocument(const ledger::Document& d) {
    Production p;
    p.draftId = d.isDraft() ? d.id : 0;
    p.date = d.date;
    p.responsible = d.receivedBy;
    p.note = d.note;
    bool product = false;
    for (ledger::Line l : d.lines) {
        if (!product && l.kind == ItemKind::FinishedProduct) {
            product = true;
            p.productId = l.itemId;
            p.boxes = static_cast<int>(std::lround(std::abs(l.quantity)));
            p.lot = l.lot.toString();
            p.bestBefore = QDate::fromString(l.bestBefore.toString(), Qt::ISODate);
            continue;
        }
        l.id = 0;
        l.vatCategory = QVariant();
        l.quantity = l.quantity == 0 ? 0.0 : -l.quantity;
        l.planned = negated(l.planned);
        p.consumption << l;
    }
    return p;
}

qint32 saveDraft(data::Database& db, const Production& production) {
    if (production.productId == 0) {
        throw Refused("A gyártáshoz válasszon készterméket.");
    }
    if (production.boxes <= 0) {
        throw Refused("A gyártott dobozok száma 0-nál nagyobb egész szám legyen.");
    }
    const ledger::Document document = toDocument(production);
    if (production.draftId == 0) {
        return ledger::createDraft(db, document);
    }
    ledger::updateDraft(db, document);
    return production.draftId;
}

std::optional<Production> loadDraft(data::Database& db, qint32 draftId) {
    const std::optional<ledger::Document> d = ledger::loadDraft(db, draftId);
    if (!d || d->type != ledger::DocType::Production) {
        return std::nullopt;
    }
    return fromDocument(*d);
}

namespace {

// The batch's mark is taken by a posted, unreversed production of the
// product.
bool lotUsed(data::Database& db, qint32 productId, const QString& lot) {
    return !db.rows(
                  "SELECT b.BIZ_ID FROM Bizonylat b JOIN BizonylatTétel t ON t.BIZ_ID = "
                  "b.BIZ_ID WHERE b.TIPUS = 'GY' AND b.STORNO_BIZ_ID IS NULL AND "
                  "t.TETEL_TIPUS = 'K' AND t.TETEL_ID = ? AND t.SARZS = ? AND NOT EXISTS "
                  "(SELECT 1 FROM Bizonylat r WHERE r.STORNO_BIZ_ID = b.BIZ_ID)",
                  {productId, lot})
                .isEmpty();
}

void lockItems(data::Database& db, const QList<ledger::Line>& lines) {
    QList<QPair<int, qint32>> items;
    for (const ledger::Line& l : lines) {
        if (!items.contains(qMakePair(int(l.kind), l.itemId))) {
            items << qMakePair(int(l.kind), l.itemId);
        }
    }
    std::sort(items.begin(), items.end());
    for (const auto& [kind, id] : items) {
        const ItemTable& t = itemTable(static_cast<ItemKind>(kind));
        db.lockRow(t.table, t.key, id);
    }
}

// CONSUMPTION with PLAN on it, in the plan's order: an item's planned
// quantity on its first line, 0 on its further ones, a line of quantity 0
// for an item the run did not use; then the lines the plan did not hold.
QList<ledger::Line> withPlan(const QList<PlannedLine>& plan,
                             const QList<ledger::Line>& consumption) {
    QList<ledger::Line> lines;
    QVector<bool> taken(consumption.size(), false);
    for (const PlannedLine& item : plan) {
        bool first = true;
        for (int i = 0; i < consumption.size(); ++i) {
            const ledger::Line& l = consumption[i];
            if (taken[i] || l.kind != item.kind || l.itemId != item.itemId) {
                continue;
            }
            taken[i] = true;
            lines << l;
            lines.last().planned = first ? item.planned : 0.0;
            first = false;
        }
        if (first) {
            ledger::Line unused;
            unused.kind = item.kind;
            unused.itemId = item.itemId;
            unused.planned = item.planned;
            lines << unused;
        }
    }
    for (int i = 0; i < consumption.size(); ++i) {
        if (!taken[i]) {
            lines << consumption[i];
        }
    }
    return lines;
}

// The lots the lines take from: each in date on DATE and holding enough.
void checkLots(data::Database& db, const QList<ledger::Line>& consumption, const QDate& date) {
    QHash<QString, double> needed;
    QList<ledger::Line> firsts;
    for (const ledger::Line& l : consumption) {
        if (l.lot.isNull()) {
            if (isLotTracked(db, l.kind, l.itemId)) {
                throw Refused(QString("%1 sarzskövetett: felhasznált mennyiségét sarzsokból "
                                      "kell venni. A gyártás nem véglegesíthető.")
                                  .arg(data::capitalized(named(itemName(db, l.kind, l.itemId)))));
            }
            continue;
        }
        const QString key =
            ledger::kindCode(l.kind) + QString::number(l.itemId) + '\x1f' + l.lot.toString();
        if (!needed.contains(key)) {
            firsts << l;
        }
        needed[key] += l.quantity;
    }
    QStringList shortages;
    for (const ledger::Line& l : firsts) {
        const QString mark = l.lot.toString();
        QDate bestBefore;
        const double balance = lotBalance(db, l.kind, l.itemId, mark, &bestBefore);
        const QString key = ledger::kindCode(l.kind) + QString::number(l.itemId) + '\x1f' + mark;
        const QString name = itemName(db, l.kind, l.itemId);
        if (bestBefore.isValid() && bestBefore < date) {
            throw Refused(QString("%1 '%2' sarzsa lejárt (minőségét megőrzi: %3), nem "
                                  "használható fel. A gyártás nem véglegesíthető.")
                              .arg(data::capitalized(named(name)), mark,
                                   receiptDateText(bestBefore.toString(Qt::ISODate))));
        }
        if (balance + kTolerance < needed.value(key)) {
            shortages << QString("%1 '%2' sarzsában %3 %5 van, a gyártáshoz %4 %5 kellene.")
                             .arg(data::capitalized(named(name)), mark, PlainText(balance),
                                  PlainText(needed.value(key)), unitOf(l.kind));
        }
    }
    if (!shortages.isEmpty()) {
        throw Refused("Nincs elég a sarzsban: " + shortages.join("\r") +
                      " A gyártás nem véglegesíthető.");
    }
}

}  // namespace

ledger::Posted post(data::Database& db, qint32 draftId, const QString& recordedBy) {
    return inWrite(db, [&] {
        const std::optional<Production> p = loadDraft(db, draftId);
        if (!p) {
            throw data::rowChangedError();
        }
        if (p->boxes <= 0) {
            throw Refused("A gyártott dobozok száma 0-nál nagyobb egész szám legyen.");
        }
        if (!p->date.isValid() || p->date > QDate::currentDate()) {
            throw Refused("A gyártás dátuma nem lehet későbbi a mai napnál.");
        }
        for (const ledger::Line& l : p->consumption) {
            if (l.quantity < 0 || !std::isfinite(l.quantity)) {
                throw Refused(QString("%1 felhasznált mennyisége nem lehet negatív. A gyártás "
                                      "nem véglegesíthető.")
                                  .arg(data::capitalized(named(itemName(db, l.kind, l.itemId)))));
            }
        }
        if (p->lot.trimmed().isEmpty()) {
            throw Refused("Adja meg a gyártási tétel sarzsszámát.");
        }
        // The items held in the ledger's order (raw materials, packaging,
        // the product, each by key) before their lots and the batch's mark
        // are read, so two workstations cannot both take the last of a lot
        // or one mark.
        lockItems(db, p->consumption);
        if (!db.lockRow("Késztermék", "K_ID", p->productId)) {
            throw Refused(QString("A gyártás készterméke (azonosító: %1) időközben törlődött; a "
                                  "gyártás nem véglegesíthető.")
                              .arg(p->productId));
        }
        if (lotUsed(db, p->productId, p->lot)) {
            throw Refused(
                QString("A megadott sarzsszám ('%1') már szerepel %2 egy korábbi "
                        "gyártásánál; adjon meg másikat.")
                    .arg(p->lot, named(itemName(db, ItemKind::FinishedProduct, p->productId))));
        }
        // A line whose actual quantity is 0 used nothing: it moves no stock
        // and takes from no lot.
        Production used = *p;
        used.consumption.clear();
        for (const ledger::Line& l : p->consumption) {
            if (l.quantity != 0) {
                used.consumption << l;
            }
        }
        checkLots(db, used.consumption, p->date);
        if (!data::holdsPlanColumn(db)) {
            if (used.consumption.size() != p->consumption.size()) {
                ledger::updateDraft(db, toDocument(used));
            }
            return ledger::postDraft(db, draftId, recordedBy);
        }
        // The plan as it stands at posting stays with the lines.
        used.consumption = withPlan(plannedLines(db, p->productId, p->boxes), used.consumption);
        ledger::Document posted = toDocument(used);
        posted.lines.first().planned = p->boxes;
        return ledger::postDraft(db, draftId, recordedBy, nullptr, &posted.lines);
    });
}

ledger::Posted reverse(data::Database& db, qint32 documentId, const QString& recordedBy,
                       const QDate& date) {
    return inWrite(db, [&] {
        const std::optional<ledger::Document> d = ledger::loadDocument(db, documentId);
        if (!d || d->type != ledger::DocType::Production) {
            throw Refused("A sztornózandó gyártási bizonylat nem található.");
        }
        if (d->reverses == 0 && ledger::reversalOf(db, documentId) == 0) {
            const Production p = fromDocument(*d);
            lockItems(db, p.consumption);
            db.lockRow("Késztermék", "K_ID", p.productId);
            const double lotLeft =
                p.lot.isEmpty() ? p.boxes
                                : lotBalance(db, ItemKind::FinishedProduct, p.productId, p.lot);
            const double stock =
                db.rows("SELECT coalesce(KESZLET, 0) FROM Késztermék WHERE K_ID = ?", {p.productId})
                    .value(0)
                    .value(0)
                    .toDouble();
            const double left = std::min(lotLeft, stock);
            if (left + kTolerance < p.boxes) {
                throw Refused(
                    QString("%1 %2 gyártás nem sztornózható: a '%3' sarzs %4 dobozából "
                            "már csak %5 van készleten, a többit felhasználták.")
                        .arg(data::capitalized(data::article(d->number)), d->number, p.lot)
                        .arg(p.boxes)
                        .arg(PlainText(std::max(0.0, left))));
            }
        }
        return ledger::reverse(db, documentId, recordedBy, date);
    });
}

}  // namespace zendor::app::production
