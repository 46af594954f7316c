#include "tools/Backup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "data/Schema.h"
#include "tools/Csv.h"
#include "tools/SqlFile.h"
#include "tools/TempSibling.h"
#include "tools/ToolError.h"

namespace zendor::tools {

void backupDatabase(const QString& source, const QString& dest) {
    refuseExisting(dest);
    const SqlFile src = SqlFile::openReadOnly(source);
    QStringList all;
    for (const data::TableDef& t : data::schemaTables()) {
        all << t.name;
    }
    // One read transaction for the check and the copy: what is checked is
    // what is copied, and writers wait until the copy is taken.
    src.exec("BEGIN");
    src.requireTables(all);
    const QString damage = src.damage();
    if (!damage.isEmpty()) {
        throw ToolError(src.describe(SQLITE_CORRUPT) + " (" + damage + ") Nem készült másolat.");
    }
    TempSibling temp(dest);
    {
        const SqlFile copy = SqlFile::openReadWrite(temp.path(), dest);
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", src.handle(), "main");
        if (backup == nullptr) {
            throw ToolError(copy.describe(sqlite3_errcode(copy.handle())));
        }
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < 500; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
                break;
            }
            QThread::msleep(10);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            // A write that fails is the copy's; anything else, the source's.
            const int primary = rc & 0xff;
            throw ToolError(primary == SQLITE_READONLY || primary == SQLITE_FULL ||
                                    primary == SQLITE_IOERR
                                ? copy.describe(rc)
                                : src.describe(rc));
        }
        const QString copyDamage = copy.damage();
        if (!copyDamage.isEmpty()) {
            throw ToolError(copy.describe(SQLITE_CORRUPT) + " (" + copyDamage + ")");
        }
    }
    src.exec("COMMIT");
    // The copy may be read by whoever may read the source, no one else.
    struct stat info = {};
    if (::stat(QFile::encodeName(source).constData(), &info) == 0) {
        ::chmod(QFile::encodeName(temp.path()).constData(), info.st_mode & 0777);
    }
    temp.moveTo(dest);
}

QString backupNameBeside(const QString& path, const QString& label) {
    const QFileInfo info(path);
    const QString stem = info.completeBaseName() + "-" + label + "-" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = info.absoluteDir().filePath(
            stem + (n == 1 ? QString() : "-" + QString::number(n)) + suffix);
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
            return name;
        }
    }
}

}  // namespace zendor::tools
