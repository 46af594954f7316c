// The same program on a PostgreSQL server beside the file: opening the
// raw-material editor, saving rows one by one, and two programs saving at
// once. The server is a cluster of the benchmark's own on a Unix socket,
// with the server's own durable settings, as the file writes durably too.

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "Bench.h"
#include "Figures.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagok.h"
#include "shell/Global.h"
#include "ui/MessageBox.h"

namespace zendor::bench {

namespace {

// A cluster started for this run (scripts/pg-test-cluster), stopped at exit.
class BenchServer {
  public:
    BenchServer()
        : m_dir(QString("/tmp/zendor-bench-pg-%1").arg(QCoreApplication::applicationPid())) {
        if (script({"start", m_dir, QString::number(QCoreApplication::applicationPid()),
                    "durable"}) != 0) {
            qFatal("the benchmark's PostgreSQL cluster did not start in %s", qPrintable(m_dir));
        }
    }
    ~BenchServer() { script({"stop", m_dir}); }

    // A new database holding a copy of FILE's rows.
    QString copyOf(const QString& file) {
        const QString name = QString("zendor_%1").arg(++m_databases);
        const auto admin = data::Database::open(address("postgres"), data::Access::ReadWrite);
        // A name of the benchmark's own, not a value: CREATE DATABASE takes none.
        admin->execute("CREATE DATABASE " + name);
        const auto from = data::Database::open(file, data::Access::ReadOnly);
        const auto to = data::Database::open(address(name), data::Access::ReadWrite);
        data::Transaction t(*to);
        to->createTables({});
        if (data::holdsLedger(*from)) {
            data::createLedgerTables(*to, {}, false);
        }
        to->copyRowsFrom(*from);
        t.commit();
        to->execute("ANALYZE");
        return address(name);
    }

  private:
    QString address(const QString& database) const {
        return QString("host=%1 port=5432 user=postgres dbname=%2").arg(m_dir, database);
    }
    static int script(const QStringList& args) {
        QProcess p;
        p.start(ZENDOR_SOURCE_DIR "/scripts/pg-test-cluster", args);
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString m_dir;
    int m_databases = 0;
};

// Opening the raw-material editor on DATABASE, median of RUNS after a warm one.
double editorOpenMs(const QString& database, int runs) {
    ui::MessageScript quiet;
    const ProgramDatabase program(database);
    forms::ProgramWindows windows;
    forms::MasterEditor& editor = windows.alapanyagok();
    withEditorShown(editor, [] {});
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        times << withEditorShown(editor, [] {});
    }
    return median(times);
}

double saveMs(const QString& database, int firstName, int count) {
    const ProgramDatabase program(database);
    return median(saveThroughEditor(firstName, count));
}

// Two programs (this benchmark run as a child) saving COUNT rows each into
// DATABASE at once: from their start until both have ended.
double twoProgramsMs(const QString& database, int count) {
    QProcess a, b;
    QElapsedTimer timer;
    timer.start();
    const QStringList args = {"--save-child", database, QString::number(count)};
    a.start(QCoreApplication::applicationFilePath(), args);
    b.start(QCoreApplication::applicationFilePath(), args);
    for (QProcess* p : {&a, &b}) {
        if (!p->waitForFinished(300000) || p->exitCode() != 0) {
            qFatal("a saving program failed: %s", p->readAllStandardOutput().constData());
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

void serverFigures(Table& table) {
    constexpr int kSaves = 1000;
    const int rows = kRowCounts.last();
    BenchFile& file = benchFile(rows);
    BenchServer server;
    table.add({"server open", "open the raw-material editor", rows,
               editorOpenMs(server.copyOf(file.path()), 9), editorOpenMs(file.path(), 9)});
    table.add({"server save", "save one new raw material (median of 1,000)", rows,
               saveMs(server.copyOf(file.path()), rows + 1, kSaves),
               saveMs(file.copy(), rows + 1, kSaves)});
    table.add({"server two", "two programs saving 1,000 rows each at once", rows,
               twoProgramsMs(server.copyOf(file.path()), kSaves),
               twoProgramsMs(file.copy(), kSaves)});
    serverPostingFigure(table, server.copyOf(ledgerFile(rows)));
}

// A save the other program's lock refused is tried again, as the user
// presses OK again after the message.
int saveChild(const QString& database, int count) {
    {
        ui::MessageScript quiet;
        const ProgramDatabase program(database);
        auto rs = shell::AppDatabase->openRecordset("select * from Alapanyag", {},
                                                    data::RecordsetMode::AppendOnly);
        for (int i = 0; i < count; ++i) {
            for (int attempt = 0;; ++attempt) {
                try {
                    const qint32 saved = shell::InsertWithNewKey("Alapanyag", [&](qint32 key) {
                        rs->addNew();
                        rs->setField(0, key);
                        rs->setField(1, benchName(key));
                        rs->setField(2, QString());
                        rs->setField(3, 1);
                        rs->setField(4, 0.0);
                        rs->setField(5, 10.0);
                        rs->setField(6, QString("1701 99 10"));
                        rs->setField(7, 0.25);
                        rs->setField(8, QVariant());
                        rs->update();
                    });
                    if (saved == 0) {
                        std::printf("no counter: %s\n", qPrintable(quiet.texts().join(' ')));
                        return 1;
                    }
                    break;
                } catch (const data::DbError& e) {
                    if (e.number() != data::errc::kBusy || attempt == 100) {
                        std::printf("%d: %s\n", e.number(), qPrintable(e.description()));
                        return 1;
                    }
                }
            }
        }
    }
    return 0;
}

}  // namespace zendor::bench
