#include "tools/Repair.h"

#include <QFile>

#include "app/Ledger.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "tools/Backup.h"
#include "tools/Check.h"
#include "tools/TestPause.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// The highest key of a counter's table (0 when it is empty), or -1 when the
// table cannot be read.
qlonglong highestKey(data::Database& db, const QString& seqKey) {
    const data::TableDef* table = data::knownTable(data::seqKeyTable(seqKey));
    try {
        return db
            .rows("SELECT coalesce(max(" + data::quotedName(table->columns[0].name) +
                  "), 0) FROM " + data::quotedName(table->name))
            .first()
            .value(0)
            .toLongLong();
    } catch (const data::DbError&) {
        return -1;
    }
}

// The prices whose raw material or supplier is gone; none when the tables
// are not the program's or cannot be read (check names why).
QList<qlonglong> orphanPrices(data::Database& db) {
    QList<qlonglong> keys;
    try {
        requireTables(db, {"AlapanyagÁrak", "Alapanyag", "Beszállítók"});
        for (const QVariantList& row : orphanPriceRows(db)) {
            keys << row.value(0).toLongLong();
        }
    } catch (const ToolError&) {
    } catch (const data::DbError&) {
    }
    return keys;
}

// One line for all of them, the keys listed up to 20.
QStringList deleteOrphanPrices(data::Database& db, const QList<qlonglong>& keys) {
    if (keys.isEmpty()) {
        return {};
    }
    QStringList shown;
    for (const qlonglong key : keys) {
        db.execute("DELETE FROM AlapanyagÁrak WHERE AR_ID = ?", {key}, data::Operation::Delete);
        if (shown.size() < 20) {
            shown << QString::number(key);
        }
    }
    if (keys.size() > shown.size()) {
        shown << "...";
    }
    return {QString("Az 'AlapanyagÁrak' táblából törölve %1 nem létező alapanyagra vagy "
                    "beszállítóra mutató ár (kulcsuk: %2).")
                .arg(keys.size())
                .arg(shown.join(", "))};
}

// The counters of the ten tables, and of the ledger's where it is kept.
QStringList counterKeys(data::Database& db) {
    return data::seqKeys() + (data::holdsLedger(db) ? data::ledgerSeqKeys() : QStringList());
}

// Who records what zendor-db books: the login it runs under.
QString recorder() {
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString("zendor-db") : "zendor-db (" + user + ")";
}

}  // namespace

QStringList settleCounters(data::Database& db, CounterRule rule) {
    QStringList notes;
    for (const QString& key : counterKeys(db)) {
        const qlonglong highest = highestKey(db, key);
        if (highest < 0) {
            continue;  // the table is missing: check says so, nothing to go by
        }
        const QList<Row> counter = db.rows("SELECT LAST_ID FROM Seq WHERE \"table\" = ?", {key});
        if (counter.isEmpty()) {
            db.execute("INSERT INTO Seq (\"table\", LAST_ID) VALUES (?, ?)", {key, highest},
                       data::Operation::Insert);
            notes << "A '" + key + "' számláló hiányzott, beállítva: " + QString::number(highest) +
                         ".";
            continue;
        }
        const QVariant last = counter.first().value(0);
        if (rule == CounterRule::RaiseBehind && (last.isNull() || last.toLongLong() < highest)) {
            db.execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = ?", {highest, key},
                       data::Operation::Update);
            notes << "A '" + key + "' számláló " + (last.isNull() ? "Null" : last.toString()) +
                         " helyett " + QString::number(highest) +
                         " lett (a tábla legnagyobb kulcsa).";
        }
    }
    return notes;
}

RepairPlan findRepairs(data::Database& db) {
    RepairPlan plan;
    try {
        requireTables(db, {"Seq"});
        for (const QString& key : counterKeys(db)) {
            if (db.rows("SELECT 1 FROM Seq WHERE \"table\" = ?", {key}).isEmpty() &&
                highestKey(db, key) >= 0) {
                plan.missingCounters << key;
            }
        }
    } catch (const ToolError&) {
        // No Seq table of the program's: nothing of it to repair.
    }
    QStringList seen;
    for (const data::FoldedIndex& i : db.foldedIndexes()) {
        if (i.droppable && !seen.contains(i.index)) {
            seen << i.index;
            plan.nameIndexes << RepairPlan::Index{i.index, i.table, i.column};
        }
    }
    plan.orphanPrices = orphanPrices(db);
    try {
        if (data::holdsLedger(db)) {
            plan.stockDifferences = int(app::ledger::stockDifferences(db).size());
        }
    } catch (const data::DbError&) {
        // Tables check names as not the program's: nothing to go by.
    }
    return plan;
}

bool repairCanRun(data::Database& db) {
    if (db.isServer()) {
        return false;
    }
    try {
        requireTables(db, allTables());
        return damage(db).isEmpty();
    } catch (const ToolError&) {
        return false;
    } catch (const data::DbError&) {
        return false;
    }
}

RepairResult repairDatabase(const QString& path) {
    // Read before the connection opens: while it holds the file, nothing
    // but the connection reaches it.
    const int permissions = filePermissions(path);
    // Opening for writing rolls back what an interrupted save left.
    const auto db = openReadWrite(path);
    // The write lock first: the copy and the repairs see the same file, and
    // no other program changes it in between. Readers may go on.
    data::Transaction transaction(*db);
    pauseForTest("begun");
    const RepairPlan plan = findRepairs(*db);
    RepairResult result;
    if (plan.isEmpty()) {
        return result;
    }
    const QString backup = backupNameBeside(path, "javitas-elott");
    // The copy through the connection that holds the lock.
    backupOpenDatabase(*db, backup, permissions);
    pauseForTest("copied");
    try {
        for (const RepairPlan::Index& i : plan.nameIndexes) {
            db->execute("DROP INDEX " + data::quotedName(i.name));
            result.done << data::capitalized(data::article(i.name)) + " '" + i.name +
                               "' index törölve (" + data::article(i.table) + " '" + i.table +
                               "' tábla '" + i.column + "' oszlopán).";
        }
        result.done << settleCounters(*db, CounterRule::AddMissing);
        result.done << deleteOrphanPrices(*db, plan.orphanPrices);
        // The stocks another program wrote stay as they are; the ledger
        // records the change, so that the stock is again the sum of its moves.
        if (plan.stockDifferences > 0) {
            if (const auto posted = app::ledger::bookOutsideChanges(*db, recorder())) {
                result.done << QString(
                                   "%1 tétel készletének eltérése %2 helyesbítő bizonylatra "
                                   "véve külső módosításként.")
                                   .arg(plan.stockDifferences)
                                   .arg(posted->number);
            }
        }
        pauseForTest("written");
        transaction.commit();
    } catch (const app::ledger::Refused& e) {
        QFile::remove(backup);
        throw ToolError(QString(e.message()).replace('\r', ' '));
    } catch (...) {
        // Nothing was repaired (another program's lock, a full disk): the
        // copy of the unchanged file would only be left unexplained.
        QFile::remove(backup);
        throw;
    }
    result.backup = backup;
    return result;
}

}  // namespace zendor::tools
