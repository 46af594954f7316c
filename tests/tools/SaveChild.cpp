// A second program on the database file, for the tests of saves under
// kills and of two programs saving at once. It saves raw materials the way
// the editors do (a key from the counter and the row, in one write
// transaction, through an updatable record set) and prints each key once its
// save has been committed.
//
// FILE may be a server database's address instead (data::isServerAddress).
//
//   zendor-save-child FILE COUNT   saves COUNT rows (0: until killed)
//   zendor-save-child FILE hold    leaves a save half-written and waits to be
//                                  killed ("ready" once the file is changed)

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "data/Database.h"
#include "data/Transaction.h"
#include "data/Workspace.h"
#include "shell/Global.h"

using namespace zendor;

namespace {

int saveRows(const QStringList& args);
qint32 saveOne(data::Recordset& rs);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int result = saveRows(application.arguments());
    // The connection goes before the application object.
    shell::AppDatabase.reset();
    shell::AppWorkspace.reset();
    return result;
}

namespace {

int saveRows(const QStringList& args) {
    if (args.size() != 3) {
        return 2;
    }
    try {
        shell::AppWorkspace = std::make_unique<data::Workspace>("ZENDOR", "admin", "");
        shell::AppDatabase = data::isServerAddress(args[1])
                                 ? shell::AppWorkspace->openServer(args[1])
                                 : shell::AppWorkspace->openDatabase(args[1]);
        if (args[2] == "hold") {
            // A small page cache spills the changed pages into the file
            // before the commit, as a large save does.
            shell::AppDatabase->execute("PRAGMA cache_size = 1");
            data::Transaction t(*shell::AppDatabase);
            for (int i = 0; i < 3000; ++i) {
                shell::AppDatabase->execute(
                    "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, "
                    "VTSZ, AFA_KAT, MEMO) values (?, 'Félbehagyott', '', 1, 0, 0, '1101', 0.25, "
                    "null)",
                    {100000 + i});
            }
            std::puts("ready");
            std::fflush(stdout);
            QThread::sleep(60);
            return 3;
        }
        auto rs = shell::AppDatabase->openRecordset("select * from Alapanyag", {},
                                                    data::RecordsetMode::AppendOnly);
        const int count = args[2].toInt();
        for (int i = 0; count == 0 || i < count; ++i) {
            // A save refused while the other program holds the file is
            // tried again, as the user presses OK again after the message.
            qint32 key = 0;
            for (int attempt = 0;; ++attempt) {
                try {
                    key = saveOne(*rs);
                    break;
                } catch (const data::DbError& e) {
                    if (e.number() != data::errc::kBusy || attempt == 100) {
                        throw;
                    }
                }
            }
            std::printf("%d\n", key);
            std::fflush(stdout);
        }
    } catch (const data::DbError& e) {
        std::printf("FAIL %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}

qint32 saveOne(data::Recordset& rs) {
    return shell::InsertWithNewKey("Alapanyag", [&](qint32 k) {
        rs.addNew();
        rs.setField(0, k);
        rs.setField(1, QString("Alapanyag %1").arg(k));
        rs.setField(2, QString());
        rs.setField(3, 1);
        rs.setField(4, 0.0);
        rs.setField(5, 10.0);
        rs.setField(6, QString("1101"));
        rs.setField(7, 0.25);
        rs.setField(8, QVariant());
        rs.update();
    });
}

}  // namespace
