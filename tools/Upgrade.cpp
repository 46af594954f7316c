/*
 * Brings an older database up to the current ledger schema in one pass. A first look, outside the
 * transaction, refuses a database that needs nothing; the same questions are asked again inside
 * it, and each missing part is then added on its own. A file is copied within the transaction, a
 * server before it begins. An exception from the transaction's part removes the copy and goes on
 * to the caller, so a result is returned only after the commit.
 */
#include "tools/Upgrade.h"

#include <QFile>

#include "app/Ledger.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "tools/Backup.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// USER=raktar gives "zendor-db (raktar)", an unset or empty USER plain "zendor-db".
QString recorder() {
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString("zendor-db") : "zendor-db (" + user + ")";
}

void refuseOnServer(data::Database& db, const QString& grantRole) {
    // to_regclass gives NULL for an unknown table, so the query then has no row and toInt() is 0:
    // refused just like a role without the owner's rights. A role that inherits the owner's rights
    // passes.
    if (db.rows("SELECT pg_has_role(relowner, 'USAGE') FROM pg_class WHERE oid = "
                "to_regclass('alapanyag')")
            .value(0)
            .value(0)
            .toInt() == 0) {
        throw ToolError(
            "Az adatbázist a tábláinak tulajdonosa frissítheti; a megadott szerepkör nem az. "
            "Az adatbázis nem változott.");
    }
    if (!grantRole.isEmpty() &&
        db.rows("SELECT count(*) FROM pg_roles WHERE rolname = ?", {grantRole})
                .value(0)
                .value(0)
                .toInt() == 0) {
        throw ToolError(QString("A(z) '%1' szerepkör nem létezik a kiszolgálón; a kiszolgáló "
                                "rendszergazdája hozza létre (createuser). Az adatbázis nem "
                                "változott.")
                            .arg(grantRole));
    }
}

}  // namespace

UpgradeResult upgradeDatabase(const QString& database, const QString& grantRole) {
    const bool server = data::isServerAddress(database);
    const int permissions = filePermissions(database);
    UpgradeResult result;
    const auto db = openReadWrite(database);
    requireTables(*db, allTables());
    if (data::holdsLedger(*db) && data::holdsLotColumns(*db) && data::holdsPlanColumn(*db) &&
        db->nameIndexesMissing().isEmpty()) {
        throw ToolError(QString("%1 már nyilvántartja a készletmozgásokat; nincs mit frissíteni.")
                            .arg(server ? "Az adatbázis" : "Az adatbázisfájl"));
    }
    if (server) {
        refuseOnServer(*db, grantRole);
        // The server's copy from its own snapshot, before the write begins.
        result.backup = backupNameBeside(database, "frissites-elott");
        backupDatabase(database, result.backup);
    }
    try {
        data::Transaction transaction(*db);
        const bool ledger = data::holdsLedger(*db);
        const QStringList nameIndexes = db->nameIndexesMissing();
        // Another program may have upgraded the database between the first look and this
        // transaction; throwing here leads to the catch below, which also removes a server's copy
        // already made.
        if (ledger && data::holdsLotColumns(*db) && data::holdsPlanColumn(*db) &&
            nameIndexes.isEmpty()) {
            throw ToolError("Egy másik program időközben frissítette az adatbázist.");
        }
        if (!server) {
            // The copy through the connection that holds the write lock.
            result.backup = backupNameBeside(database, "frissites-elott");
            backupOpenDatabase(*db, result.backup, permissions);
        }
        if (!ledger) {
            data::createLedgerTables(*db, grantRole, true);
            app::ledger::bookOpeningBalance(*db, recorder());
            // Read back inside the transaction, so the opening document is seen before the commit;
            // without a row, value(0) leaves the number empty and the line count 0.
            const QList<QVariantList> opening = db->rows(
                "SELECT b.SZAM, (SELECT count(*) FROM BizonylatTétel t WHERE t.BIZ_ID = "
                "b.BIZ_ID) FROM Bizonylat b");
            result.opening = opening.value(0).value(0).toString();
            result.openingLines = opening.value(0).value(1).toInt();
        }
        // A ledger made before the lots gets their columns alone.
        if (!data::holdsLotColumns(*db)) {
            data::addLotColumns(*db);
            result.lotColumns = true;
        }
        // A ledger made before the productions' plans gets their column.
        if (!data::holdsPlanColumn(*db)) {
            data::addPlanColumn(*db);
            result.planColumn = true;
        }
        if (!nameIndexes.isEmpty()) {
            db->addNameIndexes();
            result.nameIndexes = nameIndexes;
        }
        transaction.commit();
    } catch (...) {
        // For a file the name is set before the copying starts, so a half-made copy is removed as
        // well.
        if (!result.backup.isEmpty()) {
            QFile::remove(result.backup);
        }
        throw;
    }
    return result;
}

}  // namespace zendor::tools
