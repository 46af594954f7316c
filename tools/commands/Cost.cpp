// zendor-db cost: what the raw materials of 1000 boxes cost.

#include "tools/Cost.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runCost(const Arguments& given) {
    const std::optional<qlonglong> product = productOption(given);
    const NumberStyle style = numberStyle(given);
    const QList<ProductCost> costs = productCosts(given.at(0), product);
    writeOut(given.flag("--csv") ? costCsv(costs, style) : costText(costs, style).toUtf8(), {});
    const int missing = missingItems(costs);
    if (missing > 0) {
        print(stderr, "Hiba: " + QString::number(missing) +
                          " összetevő nem létező tételre hivatkozik, a költség hiányos. "
                          "Ellenőrzés: zendor-db check " +
                          shown(given.at(0)));
    }
    const int unpriced = unpricedByUnknownSuppliers(costs);
    if (unpriced > 0) {
        print(stderr, "Hiba: " + QString::number(unpriced) +
                          " alapanyagnak csak nem létező beszállítónál van ára, a költség "
                          "hiányos. Ellenőrzés: zendor-db check " +
                          shown(given.at(0)));
    }
    return missing > 0 || unpriced > 0 ? 1 : 0;
}

}  // namespace zendor::tools
