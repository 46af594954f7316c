/*
 * Takes a checked copy of a database and finds a free name for it. backupDatabase opens the source
 * read-only and holds one read transaction around backupOpenDatabase, which can also be called
 * directly on a connection that is already open. That function checks the source, copies it to a
 * temporary sibling of the destination, checks the copy and only then moves it into place. A
 * failed check leaves by ToolError before the move, so nothing appears under the destination's
 * name.
 */
#include "tools/Backup.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "tools/Csv.h"
#include "tools/TempSibling.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

RowCounts rowCounts(data::Database& db) {
    RowCounts counts;
    const bool ledger = data::holdsLedger(db);
    for (const data::TableDef& t : data::schemaTables() + data::ledgerTables()) {
        // The ledger tables stand last in the joined list, so in a database without a ledger the
        // first of them ends the count.
        if (!ledger && data::ledgerTable(t.name) != nullptr) {
            break;
        }
        counts.append({t.name, db.rows("SELECT count(*) FROM " + data::quotedName(t.name))
                                   .value(0)
                                   .value(0)
                                   .toLongLong()});
    }
    return counts;
}

int filePermissions(const QString& path) {
    struct stat info = {};
    if (data::isServerAddress(path) || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    // The mask drops the file type and the setuid, setgid and sticky bits: a mode of 0100640 gives
    // 0640.
    return int(info.st_mode & 0777);
}

void backupOpenDatabase(data::Database& db, const QString& dest, int permissions,
                        RowCounts* sourceRows) {
    refuseExisting(dest);
    requireTables(db, allTables());
    const QString damaged = damage(db);
    if (!damaged.isEmpty()) {
        throw ToolError(data::fileErrorDescription(data::errc::kCorrupt, db.path()) + " (" +
                        damaged + ") Nem készült másolat.");
    }
    // Counted on the same connection as the copy and before it, so inside the caller's transaction
    // both see the same rows.
    if (sourceRows) {
        *sourceRows = rowCounts(db);
    }
    TempSibling temp(dest);
    db.copyTo(temp.path(), dest);
    // The opened copy is a temporary of this statement, finished with before the permissions are
    // set and the file is moved.
    const QString copyDamage = damage(*openReadWrite(temp.path(), dest));
    if (!copyDamage.isEmpty()) {
        throw ToolError(
            data::fileErrorDescription(data::errc::kCorrupt, QFileInfo(dest).absoluteFilePath()) +
            " (" + copyDamage + ")");
    }
    // The copy may be read by whoever may read the source, no one else.
    if (permissions >= 0) {
        ::chmod(QFile::encodeName(temp.path()).constData(), mode_t(permissions));
    }
    temp.moveTo(dest);
}

void backupDatabase(const QString& source, const QString& dest, RowCounts* sourceRows) {
    // Checked here as well as in backupOpenDatabase, so that a taken name is refused before the
    // source is even opened.
    refuseExisting(dest);
    const int permissions = filePermissions(source);
    const auto src = openReadOnly(source);
    // One read transaction for the check and the copy: what is checked is
    // what is copied, and writers wait until the copy is taken.
    data::Transaction snapshot(*src, data::TransactionKind::Read);
    backupOpenDatabase(*src, dest, permissions, sourceRows);
    snapshot.commit();
}

QString backupNameBeside(const QString& path, const QString& label) {
    // A server's database lies in no folder: its copy goes into the current one.
    const QFileInfo info(data::isServerAddress(path) ? QDir::current().filePath("ZENDOR.mdb")
                                                     : path);
    // Only the last suffix is split off: "a.b.mdb" with the label "x" becomes "a.b-x-", the time,
    // then ".mdb".
    const QString stem = info.completeBaseName() + "-" + label + "-" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = info.absoluteDir().filePath(
            stem + (n == 1 ? QString() : "-" + QString::number(n)) + suffix);
        // exists() follows links and gives false for one whose target is gone, so isSymLink() is
        // needed to count that name as taken.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
            return name;
        }
    }
}

}  // namespace zendor::tools
