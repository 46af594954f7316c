// zendor-db import-mdb: an old Jet (.mdb) database into a new file.

#include <QCoreApplication>

#include "tools/Import.h"
#include "tools/JetSource.h"
#include "tools/NewFile.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runImportMdb(const Arguments& given) {
    refuseExisting(given.at(1));
    const auto source = openJetFile(given.at(0), QCoreApplication::applicationFilePath());
    const ImportSummary summary = importDatabase(*source, given.at(1));
    printRows(summary.rows);
    for (const QString& note : summary.counters) {
        print(stdout, note);
    }
    print(stdout, "Az új adatbázisfájl elkészült: " + shown(given.at(1)));
    return 0;
}

}  // namespace zendor::tools
