// zendor-db check: every problem of a database, a line each, and with
// --repair the repair of those a file's repair mends.

#include <QFileInfo>
#include <QStringList>
#include <utility>

#include "data/Database.h"
#include "data/DbError.h"
#include "tools/Check.h"
#include "tools/NumberChecks.h"
#include "tools/Repair.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

namespace {

// What READ finds in FILE opened read-only; nothing (an empty result) when
// it does not open or cannot be read for it: the schema check says why.
template <typename Read>
auto whenReadable(const QString& file, Read read)
    -> decltype(read(std::declval<data::Database&>())) {
    try {
        return read(*openReadOnly(file));
    } catch (const ToolError&) {
        return {};
    } catch (const data::DbError&) {
        return {};
    }
}

// How many of the problems `check --repair` repairs; 0 when the file cannot
// be read for it, or the repair would refuse it (a damaged file, tables
// missing).
int repairable(const QString& file) {
    return whenReadable(file, [](data::Database& db) {
        if (!repairCanRun(db)) {
            return 0;
        }
        const RepairPlan plan = findRepairs(db);
        return int(plan.missingCounters.size() + plan.nameIndexes.size() +
                   plan.orphanPrices.size()) +
               plan.stockDifferences;
    });
}

}  // namespace

int runCheck(const Arguments& given) {
    const QString& file = given.at(0);
    const bool repair = given.flag("--repair");
    const bool server = data::isServerAddress(file);
    if (server && repair) {
        throw ToolError("A --repair csak adatbázisfájlt javít, kiszolgálón lévő adatbázist nem.",
                        2);
    }
    QStringList problems;
    QStringList warnings;
    const QString problem = server ? QString() : databasePathProblem(file);
    if (!problem.isEmpty()) {
        problems << problem;
    } else {
        if (server) {
            problems = checkServerDatabase(file);
        } else {
            const QString journal = file + "-journal";
            const bool interrupted = QFileInfo(journal).size() > 0;
            problems = checkDatabaseFile(file);
            if (interrupted && !QFileInfo::exists(journal)) {
                print(stdout,
                      "Az utolsó mentés félbeszakadt; a félbehagyott módosítást az ellenőrzés "
                      "visszavonta, a fájl az utolsó teljes mentés állapotában van.");
            }
        }
        if (repair && !problems.isEmpty() && repairable(file) > 0) {
            const RepairResult result = repairDatabase(file);
            if (!result.backup.isEmpty()) {
                print(stdout, "A javítás előtti állapot másolata: " + shown(result.backup));
                for (const QString& line : result.done) {
                    print(stdout, line);
                }
                problems = checkDatabaseFile(file);
            }
        }
        // The partners' and items' numbers of a file that opens.
        const NumberFindings numbers = whenReadable(file, checkNumbers);
        problems << numbers.errors;
        warnings = numbers.warnings;
        if (server) {
            warnings << whenReadable(file, roleWarnings);
        }
    }
    for (const QString& p : problems) {
        print(stdout, p);
    }
    for (const QString& w : warnings) {
        print(stdout, "Figyelmeztetés: " + w);
    }
    if (problems.isEmpty()) {
        print(stdout,
              QString(server ? "Az adatbázis rendben van: " : "Az adatbázisfájl rendben van: ") +
                  shown(file));
        return 0;
    }
    QString summary = "Hibák száma: " + QString::number(problems.size()) + " (" + shown(file) + ")";
    if (repair) {
        summary += "\nEzeket a --repair nem javítja.";
    } else if (const int n = server ? 0 : repairable(file); n > 0) {
        summary += "\nJavítható közülük " + QString::number(n) + ": zendor-db check --repair " +
                   shown(file);
    }
    print(stderr, summary);
    return 1;
}

}  // namespace zendor::tools
