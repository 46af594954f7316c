#include "app/BatchCost.h"

#include <cmath>

#include "data/Database.h"
#include "data/Recordset.h"

namespace zendor::app::cost {

namespace {

// Quantities are doubles: a stock that misses zero by a few units in the
// last place is none.
constexpr double kTolerance = 1e-9;

}  // namespace

QString rawMaterialCostSql() {
    // The product's raw materials' prices are read once, not once for each
    // figure of each line: the prices table has no index on A_ID.
    return "WITH Arak AS MATERIALIZED (SELECT p.A_ID, p.AR, p.B_ID, b.B_NEV, b.B_ID IS NULL AS "
           "NINCS FROM AlapanyagÁrak p LEFT JOIN Beszállítók b ON b.B_ID = p.B_ID WHERE p.AR IS "
           "NOT NULL AND p.A_ID IN (SELECT A_ID FROM KésztermékAlapanyag WHERE K_ID = ?)) "
           "SELECT x.A_ID, a.NEV, x.MENNYISEG, e.EGYSEG, a.A_ID IS NULL, "
           "(SELECT r.AR FROM Arak r WHERE r.A_ID = x.A_ID AND NOT r.NINCS "
           " ORDER BY r.AR, r.B_ID LIMIT 1), "
           "(SELECT r.B_NEV FROM Arak r WHERE r.A_ID = x.A_ID AND NOT r.NINCS "
           " ORDER BY r.AR, r.B_ID LIMIT 1), "
           "(SELECT count(*) FROM Arak r WHERE r.A_ID = x.A_ID AND r.NINCS), "
           "(SELECT min(r.B_ID) FROM Arak r WHERE r.A_ID = x.A_ID AND r.NINCS) "
           "FROM KésztermékAlapanyag x LEFT JOIN Alapanyag a ON a.A_ID = x.A_ID "
           "LEFT JOIN Alapegységek e ON e.E_ID = a.EGYSEG WHERE x.K_ID = ? ORDER BY x.KA_ID";
}

QString packagingCostSql() {
    return "SELECT x.CS_ID, c.DESCRIPTION, x.MENNYISEG, e.EGYSEG, c.CS_ID IS NULL FROM "
           "KésztermékCsomagoló x LEFT JOIN Csomagoló c ON c.CS_ID = x.CS_ID "
           "LEFT JOIN Alapegységek e ON e.E_ID = c.EGYSEG WHERE x.K_ID = ? "
           "ORDER BY x.KCS_ID";
}

QList<ProductCost> productCosts(data::Database& db, std::optional<qlonglong> product) {
    const QList<QVariantList> products =
        product ? db.rows("SELECT K_ID, NEV FROM Késztermék WHERE K_ID = ?", {*product})
                : db.rows("SELECT K_ID, NEV FROM Késztermék ORDER BY K_ID");
    QList<ProductCost> costs;
    for (const QVariantList& p : products) {
        ProductCost cost;
        cost.id = p.value(0).toLongLong();
        cost.name = p.value(1).toString();
        // The lowest price of each raw material, the supplier with the lowest
        // key among those who ask it. A price left behind by a deleted
        // supplier prices nothing; it is counted, and the lowest such
        // supplier key named, for a line that has no other price.
        const QList<QVariantList> raw = db.rows(rawMaterialCostSql(), {cost.id, cost.id});
        for (const QVariantList& r : raw) {
            CostLine line;
            line.componentId = r.value(0);
            line.component = r.value(1).toString();
            line.quantity = r.value(2);
            line.unit = r.value(3).toString();
            line.itemMissing = r.value(4).toBool();
            // A price left behind by a deleted raw material prices nothing.
            if (!line.itemMissing) {
                line.price = r.value(5);
                line.supplier = r.value(6).toString();
                line.unknownSuppliers = r.value(7).toInt();
                line.unknownSupplier = r.value(8);
            }
            if (!line.itemMissing && !line.quantity.isNull() && !line.price.isNull()) {
                line.lineCost = line.quantity.toDouble() * line.price.toDouble();
                cost.total += line.lineCost.toDouble();
            } else {
                ++cost.missing;
            }
            cost.lines << line;
        }
        const QList<QVariantList> packaging = db.rows(packagingCostSql(), {cost.id});
        for (const QVariantList& r : packaging) {
            CostLine line;
            line.packaging = true;
            line.componentId = r.value(0);
            line.component = r.value(1).toString();
            line.quantity = r.value(2);
            line.unit = r.value(3).toString();
            line.itemMissing = r.value(4).toBool();
            cost.lines << line;
        }
        costs << cost;
    }
    return costs;
}

std::optional<double> theoreticalCostPerThousand(data::Database& db, qint32 productId) {
    const QList<ProductCost> costs = productCosts(db, productId);
    if (costs.isEmpty() || costs.first().missing > 0) {
        return std::nullopt;
    }
    return costs.first().total;
}

std::optional<double> BatchCost::perThousand() const {
    if (!complete || std::abs(boxes) < kTolerance) {
        return std::nullopt;
    }
    return cost * 1000 / boxes;
}

QString movesSql() {
    return "SELECT m.BIZ_ID, m.TETEL_TIPUS, m.TETEL_ID, m.MENNYISEG, t.EGYSEGAR, b.TIPUS, "
           "b.STORNO_BIZ_ID FROM Készletmozgás m JOIN BizonylatTétel t ON t.BT_ID = m.BT_ID "
           "JOIN Bizonylat b ON b.BIZ_ID = m.BIZ_ID ORDER BY m.KM_ID";
}

MovingAverages::MovingAverages(data::Database& db) {
    const QString receipt = ledger::typeCode(ledger::DocType::Receipt);
    const QString production = ledger::typeCode(ledger::DocType::Production);
    const QString raw = ledger::kindCode(ledger::ItemKind::RawMaterial);
    const QString product = ledger::kindCode(ledger::ItemKind::FinishedProduct);
    // Every move in the order it was posted, with its line's price.
    const std::unique_ptr<data::Recordset> rs = db.openRecordset(movesSql());
    if (rs->recordCount() <= 0) {
        return;
    }
    rs->moveLast();
    rs->moveFirst();
    const QVector<QStringList> moves = rs->getRowTexts(
        rs->recordCount(), [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); });
    for (const QStringList& m : moves) {
        const qint32 documentId = m[0].toInt();
        const QString& kind = m[1];
        const ledger::ItemKind itemKind =
            ledger::kindOfCode(kind).value_or(ledger::ItemKind::RawMaterial);
        const qint32 itemId = m[2].toInt();
        const double quantity = m[3].toDouble();
        const QString& type = m[5];
        if (type == production) {
            BatchCost& batch = m_batches[documentId];
            batch.documentId = documentId;
            batch.reverses = m[6].toInt();
            if (kind == product) {
                batch.boxes += quantity;
                continue;
            }
        }
        Average& item = m_items[qMakePair(static_cast<int>(itemKind), itemId)];
        if (type == production && kind == raw) {
            BatchCost& batch = m_batches[documentId];
            if (item.price) {
                batch.cost -= quantity * *item.price;
            } else {
                batch.complete = false;
            }
        }
        const double before = item.stock;
        item.stock += quantity;
        if (type != receipt || m[4].isEmpty()) {
            continue;  // leaves or comes at the average
        }
        const double price = m[4].toDouble();
        if (quantity > 0 && (before <= kTolerance || !item.price)) {
            item.price = price;
        } else if (item.stock > kTolerance) {
            // A receipt adds at its price; a reversed one leaves at it.
            item.price = (before * *item.price + quantity * price) / item.stock;
        }
    }
    // A reversal gives back what its production took, at what it cost then.
    for (BatchCost& b : m_batches) {
        const auto original = m_batches.constFind(b.reverses);
        if (b.reverses != 0 && original != m_batches.constEnd()) {
            b.cost = -original->cost;
            b.complete = original->complete;
        }
    }
}

std::optional<double> MovingAverages::average(ledger::ItemKind kind, qint32 itemId) const {
    const auto it = m_items.constFind(qMakePair(static_cast<int>(kind), itemId));
    return it == m_items.constEnd() ? std::nullopt : it->price;
}

std::optional<BatchCost> MovingAverages::batch(qint32 documentId) const {
    const auto it = m_batches.constFind(documentId);
    if (it == m_batches.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<double> batchCostPerThousand(data::Database& db, qint32 documentId) {
    const std::optional<BatchCost> batch = MovingAverages(db).batch(documentId);
    return batch ? batch->perThousand() : std::nullopt;
}

}  // namespace zendor::app::cost
