// zendor-db upgrade: the stock ledger's tables added to a database made
// before them, with an opening balance of the stocks as they stand.

#include "tools/Upgrade.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runUpgrade(const Arguments& given) {
    const QString grant = given.value("--grant");
    const UpgradeResult r = upgradeDatabase(given.at(0), grant);
    print(stdout, "A frissítés előtti állapot másolata: " + shown(r.backup));
    if (!r.opening.isEmpty()) {
        print(stdout, QString("A bizonylatok és a készletmozgások táblái elkészültek; a "
                              "nyitókészlet bizonylata: %1 (%2 tétel).")
                          .arg(r.opening)
                          .arg(r.openingLines));
    }
    if (r.lotColumns) {
        print(stdout,
              "A sarzskövetés oszlopai elkészültek: Alapanyag és Csomagoló: SARZSOS "
              "(sarzskövetett), Késztermék: ELTARTHATOSAG (eltarthatóság napokban).");
    }
    if (r.planColumn) {
        print(stdout,
              "A gyártások tervének oszlopa elkészült: BizonylatTétel: TERVEZETT (tervezett "
              "mennyiség); a korábbi gyártások terve a darabjegyzékből adódik, ahogy ma áll.");
    }
    if (!r.nameIndexes.isEmpty()) {
        print(stdout, "A névoszlopok magyar ábécérendű indexei elkészültek: " +
                          r.nameIndexes.join(", ") + ".");
    }
    if (!grant.isEmpty() && !r.opening.isEmpty()) {
        print(stdout, "A(z) '" + grant +
                          "' szerepkör a véglegesített bizonylatokon és a készletmozgásokon "
                          "SELECT és INSERT jogot kapott, a tervezeteken és a sorszámokon "
                          "a módosításhoz szükségeseket.");
    }
    return 0;
}

}  // namespace zendor::tools
