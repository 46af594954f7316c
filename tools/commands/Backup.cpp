// zendor-db backup: a copy of a database into a new file, while the program
// may be using it.

#include "tools/Backup.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runBackup(const Arguments& given) {
    backupDatabase(given.at(0), given.at(1));
    print(stdout, "A biztonsági másolat elkészült: " + shown(given.at(1)));
    return 0;
}

}  // namespace zendor::tools
