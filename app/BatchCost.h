#pragma once

// What a batch's materials cost. Two figures stand side by side: the bill
// of materials' theoretical cost of 1000 boxes (each raw material at its
// lowest supplier price, as `zendor-db cost` prints it) and a posted
// production's actual cost (each raw material consumed at its moving
// average purchase price when the production was posted).
//
// The moving average follows the ledger's moves in the order they were
// posted: a receipt line makes it (stock x average + quantity x price) /
// (stock + quantity), or the receipt's own price where the stock before it
// was zero or less (or held no known price, as an opening balance has
// none); a reversed receipt leaves at its own price; every other move
// leaves at the average, which stays. Packaging is priced by no supplier,
// so both figures are of the raw materials alone and compare.
//
// Widget-free; engine failures pass as data::DbError.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "app/Ledger.h"

namespace zendor::data {
class Database;
}

namespace zendor::app::cost {

// One component of a product's bill of materials, priced where it can be.
struct CostLine {
    bool packaging = false;
    bool itemMissing = false;  // the row names an item that is not in the file
    QVariant componentId;      // Null when the row names none
    QString component;
    QVariant quantity;  // per 1000 boxes; Null when the row holds none
    QString unit;
    QVariant price;  // the lowest price of the raw material; Null when it has none
    QString supplier;
    // Prices of the raw material whose supplier is not in the file, which
    // price nothing, and the lowest key they name.
    int unknownSuppliers = 0;
    QVariant unknownSupplier;
    QVariant lineCost;  // quantity x price; Null when either is missing
};

struct ProductCost {
    qlonglong id = 0;
    QString name;
    QList<CostLine> lines;  // raw materials first, then packaging
    double total = 0;       // of the raw-material lines that have a cost
    int missing = 0;        // raw-material lines without a cost: the total is incomplete
};

// The statements productCosts runs for one product: its raw materials with
// their lowest prices (its K_ID twice), its packaging (its K_ID).
QString rawMaterialCostSql();
QString packagingCostSql();

// The raw-material cost of 1000 boxes of every product in key order, or of
// PRODUCT alone (none when it is not there), in the caller's transaction.
QList<ProductCost> productCosts(data::Database& db, std::optional<qlonglong> product);

// The theoretical cost of 1000 boxes of the product; nullopt when the
// product is not there or a raw-material line has no cost (no price, no
// quantity, an item gone).
std::optional<double> theoreticalCostPerThousand(data::Database& db, qint32 productId);

// A posted production's raw materials at their averages.
struct BatchCost {
    qint32 documentId = 0;
    qint32 reverses = 0;  // the production a reversal undoes, at that one's cost
    double boxes = 0;     // signed: a reversal takes boxes out
    double cost = 0;      // Ft, of the raw materials consumed
    // False when a raw material consumed had no average yet (never received
    // with a price): the cost is then unknown.
    bool complete = true;

    std::optional<double> perThousand() const;
};

// Every stock move in the order it was posted, with its line's price and
// its document's type: what the averages are replayed from.
QString movesSql();

// The moving averages replayed over the whole ledger in one read.
class MovingAverages {
  public:
    explicit MovingAverages(data::Database& db);

    // The item's average as the ledger stands; nullopt when it has none.
    std::optional<double> average(ledger::ItemKind kind, qint32 itemId) const;
    // Every posted production ("GY"), reversals included, by BIZ_ID.
    const QHash<qint32, BatchCost>& batches() const { return m_batches; }
    // The production's cost; nullopt for a document that is no posted production.
    std::optional<BatchCost> batch(qint32 documentId) const;

  private:
    struct Average {
        double stock = 0;
        std::optional<double> price;
    };
    QHash<QPair<int, qint32>, Average> m_items;
    QHash<qint32, BatchCost> m_batches;
};

// The posted production's raw-material cost of 1000 boxes; nullopt when it
// is no posted production, has no boxes, or a raw material it consumed had
// no average.
std::optional<double> batchCostPerThousand(data::Database& db, qint32 documentId);

}  // namespace zendor::app::cost
