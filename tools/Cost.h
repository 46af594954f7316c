#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "tools/Csv.h"

namespace zendor::tools {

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

// The components, of all products, whose item is not in the file (deleted
// by another program with foreign keys off): the costs are incomplete and
// zendor-db cost ends with exit code 1.
int missingItems(const QList<ProductCost>& costs);

// The raw-material lines, of all products, left without a price because
// their only prices name a supplier that is not in the file (deleted
// without its prices): the costs are incomplete and zendor-db cost ends
// with exit code 1.
int unpricedByUnknownSuppliers(const QList<ProductCost>& costs);

// The raw-material cost of 1000 boxes of every product (or of one), from a
// read-only connection. Throws ToolError (also for a product that does not
// exist).
QList<ProductCost> productCosts(const QString& path, std::optional<qlonglong> product);

// Readable lines, each naming product, component, quantity, unit, price,
// supplier and line cost.
QString costText(const QList<ProductCost>& costs, const NumberStyle& style);
QByteArray costCsv(const QList<ProductCost>& costs, const NumberStyle& style);

}  // namespace zendor::tools
