#include "tools/Copy.h"

#include <QFile>

#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "tools/Backup.h"
#include "tools/Check.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// Either argument pair may be empty, so counts and problems can be checked separately. value(i)
// gives a count of 0 when COPY is shorter, so a table without an entry shows up as a difference if
// the source has rows.
void requireSame(const RowCounts& source, const RowCounts& copy, const QStringList& problems) {
    QStringList lines = problems;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i].second != copy.value(i).second) {
            lines << "A(z) '" + source[i].first + "' táblának " +
                         QString::number(source[i].second) +
                         " sora van a forrásban, a másolatban " +
                         QString::number(copy.value(i).second) + ".";
        }
    }
    if (!lines.isEmpty()) {
        throw ToolError("A másolat ellenőrzése hibát talált, ezért nem készült el: " +
                        lines.join(" "));
    }
}

}  // namespace

CopySummary copyDatabase(const QString& source, const QString& target, const QString& grantRole) {
    CopySummary summary;
    if (!data::isServerAddress(target)) {
        // The source is counted in the copy's own snapshot: what another
        // program saves meanwhile is in neither.
        RowCounts sourceRows;
        backupDatabase(source, target, &sourceRows);
        try {
            // Closed before the check opens the file again.
            summary.rows = rowCounts(*openReadOnly(target));
            requireSame(sourceRows, summary.rows, {});
            requireSame({}, {}, checkDatabaseFile(target));
        } catch (...) {
            QFile::remove(target);
            throw;
        }
        return summary;
    }
    const auto from = openReadOnly(source);
    const auto to = data::Database::openServer(target, data::Access::ReadWrite);
    // What is checked and counted is what is copied: one snapshot of the
    // source; the copy is kept only when its check passes.
    data::Transaction snapshot(*from, data::TransactionKind::Read);
    requireTables(*from, allTables());
    if (const QString damaged = damage(*from); !damaged.isEmpty()) {
        throw ToolError("A forrás sérült, nem készült másolat: " + damaged);
    }
    data::Transaction write(*to);
    summary.notes = to->createServerTables(grantRole);
    if (data::holdsLedger(*from)) {
        data::createLedgerTables(*to, grantRole, false);
    }
    to->copyRowsFrom(*from);
    summary.rows = rowCounts(*to);
    requireSame(rowCounts(*from), summary.rows, checkDatabase(*to));
    write.commit();
    snapshot.commit();
    return summary;
}

}  // namespace zendor::tools
