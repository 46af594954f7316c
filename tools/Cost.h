#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "app/BatchCost.h"
#include "tools/Csv.h"

namespace zendor::tools {

using CostLine = app::cost::CostLine;
using ProductCost = app::cost::ProductCost;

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
