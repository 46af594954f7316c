#include "tools/Repair.h"

#include "data/Schema.h"
#include "tools/Backup.h"
#include "tools/SqlFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

QString keyColumn(const QString& table) {
    for (const data::TableDef& t : data::schemaTables()) {
        if (t.name == table) {
            return t.columns[0].name;
        }
    }
    return {};
}

// The highest key of a counter's table (0 when it is empty), or -1 when the
// table cannot be read.
qlonglong highestKey(const SqlFile& db, const QString& seqKey) {
    const QString table = data::seqKeyTable(seqKey);
    try {
        return db
            .rows("SELECT coalesce(max(" + quotedName(keyColumn(table)) + "), 0) FROM " +
                  quotedName(table))
            .first()
            .value(0)
            .toLongLong();
    } catch (const ToolError&) {
        return -1;
    }
}

}  // namespace

QStringList settleCounters(const SqlFile& db, CounterRule rule) {
    QStringList notes;
    for (const QString& key : data::seqKeys()) {
        const qlonglong highest = highestKey(db, key);
        if (highest < 0) {
            continue;  // the table is missing: check says so, nothing to go by
        }
        const QList<Row> counter =
            db.rows("SELECT \"LAST_ID\" FROM \"Seq\" WHERE \"TABLE\" = ?", {key});
        if (counter.isEmpty()) {
            db.exec("INSERT INTO \"Seq\" (\"TABLE\", \"LAST_ID\") VALUES (?, ?)", {key, highest});
            notes << "A '" + key + "' számláló hiányzott, beállítva: " + QString::number(highest) +
                         ".";
            continue;
        }
        const QVariant last = counter.first().value(0);
        if (rule == CounterRule::RaiseBehind && (last.isNull() || last.toLongLong() < highest)) {
            db.exec("UPDATE \"Seq\" SET \"LAST_ID\" = ? WHERE \"TABLE\" = ?", {highest, key});
            notes << "A '" + key + "' számláló " + (last.isNull() ? "Null" : last.toString()) +
                         " helyett " + QString::number(highest) +
                         " lett (a tábla legnagyobb kulcsa).";
        }
    }
    return notes;
}

RepairPlan findRepairs(const SqlFile& db) {
    RepairPlan plan;
    try {
        db.requireTables({"Seq"});
        for (const QString& key : data::seqKeys()) {
            if (db.rows("SELECT 1 FROM \"Seq\" WHERE \"TABLE\" = ?", {key}).isEmpty() &&
                highestKey(db, key) >= 0) {
                plan.missingCounters << key;
            }
        }
    } catch (const ToolError&) {
        // No Seq table of the program's: nothing of it to repair.
    }
    QStringList seen;
    for (const Row& r : db.rows(data::nameIndexQuery())) {
        const QString index = r.value(1).toString();
        if (r.value(3).toBool() && !seen.contains(index)) {
            seen << index;
            plan.nameIndexes << RepairPlan::Index{index, r.value(0).toString(),
                                                  r.value(2).toString()};
        }
    }
    return plan;
}

RepairResult repairDatabase(const QString& path) {
    // Opening for writing rolls back what an interrupted save left.
    const SqlFile db = SqlFile::openReadWrite(path);
    // The write lock first: the copy and the repairs see the same file, and
    // no other program changes it in between. Readers may go on.
    db.exec("BEGIN IMMEDIATE");
    const RepairPlan plan = findRepairs(db);
    RepairResult result;
    if (plan.isEmpty()) {
        db.exec("ROLLBACK");
        return result;
    }
    result.backup = backupNameBeside(path, "javitas-elott");
    backupDatabase(path, result.backup);
    for (const RepairPlan::Index& i : plan.nameIndexes) {
        db.exec("DROP INDEX " + quotedName(i.name));
        result.done << capitalized(articleFor(i.name)) + " '" + i.name + "' index törölve (" +
                           articleFor(i.table) + " '" + i.table + "' tábla '" + i.column +
                           "' oszlopán).";
    }
    result.done << settleCounters(db, CounterRule::AddMissing);
    db.exec("COMMIT");
    return result;
}

}  // namespace zendor::tools
