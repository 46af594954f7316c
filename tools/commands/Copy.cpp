// zendor-db copy: a database from a file to a server or back, checked.

#include "tools/Copy.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runCopy(const Arguments& given) {
    const CopySummary summary = copyDatabase(given.at(0), given.at(1), given.value("--grant"));
    printRows(summary.rows);
    print(stdout, "Az adatbázis átmásolva, az ellenőrzés rendben: " + shown(given.at(1)));
    printNotes(summary.notes);
    return 0;
}

}  // namespace zendor::tools
