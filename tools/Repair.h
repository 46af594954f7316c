#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zendor::data {
class Database;
}

namespace zendor::tools {

// What zendor-db check names as repairable: Seq rows that are missing (the
// program cannot add rows to their table), indexes on name columns (the
// program refuses the file while one exists), and prices whose raw material
// or supplier is gone (they price nothing).
struct RepairPlan {
    QStringList missingCounters;  // Seq keys
    struct Index {
        QString name, table, column;
    };
    QList<Index> nameIndexes;
    QList<qlonglong> orphanPrices;  // AR_IDs
    // Items whose KESZLET another program wrote (not the sum of their moves).
    int stockDifferences = 0;
    bool isEmpty() const {
        return missingCounters.isEmpty() && nameIndexes.isEmpty() && orphanPrices.isEmpty() &&
               stockDifferences == 0;
    }
};

RepairPlan findRepairs(data::Database& db);

// True when repairDatabase can run on DB: a file (not a server) that holds
// every table of the program and whose pages read; the copy it takes first
// refuses any other.
bool repairCanRun(data::Database& db);

struct RepairResult {
    QString backup;    // the copy of the file as it was; empty when nothing was repaired
    QStringList done;  // one line per repair
};

// Repairs what findRepairs names, and nothing else, in one transaction,
// after a consistent backup copy beside the file under a new name that
// carries the date and time ("ZENDOR-javitas-elott-20260105-141502.mdb").
// The copy is taken through the connection that holds the write lock.
// Throws ToolError or DbError, the file unchanged and no copy left, when the
// copy, a repair or the commit fails.
RepairResult repairDatabase(const QString& path);

// How the counters of Seq are brought in line with their tables: rows that
// are missing are added at the table's highest key (0 for an empty table);
// with RaiseBehind, counters behind that key (or Null) are raised to it.
// One line per counter changed.
enum class CounterRule { AddMissing, RaiseBehind };
QStringList settleCounters(data::Database& db, CounterRule rule);

}  // namespace zendor::tools
