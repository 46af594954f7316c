// zendor-db set: the lots' settings of one item, beside its editor.

#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

namespace {

struct Kind {
    const char* word;  // as typed
    const char* table;
    const char* key;
    const char* name;
};

const Kind kKinds[] = {
    {"alapanyag", "Alapanyag", "A_ID", "NEV"},
    {"csomagolo", "Csomagoló", "CS_ID", "DESCRIPTION"},
    {"keszterm", "Késztermék", "K_ID", "NEV"},
};

const QString kUsage =
    "Használat: zendor-db set FÁJL alapanyag|csomagolo AZONOSÍTÓ --lot-tracked igen|nem, "
    "vagy zendor-db set FÁJL keszterm AZONOSÍTÓ --shelf-life NAPOK|nincs";

}  // namespace

int runSet(const Arguments& given) {
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds) {
        if (given.at(1) == k.word) {
            kind = &k;
        }
    }
    bool numeric = false;
    const int id = given.at(2).toInt(&numeric);
    const bool product = kind != nullptr && QString(kind->table) == "Késztermék";
    const QString option = product ? "--shelf-life" : "--lot-tracked";
    if (kind == nullptr || !numeric || !given.has(option) ||
        given.has(product ? "--lot-tracked" : "--shelf-life")) {
        throw ToolError(kUsage, 2);
    }
    QVariant value;
    QString column;
    const QString typed = given.value(option);
    if (product) {
        column = "ELTARTHATOSAG";
        bool whole = false;
        const int days = typed.toInt(&whole);
        if (typed != "nincs" && (!whole || days <= 0)) {
            throw ToolError(
                "Az eltarthatóság napokban megadott, 0-nál nagyobb egész szám, vagy "
                "'nincs': " +
                    typed,
                2);
        }
        value = typed == "nincs" ? QVariant() : QVariant(days);
    } else {
        column = "SARZSOS";
        if (typed != "igen" && typed != "nem") {
            throw ToolError("A --lot-tracked értéke 'igen' vagy 'nem': " + typed, 2);
        }
        value = typed == "igen" ? 1 : 0;
    }
    const auto db = openReadWrite(given.at(0));
    data::Transaction transaction(*db);
    if (!data::holdsLotColumns(*db)) {
        throw ToolError(
            "Az adatbázisban még nincsenek meg a sarzskövetés oszlopai; hozzáadásuk: "
            "zendor-db upgrade " +
            data::shownDatabase(db->path()));
    }
    const QList<QVariantList> row = db->rows(
        QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(kind->name, kind->table, kind->key), {id});
    if (row.isEmpty()) {
        throw ToolError(QString("Nincs %1 azonosítójú sor %2 '%3' táblában.")
                            .arg(id)
                            .arg(data::article(kind->table), kind->table));
    }
    db->execute(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(kind->table, column, kind->key),
                {value, id}, data::Operation::Update);
    transaction.commit();
    const QString name = row.first().value(0).toString();
    if (product) {
        print(stdout, value.isNull() ? QString("%1 '%2' eltarthatósága: nincs megadva.")
                                           .arg(data::capitalized(data::article(name)), name)
                                     : QString("%1 '%2' eltarthatósága: %3 nap.")
                                           .arg(data::capitalized(data::article(name)), name)
                                           .arg(value.toInt()));
    } else {
        print(stdout, QString("%1 '%2' %3.")
                          .arg(data::capitalized(data::article(name)), name,
                               value.toInt() != 0 ? "sarzskövetett" : "nem sarzskövetett"));
    }
    return 0;
}

}  // namespace zendor::tools
