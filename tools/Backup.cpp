#include "tools/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include "data/Schema.h"
#include "tools/Csv.h"
#include "tools/SqlFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

TempSibling::TempSibling(const QString& path) {
    const QFileInfo target(path);
    const QString dir = QDir::toNativeSeparators(target.absolutePath());
    if (!target.absoluteDir().exists()) {
        throw ToolError("A célmappa nem létezik: " + dir);
    }
    QTemporaryFile f(target.absoluteDir().filePath(".zendor-db-XXXXXX"));
    f.setAutoRemove(false);
    if (!f.open()) {
        throw ToolError("A célmappába nem írható fájl: " + dir + " (" + f.errorString() + ")");
    }
    m_path = f.fileName();
}

TempSibling::~TempSibling() {
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        QFile::remove(m_path + "-journal");
    }
}

void TempSibling::moveTo(const QString& target) {
    refuseExisting(target);
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(m_path, target)) {
        refuseExisting(target);
        throw ToolError("A fájl nem nevezhető át: " +
                        QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
    }
    m_path.clear();
}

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
        const SqlFile copy = SqlFile::openReadWrite(temp.path());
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
            throw ToolError(rc == SQLITE_READONLY || rc == SQLITE_FULL || rc == SQLITE_IOERR
                                ? copy.describe(rc)
                                : src.describe(rc));
        }
        const QString copyDamage = copy.damage();
        if (!copyDamage.isEmpty()) {
            throw ToolError(copy.describe(SQLITE_CORRUPT) + " (" + copyDamage + ")");
        }
    }
    src.exec("COMMIT");
    temp.moveTo(dest);
}

}  // namespace zendor::tools
