#include "app/Production.h"

#include <QHash>
#include <QSet>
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

// Slack for comparing sums of doubles: 0.1 + 0.2 gives slightly more than 0.3, and without it a
// lot holding exactly 0.3 would be refused for those two lines.
constexpr double kTolerance = 1e-9;

struct ItemTable {
    const char* table;
    const char* key;
    const char* name;
};

// Indexed by the numeric value of the kind, so the rows must stay in the order of ItemKind. The
// names go into the SQL text as they are, while ids and lot marks are bound as parameters.
const ItemTable& itemTable(ItemKind kind) {
    static const ItemTable tables[] = {
        {"Alapanyag", "A_ID", "NEV"},
        {"Csomagoló", "CS_ID", "DESCRIPTION"},
        {"Késztermék", "K_ID", "NEV"},
    };
    return tables[static_cast<int>(kind)];
}

// value(0) on an empty list gives a default value, so an item whose row is gone yields an empty
// name instead of a failure.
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

// The balance (sum of its moves) of the item's lot MARK, and its best-before.
double lotBalance(data::Database& db, ItemKind kind, qint32 itemId, const QString& mark,
                  QDate* bestBefore = nullptr) {
    // Without a GROUP BY the aggregates return one row even when no move matches: the balance is
    // then 0 and the date Null, which reads as an invalid QDate.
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

using ItemKey = QPair<int, qint32>;

// The kind is part of the key because ids are counted per table: raw material 5 and packaging 5
// are different items.
ItemKey keyOf(ItemKind kind, qint32 itemId) {
    return ItemKey(static_cast<int>(kind), itemId);
}

// Within the engines' limit on a statement's parameters.
constexpr int kKeysPerStatement = 500;

// The distinct ids of KIND among ITEMS, in their order.
QVariantList idsOf(const QList<ItemKey>& items, ItemKind kind) {
    QVariantList ids;
    QSet<qint32> seen;
    for (const ItemKey& item : items) {
        if (item.first == static_cast<int>(kind) && !seen.contains(item.second)) {
            seen.insert(item.second);
            ids << item.second;
        }
    }
    return ids;
}

// Runs the statement SQL gives for a kind's table and the place of a list
// of keys, for every kind of ITEMS, a part of its ids at a time: the kind's
// code (when WITHCODE) and the ids are its parameters; ROW gets each row
// with the kind.
template <typename Sql, typename Row>
void forItems(data::Database& db, const QList<ItemKey>& items, const Sql& sql, bool withCode,
              const Row& row) {
    // The three values of ItemKind, in the order of the itemTable rows.
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<ItemKind>(k);
        const QVariantList ids = idsOf(items, kind);
        // 1201 ids run as three statements of 500, 500 and 201 keys. A kind without ids runs none,
        // so an empty IN list is never sent. Rows are ordered only within one statement, so a
        // caller may rely on the order of one item's rows but not on the order across items.
        for (int at = 0; at < ids.size(); at += kKeysPerStatement) {
            const QVariantList part = ids.mid(at, kKeysPerStatement);
            // The code is bound first, so a statement that uses it must have its placeholder
            // before the list of keys.
            const QVariantList params =
                withCode ? QVariantList{ledger::kindCode(kind)} + part : part;
            for (const QVariantList& r :
                 db.rows(sql(itemTable(kind), QStringList(part.size(), "?").join(", ")), params)) {
                row(kind, r);
            }
        }
    }
}

// The names of ITEMS, read once.
QHash<ItemKey, QString> itemNames(data::Database& db, const QList<ItemKey>& items) {
    QHash<ItemKey, QString> names;
    forItems(
        db, items,
        [](const ItemTable& t, const QString& keys) {
            return QString("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                .arg(t.key, t.name, t.table, keys);
        },
        false,
        [&](ItemKind kind, const QVariantList& r) {
            names.insert(keyOf(kind, r[0].toInt()), r[1].toString());
        });
    return names;
}

// Those of ITEMS whose use is taken from lots.
QSet<ItemKey> lotTracked(data::Database& db, const QList<ItemKey>& items) {
    QSet<ItemKey> tracked;
    // The flag column is read only where the database holds the lot columns; elsewhere no item
    // counts as tracked, and production works without lots.
    if (items.isEmpty() || !data::holdsLotColumns(db)) {
        return tracked;
    }
    // A finished product is never taken from lots.
    QList<ItemKey> materials;
    for (const ItemKey& item : items) {
        if (item.first != static_cast<int>(ItemKind::FinishedProduct)) {
            materials << item;
        }
    }
    forItems(
        db, materials,
        [](const ItemTable& t, const QString& keys) {
            return QString("SELECT %1 FROM %2 WHERE %1 IN (%3) AND SARZSOS <> 0")
                .arg(t.key, t.table, keys);
        },
        false,
        [&](ItemKind kind, const QVariantList& r) { tracked.insert(keyOf(kind, r[0].toInt())); });
    return tracked;
}

// Every lot of ITEMS with its balance (any, below zero too) and
// best-before, each item's in the order they came in.
QHash<ItemKey, QList<Lot>> lotsOfItems(data::Database& db, const QList<ItemKey>& items) {
    QHash<ItemKey, QList<Lot>> lots;
    forItems(
        db, items,
        [](const ItemTable&, const QString& keys) {
            // A lot has no row of its own: it is the group of moves whose document lines carry the
            // same mark for the item. Its first move (the lowest KM_ID) sets its place, and the
            // earliest date among its lines counts as its best-before.
            return QString(
                       "SELECT m.TETEL_ID, t.SARZS, min(t.LEJARAT), coalesce(sum(m.MENNYISEG), 0) "
                       "FROM Készletmozgás m JOIN BizonylatTétel t ON t.BT_ID = m.BT_ID WHERE "
                       "m.TETEL_TIPUS = ? AND m.TETEL_ID IN (%1) AND t.SARZS IS NOT NULL GROUP BY "
                       "m.TETEL_ID, t.SARZS ORDER BY min(m.KM_ID)")
                .arg(keys);
        },
        true,
        [&](ItemKind kind, const QVariantList& r) {
            lots[keyOf(kind, r[0].toInt())] << Lot{
                r[1].toString(), QDate::fromString(r[2].toString(), Qt::ISODate), r[3].toDouble()};
        });
    return lots;
}

// LOTS (in the order they came in) that hold anything, first expiry first;
// a stable sort keeps the order they came in among equal dates.
QList<Lot> inUseOrder(const QList<Lot>& lots) {
    QList<Lot> held;
    for (const Lot& lot : lots) {
        // Leaves out used-up and overdrawn lots, and those left with a mere rounding remainder.
        if (lot.balance > kTolerance) {
            held << lot;
        }
    }
    std::stable_sort(held.begin(), held.end(), [](const Lot& a, const Lot& b) {
        // Dated lots come before undated ones. With A undated, B expiring on 10 May and C on 2
        // May, the order is C, B, A. Two undated lots compare as equal, as the sort needs.
        if (a.bestBefore.isValid() != b.bestBefore.isValid()) {
            return a.bestBefore.isValid();
        }
        return a.bestBefore.isValid() && a.bestBefore < b.bestBefore;
    });
    return held;
}

// The plan with the opposite sign, Null kept, never a negative zero.
QVariant negated(const QVariant& planned) {
    if (planned.isNull()) {
        return planned;
    }
    // Negating 0.0 would give -0.0, which can show up as "-0" when written out.
    return planned.toDouble() == 0 ? 0.0 : -planned.toDouble();
}

QString isoOrNull(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// An empty mark goes into the document as Null, and fromDocument reads it back as an empty text.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

// The bill of materials gives quantities per thousand boxes: 2.5 per thousand for 400 boxes plans
// 2.5 * 400 / 1000 = 1. Raw materials come first, then packaging, each in the order of its rows in
// the bill. The stock is the present one and is only reported here, not checked.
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

// The plan of a posted run as it was stored at posting, so later changes to the bill of materials
// do not alter it. Names and stock are still read as they are now.
QList<PlannedLine> postedPlan(data::Database& db, const ledger::Document& document) {
    const Production p = fromDocument(document);
    // A reversal's plan goes back with its materials, signed as they are.
    const int boxes = document.reverses != 0 ? -p.boxes : p.boxes;
    // The planned value on the product's line tells whether the document stores a plan: post
    // writes the number of boxes there. Where it is Null, the plan is worked out from today's bill
    // of materials.
    const auto product =
        std::find_if(document.lines.begin(), document.lines.end(),
                     [](const ledger::Line& l) { return l.kind == ItemKind::FinishedProduct; });
    if (product == document.lines.end() || product->planned.isNull()) {
        return plannedLines(db, p.productId, boxes);
    }
    QList<PlannedLine> plan;
    for (const ledger::Line& l : p.consumption) {
        // No planned value means that the item was used outside the plan; withPlan leaves such
        // lines without one.
        if (l.planned.isNull()) {
            continue;
        }
        // Lines of one item taken from several lots fold into one plan line. Only the first
        // carries the planned quantity and the others 0, so the sum gives the plan once.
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
            // Appending may have moved the list's storage, so the iterator is taken anew.
            item = plan.end() - 1;
        }
        item->planned += l.planned.toDouble();
    }
    for (PlannedLine& item : plan) {
        // Worked back from the total: 1 planned for 400 boxes gives 2.5 per thousand. In a
        // reversal both the plan and the boxes are negative, so the rate stays positive.
        item.perThousand = boxes != 0 ? item.planned * 1000.0 / boxes : 0;
    }
    // Raw materials first, as the bill of materials lists them.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const PlannedLine& a, const PlannedLine& b) { return a.kind < b.kind; });
    return plan;
}

// Product 42 on 5 March 2024 gets "L240305-42". A second batch of the product on the same day is
// offered the same mark, which post refuses while the first stands unreversed, so the user has to
// alter it.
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
    // A shelf life that is Null, 0 or negative means none is set: the invalid date returned leaves
    // the batch without a best-before.
    if (days.isNull() || days.toInt() <= 0) {
        return {};
    }
    return date.addDays(days.toInt());
}

// The answer for a single item, by the same rules as lotTracked gives for a list: finished
// products never, and nothing where the lot columns are missing. A missing item row reads as 0, so
// not tracked.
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

// Gives only lots with a positive balance, first expiry first. Expired ones are still among them;
// the callers here compare the date themselves.
QList<Lot> lotsOf(data::Database& db, ItemKind kind, qint32 itemId) {
    return inUseOrder(lotsOfItems(db, {keyOf(kind, itemId)}).value(keyOf(kind, itemId)));
}

// Splits a quantity over the item's lots, first expiry first: 10 from lots holding 4 and 8 becomes
// lines of 4 and 6. Unlike propose, it refuses when the lots do not cover the quantity. A quantity
// of 0 or less gives no lines.
QList<ledger::Line> proposeFromLots(data::Database& db, ItemKind kind, qint32 itemId,
                                    double quantity, const QDate& date) {
    QList<ledger::Line> lines;
    double left = quantity;
    double held = 0;
    for (const Lot& lot : lotsOf(db, kind, itemId)) {
        if (left <= kTolerance) {
            break;
        }
        // A lot may still be used on its best-before day itself, the same rule as in checkLots.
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
    // Something is left only after the loop has gone through every lot, so held is then the full
    // amount in date and the message can state it.
    if (left > kTolerance) {
        const QString name = itemName(db, kind, itemId);
        throw Refused(QString("Nincs elég fel nem használt, le nem járt sarzs: %1 sarzsaiban %2 %4 "
                              "van, a gyártáshoz %3 %4 kellene.")
                          .arg(named(name), PlainText(held), PlainText(quantity), unitOf(kind)));
    }
    return lines;
}

// Fills a new run with the planned quantities, split over lots where the item is tracked. Nothing
// is stored or locked, so the lots may have changed by the time of posting, and post checks them
// again.
Production propose(data::Database& db, qint32 productId, int boxes, const QDate& date) {
    Production p;
    p.productId = productId;
    p.boxes = boxes;
    p.date = date;
    p.lot = proposedLot(productId, date);
    p.bestBefore = proposedBestBefore(db, productId, date);
    const QList<PlannedLine> plan = plannedLines(db, productId, boxes);
    QList<ItemKey> items;
    for (const PlannedLine& planned : plan) {
        items << keyOf(planned.kind, planned.itemId);
    }
    const QSet<ItemKey> tracked = lotTracked(db, items);
    QList<ItemKey> trackedItems;
    for (const ItemKey& item : items) {
        if (tracked.contains(item)) {
            trackedItems << item;
        }
    }
    // Tracking flags and lots are read for the whole plan at once, not with a query for each line.
    const QHash<ItemKey, QList<Lot>> lots = lotsOfItems(db, trackedItems);
    for (const PlannedLine& planned : plan) {
        ledger::Line l;
        l.kind = planned.kind;
        l.itemId = planned.itemId;
        l.quantity = planned.planned;
        const ItemKey item = keyOf(planned.kind, planned.itemId);
        // Untracked items, and tracked ones with nothing planned, keep a single line without a
        // lot.
        if (tracked.contains(item) && planned.planned > 0) {
            QList<ledger::Line> fromLots;
            double taken = 0;
            for (const Lot& lot : inUseOrder(lots.value(item))) {
                // Passes over expired lots, and over the remaining ones once the plan is covered.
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
            // What the lots cannot cover stays as a line without a lot: 10 planned with lots of 4
            // and 3 gives lines of 4, 3 and an unmarked 3. The run can still be shown and saved,
            // but checkLots refuses the unmarked line at posting until it is given a lot or set to
            // 0.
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

// The product's line goes first, which post relies on when it writes the plan to lines.first().
// Boxes made are positive and materials used negative, as the stock moves.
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
        // Only the first finished product is the one made; a further one counts as consumption.
        if (!product && l.kind == ItemKind::FinishedProduct) {
            product = true;
            p.productId = l.itemId;
            // Rounded instead of cut off, so a stored 99.9999999 reads as 100 boxes.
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

// Creates the draft when draftId is 0, otherwise updates it, and returns its id either way. Only
// the product and the number of boxes are checked here; date, batch mark and lots wait until post,
// so an unfinished run can be saved.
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
    // A draft of another document type is treated like a missing one, so its lines are never read
    // as a production.
    if (!d || d->type != ledger::DocType::Production) {
        return std::nullopt;
    }
    return fromDocument(*d);
}

namespace {

// The batch's mark is taken by a posted, unreversed production of the
// product.
bool lotUsed(data::Database& db, qint32 productId, const QString& lot) {
    // Reversals are left out by their own STORNO_BIZ_ID and reversed runs by the NOT EXISTS, so a
    // mark is free again once its batch has been reversed. Another product may carry the same
    // mark.
    return !db.rows(
                  "SELECT b.BIZ_ID FROM Bizonylat b JOIN BizonylatTétel t ON t.BIZ_ID = "
                  "b.BIZ_ID WHERE b.TIPUS = 'GY' AND b.STORNO_BIZ_ID IS NULL AND "
                  "t.TETEL_TIPUS = 'K' AND t.TETEL_ID = ? AND t.SARZS = ? AND NOT EXISTS "
                  "(SELECT 1 FROM Bizonylat r WHERE r.STORNO_BIZ_ID = b.BIZ_ID)",
                  {productId, lot})
                .isEmpty();
}

// The items of LINES held, a kind at a time, each kind's in key order.
void lockItems(data::Database& db, const QList<ledger::Line>& lines) {
    for (int k = 0; k < 3; ++k) {
        QList<qint32> ids;
        for (const ledger::Line& l : lines) {
            if (static_cast<int>(l.kind) == k && !ids.contains(l.itemId)) {
                ids << l.itemId;
            }
        }
        // Rows are locked in a fixed order, so two runs sharing materials wait for each other
        // instead of each holding a row the other needs.
        std::sort(ids.begin(), ids.end());
        QVariantList keys;
        for (const qint32 id : ids) {
            keys << id;
        }
        if (!keys.isEmpty()) {
            const ItemTable& t = itemTable(static_cast<ItemKind>(k));
            db.lockRows(t.table, t.key, keys);
        }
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
            // Each consumption line is handed out once. If the plan lists an item twice, the first
            // entry takes its lines and the second gets a line of quantity 0 with its own plan, so
            // the planned sum stays right.
            if (taken[i] || l.kind != item.kind || l.itemId != item.itemId) {
                continue;
            }
            taken[i] = true;
            lines << l;
            // With 10 planned and lots giving 4 and 6, the lines carry 10 and 0; postedPlan adds
            // them up to 10 again.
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
    QList<ItemKey> unmarked;
    for (const ledger::Line& l : consumption) {
        if (l.lot.isNull()) {
            unmarked << keyOf(l.kind, l.itemId);
        }
    }
    // Only lines without a mark need the tracking flag. A marked line is checked against its lot
    // whether or not the item is tracked.
    const QSet<ItemKey> tracked = lotTracked(db, unmarked);
    QHash<QString, double> needed;
    QList<ledger::Line> firsts;
    QList<ItemKey> lotItems;
    for (const ledger::Line& l : consumption) {
        if (l.lot.isNull()) {
            if (tracked.contains(keyOf(l.kind, l.itemId))) {
                throw Refused(QString("%1 sarzskövetett: felhasznált mennyiségét sarzsokból "
                                      "kell venni. A gyártás nem véglegesíthető.")
                                  .arg(data::capitalized(named(itemName(db, l.kind, l.itemId)))));
            }
            continue;
        }
        // The separator keeps item 1 with lot "23" apart from item 12 with lot "3", which would
        // otherwise give the same key.
        const QString key =
            ledger::kindCode(l.kind) + QString::number(l.itemId) + '\x1f' + l.lot.toString();
        if (!needed.contains(key)) {
            firsts << l;
            lotItems << keyOf(l.kind, l.itemId);
        }
        // Lines from one lot are added up before the check: 60 and 50 from a lot of 100 would each
        // fit alone, but together they need 110.
        needed[key] += l.quantity;
    }
    if (firsts.isEmpty()) {
        return;
    }
    const QHash<ItemKey, QList<Lot>> lots = lotsOfItems(db, lotItems);
    const QHash<ItemKey, QString> names = itemNames(db, lotItems);
    QStringList shortages;
    for (const ledger::Line& l : firsts) {
        const QString mark = l.lot.toString();
        // A mark with no moves for the item keeps this balance of 0 and so is reported as a
        // shortage.
        Lot lot{mark, QDate(), 0};
        for (const Lot& stored : lots.value(keyOf(l.kind, l.itemId))) {
            if (stored.mark == mark) {
                lot = stored;
                break;
            }
        }
        const QString key = ledger::kindCode(l.kind) + QString::number(l.itemId) + '\x1f' + mark;
        const QString name = names.value(keyOf(l.kind, l.itemId));
        // An expired lot stops the check at once, while shortages are gathered so that the user
        // sees them in one message.
        if (lot.bestBefore.isValid() && lot.bestBefore < date) {
            throw Refused(QString("%1 '%2' sarzsa lejárt (minőségét megőrzi: %3), nem "
                                  "használható fel. A gyártás nem véglegesíthető.")
                              .arg(data::capitalized(named(name)), mark,
                                   receiptDateText(lot.bestBefore.toString(Qt::ISODate))));
        }
        if (lot.balance + kTolerance < needed.value(key)) {
            shortages << QString("%1 '%2' sarzsában %3 %5 van, a gyártáshoz %4 %5 kellene.")
                             .arg(data::capitalized(named(name)), mark, PlainText(lot.balance),
                                  PlainText(needed.value(key)), unitOf(l.kind));
        }
    }
    if (!shortages.isEmpty()) {
        throw Refused("Nincs elég a sarzsban: " + shortages.join("\r") +
                      " A gyártás nem véglegesíthető.");
    }
}

}  // namespace

// Posts a draft in one write: the run is read again from the database, checked, its items locked,
// then its mark and lots checked and the lines handed to the ledger. The checks on lots and mark
// must stay after the locks, or another workstation could change what they have read.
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
            // NaN is not less than 0, so it needs the test for a finite number.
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
        // Locking also shows whether the product still exists: false means that its row is gone.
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
        // Dropped before checkLots, which would otherwise refuse a tracked item's unmarked line
        // even though nothing of it was used.
        used.consumption.clear();
        for (const ledger::Line& l : p->consumption) {
            if (l.quantity != 0) {
                used.consumption << l;
            }
        }
        checkLots(db, used.consumption, p->date);
        if (!data::holdsPlanColumn(db)) {
            // With nowhere to store a plan, the draft itself is posted, so it is rewritten first
            // if lines of quantity 0 were dropped.
            if (used.consumption.size() != p->consumption.size()) {
                ledger::updateDraft(db, toDocument(used));
            }
            return ledger::postDraft(db, draftId, recordedBy);
        }
        // The plan as it stands at posting stays with the lines.
        used.consumption = withPlan(plannedLines(db, p->productId, p->boxes), used.consumption);
        // withPlan puts items that were planned but not used back as lines of quantity 0, so the
        // stored plan is complete. These lines are passed to postDraft directly, without updating
        // the draft first.
        ledger::Document posted = toDocument(used);
        // Marks the document as holding its plan, which postedPlan looks for on this line.
        posted.lines.first().planned = p->boxes;
        return ledger::postDraft(db, draftId, recordedBy, nullptr, &posted.lines);
    });
}

// Takes a posted run back, but only while the full number of boxes is still in stock; otherwise
// the reversal would remove boxes that have already gone.
ledger::Posted reverse(data::Database& db, qint32 documentId, const QString& recordedBy,
                       const QDate& date) {
    return inWrite(db, [&] {
        const std::optional<ledger::Document> d = ledger::loadDocument(db, documentId);
        if (!d || d->type != ledger::DocType::Production) {
            throw Refused("A sztornózandó gyártási bizonylat nem található.");
        }
        // A reversal, or a run already reversed, skips the stock check and goes straight to
        // ledger::reverse, so the user is not told of missing boxes for it.
        if (d->reverses == 0 && ledger::reversalOf(db, documentId) == 0) {
            const Production p = fromDocument(*d);
            // The same order as in post, materials before the product, so the two cannot block
            // each other.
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
            // Both must cover the batch. Moves on lines without the mark do not lower the lot's
            // balance: with 100 left by the lot but 80 in stock, a run of 100 boxes is refused.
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
