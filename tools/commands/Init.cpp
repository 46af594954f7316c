// zendor-db init: a new database, on a file or a server.

#include <QFile>
#include <QStringList>

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "tools/ToolError.h"
#include "tools/UserConfig.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

// With --config, the user's zendor.ini is written too, naming the new file;
// an existing one is refused before anything is made, and when it cannot be
// written the new file is taken away again.
// On a server, --grant names the workstations' role, and the user's
// zendor.ini gets its address: the program never runs as the tables' owner.
int runInit(const Arguments& given) {
    const QString& file = given.at(0);
    const bool demo = given.flag("--demo");
    const bool config = given.flag("--config");
    const QString grant = given.value("--grant");
    const bool server = data::isServerAddress(file);
    if (config && server && grant.isEmpty()) {
        throw ToolError(
            "A --config a kiszolgálón csak a --grant SZEREPKÖR mellett használható: a "
            "beállításfájl a munkaállomások szerepkörének címét kapja, nem a táblák "
            "tulajdonosáét, mert azzal a program bármelyik táblát törölhetné.",
            2);
    }
    if (config) {
        refuseExistingUserConfig();
    }
    QStringList notes;
    try {
        if (server) {
            notes = data::createServerDatabase(file, demo, grant);
        } else {
            data::createDatabaseFile(file, demo);
        }
    } catch (const data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
    QString written;
    if (config) {
        try {
            written = writeUserConfig(server ? data::addressOfRole(file, grant) : file);
        } catch (const ToolError&) {
            if (!server) {
                QFile::remove(file);
            }
            throw;
        }
    }
    print(stdout,
          QString(server ? "Az adatbázis elkészült a kiszolgálón" : "Az adatbázisfájl elkészült") +
              (demo ? " bemutató adatokkal" : "") + ": " + shown(file));
    if (!grant.isEmpty()) {
        print(stdout, "A(z) '" + grant +
                          "' szerepkör SELECT, INSERT, UPDATE és DELETE jogot kapott a táblákon; a "
                          "véglegesített bizonylatokon és a készletmozgásokon csak SELECT és "
                          "INSERT jogot.");
    }
    if (config) {
        print(stdout, "A beállításfájl elkészült: " + shown(written) +
                          (server ? " (szerepkör: '" + grant + "')" : QString()));
    }
    printNotes(notes);
    return 0;
}

}  // namespace zendor::tools
