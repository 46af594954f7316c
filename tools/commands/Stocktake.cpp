// zendor-db stocktake: the counted stock of a stock report's CSV into the
// database.

#include "tools/Stocktake.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runStocktake(const Arguments& given) {
    const bool dryRun = given.flag("--dry-run");
    const QString backup =
        takeStock(given.at(0), given.at(1), dryRun, [dryRun](const StocktakePlan& p) {
            for (const QString& line : stocktakeText(p, dryRun)) {
                print(stdout, line);
            }
        });
    if (!backup.isEmpty()) {
        print(stdout, "A leltár előtti állapot másolata: " + shown(backup));
        print(stdout, "A készletek beírva: " + shown(given.at(0)));
    }
    return 0;
}

}  // namespace zendor::tools
