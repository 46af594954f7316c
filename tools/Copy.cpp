#include "tools/Copy.h"

#include <QFile>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "tools/Backup.h"
#include "tools/Check.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

QList<QPair<QString, qint64>> rowCounts(data::Database& db) {
    QList<QPair<QString, qint64>> counts;
    for (const data::TableDef& t : data::schemaTables()) {
        counts.append({t.name, db.rows("SELECT count(*) FROM " + data::quotedName(t.name))
                                   .value(0)
                                   .value(0)
                                   .toLongLong()});
    }
    return counts;
}

void requireSame(const QList<QPair<QString, qint64>>& source,
                 const QList<QPair<QString, qint64>>& copy, const QStringList& problems) {
    QStringList lines = problems;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i].second != copy.value(i).second) {
            lines << QString("A(z) '%1' táblának %2 sora van a forrásban, a másolatban %3.")
                         .arg(source[i].first)
                         .arg(source[i].second)
                         .arg(copy.value(i).second);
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
        backupDatabase(source, target);
        try {
            const auto copy = openReadOnly(target);
            summary.rows = rowCounts(*copy);
            requireSame(rowCounts(*openReadOnly(source)), summary.rows, {});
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
    to->createServerTables(grantRole);
    to->copyRowsFrom(*from);
    summary.rows = rowCounts(*to);
    requireSame(rowCounts(*from), summary.rows, checkDatabase(*to));
    write.commit();
    snapshot.commit();
    return summary;
}

}  // namespace zendor::tools
