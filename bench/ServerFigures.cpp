// The same program on a PostgreSQL server beside the file: opening the
// raw-material editor, saving rows one by one, and two programs saving at
// once. The server is a cluster of the benchmark's own on a Unix socket,
// with the server's own durable settings, as the file writes durably too.

#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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
#include "forms/frmBeszallitok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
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

using EditorOf = forms::MasterEditor& (*)(forms::ProgramWindows&);

forms::MasterEditor& rawMaterials(forms::ProgramWindows& w) {
    return w.alapanyagok();
}

const struct {
    const char* table;
    const char* title;
    EditorOf editor;
} kEditors[] = {
    {"Csomagoló", "packaging",
     [](forms::ProgramWindows& w) -> forms::MasterEditor& { return w.csomagolo(); }},
    {"Alapanyag", "raw-material", rawMaterials},
    {"Késztermék", "product",
     [](forms::ProgramWindows& w) -> forms::MasterEditor& { return w.kesztermekek(); }},
    {"Beszállítók", "supplier",
     [](forms::ProgramWindows& w) -> forms::MasterEditor& { return w.beszallitok(); }},
    {"Megrendelők", "customer",
     [](forms::ProgramWindows& w) -> forms::MasterEditor& { return w.megrendelok(); }},
};

// A new program on each store for each open, RUNS times each, alternating,
// after a warm one on each: the two medians. Each open logs in again,
// which a workstation's program does once at its start.
std::pair<double, double> coldEditorOpenMs(const QString& server, const QString& file, int runs,
                                           EditorOf editorOf) {
    ui::MessageScript quiet;
    QVector<double> onServer, onFile;
    for (int i = 0; i <= runs; ++i) {
        for (const QString& database : {server, file}) {
            const ProgramDatabase program(database);
            forms::ProgramWindows windows;
            forms::MasterEditor& editor = editorOf(windows);
            if (i == 0) {
                withEditorShown(editor, [] {});
                continue;
            }
            (database == server ? onServer : onFile) << withEditorShown(editor, [] {});
        }
    }
    return {median(onServer), median(onFile)};
}

// The program's connection on a store and its windows, kept from its
// start as the running program keeps them: its editors open on the same
// connection again and again. In the program's globals while a Use lasts,
// so that two stores' programs can take turns in this one process.
class HeldProgram {
  public:
    explicit HeldProgram(const QString& path)
        : m_workspace(std::make_unique<data::Workspace>("ZENDOR", "admin", "")),
          m_database(data::isServerAddress(path) ? m_workspace->openServer(path)
                                                 : m_workspace->openDatabase(path)) {
        const Use use(*this);
        m_windows = std::make_unique<forms::ProgramWindows>();
    }
    ~HeldProgram() {
        {
            const Use use(*this);
            m_windows.reset();
        }
        m_database->close();
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    class Use {
      public:
        explicit Use(HeldProgram& p) : m_p(p) { swap(); }
        ~Use() { swap(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        void swap() {
            std::swap(shell::AppWorkspace, m_p.m_workspace);
            std::swap(shell::AppDatabase, m_p.m_database);
        }
        HeldProgram& m_p;
    };

    forms::ProgramWindows& windows() { return *m_windows; }

  private:
    std::unique_ptr<data::Workspace> m_workspace;
    std::unique_ptr<data::Database> m_database;
    std::unique_ptr<forms::ProgramWindows> m_windows;
};

// An editor opened on each held program, RUNS times each, alternating,
// after a warm one on each: the two medians.
std::pair<double, double> editorOpenMs(HeldProgram& server, HeldProgram& file, int runs,
                                       EditorOf editorOf) {
    ui::MessageScript quiet;
    QVector<double> onServer, onFile;
    for (int i = 0; i <= runs; ++i) {
        for (HeldProgram* program : {&server, &file}) {
            const HeldProgram::Use use(*program);
            const double ms = withEditorShown(editorOf(program->windows()), [] {});
            if (i > 0) {
                (program == &server ? onServer : onFile) << ms;
            }
        }
    }
    return {median(onServer), median(onFile)};
}

// The engines alone on connections held throughout: libpq reading every
// field of SQL's rows in binary, and SQLite reading every column of them
// with the Hungarian order in place of NOCASE; RUNS times each,
// alternating, after a warm one on each.
std::pair<double, double> engineReadMs(PGconn* server, PlainConnection& file, const QString& sql,
                                       int runs) {
    const QByteArray text = sql.toUtf8();
    const auto onServer = [&] {
        return elapsedMs([&] {
            PGresult* r =
                PQexecParams(server, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                qFatal("the server's read failed: %s", PQresultErrorMessage(r));
            }
            qint64 sum = 0;
            const int rows = PQntuples(r);
            const int fields = PQnfields(r);
            for (int row = 0; row < rows; ++row) {
                for (int f = 0; f < fields; ++f) {
                    if (!PQgetisnull(r, row, f)) {
                        sum += PQgetlength(r, row, f) + PQgetvalue(r, row, f)[0];
                    }
                }
            }
            PQclear(r);
            if (sum == 0) {
                qFatal("the server read no rows");
            }
        });
    };
    const auto onFile = [&] { return elapsedMs([&] { file.readAll(sql); }); };
    onServer();
    onFile();
    return pairedMedians(runs, onServer, onFile);
}

// The program from exec to its main window's first paint, with a zendor.ini
// beside it naming ADDRESS as its server, against the bare Qt program.
std::pair<double, double> serverStartupMs(const QString& address) {
    QTemporaryDir dir;
    const QString program = dir.filePath("zendor");
    QFile::copy(ZENDOR_PROGRAM, program);
    QFile::setPermissions(program, QFile::permissions(ZENDOR_PROGRAM));
    QFile ini(dir.filePath("zendor.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(("[Connection]\nServer=" + address + "\n").toUtf8());
    ini.close();
    // A screen wide enough that start-up shows no resolution warning.
    QFile screen(dir.filePath("screen.json"));
    screen.open(QIODevice::WriteOnly);
    screen.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1280,
        "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screen.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName());
    env.insert("ZENDOR_EXIT_AFTER_FIRST_PAINT", "1");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    const auto run = [&env](const QString& path) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(path, {});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qFatal("%s did not end after its first paint: %s", qPrintable(path),
                   process.readAllStandardError().constData());
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    };
    run(program);
    run(ZENDOR_BARE_WINDOW);
    return pairedMedians(
        21, [&] { return run(program); }, [&] { return run(ZENDOR_BARE_WINDOW); });
}

// The peak resident memory (KiB) of a child with the product editor open
// on DATABASE (zendor-bench-memory DATABASE product).
double productEditorPeakKiB(const QString& database) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(ZENDOR_BENCH_MEMORY, {database, "product"});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        qFatal("the memory child failed");
    }
    return p.readAllStandardOutput().trimmed().toDouble();
}

double bareWindowPeakKiB() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZENDOR_EXIT_AFTER_FIRST_PAINT", "1");
    p.setProcessEnvironment(env);
    p.start(ZENDOR_BARE_WINDOW, {"--memory"});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().trimmed().toDouble();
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
    const QString copy = server.copyOf(file.path());
    {
        // As after start-up and a first window: one connection on each
        // store, the editors opened on it.
        HeldProgram onServer(copy);
        HeldProgram onFile(file.path());
        PGconn* plainServer = PQconnectdb(copy.toUtf8().constData());
        if (PQstatus(plainServer) != CONNECTION_OK) {
            qFatal("no plain connection to the server: %s", PQerrorMessage(plainServer));
        }
        PlainConnection plainFile(file.path(), true);
        for (const auto& e : kEditors) {
            const auto [serverMs, fileMs] = editorOpenMs(onServer, onFile, 9, e.editor);
            table.add({QString("server open ") + e.table,
                       QString("open the %1 editor").arg(e.title), rows, serverMs, fileMs});
            QString statement;
            {
                const HeldProgram::Use use(onFile);
                statement = e.editor(onFile.windows()).config().statement;
            }
            const auto [serverEngine, fileEngine] =
                engineReadMs(plainServer, plainFile, statement, 9);
            table.add({QString("server engine ") + e.table,
                       QString("  its statement, the engines alone"), rows, serverEngine,
                       fileEngine});
        }
        PQfinish(plainServer);
    }
    for (const auto& e : kEditors) {
        const auto [onServer, onFile] = coldEditorOpenMs(copy, file.path(), 9, e.editor);
        table.add({QString("server cold open ") + e.table,
                   QString("open the %1 editor, logged in anew (cold)").arg(e.title), rows,
                   onServer, onFile});
    }
    const auto [startup, bare] = serverStartupMs(copy);
    table.add({"server startup", "start-up to the first paint (file: the bare window)", 0, startup,
               bare});
    table.add({"server save", "save one new raw material (median of 1,000)", rows,
               saveMs(server.copyOf(file.path()), rows + 1, kSaves),
               saveMs(file.copy(), rows + 1, kSaves)});
    table.add({"server two", "two programs saving 1,000 rows each at once", rows,
               twoProgramsMs(server.copyOf(file.path()), kSaves),
               twoProgramsMs(file.copy(), kSaves)});
    serverPostingFigure(table, server.copyOf(ledgerFile(rows)));
    serverProductionFigure(table, server.copyOf(productionComponentsFile()));
    BenchFile& bigFile = benchFile(kBigRows);
    const QString bigCopy = server.copyOf(bigFile.path());
    HeldProgram bigOnServer(bigCopy);
    HeldProgram bigOnFile(bigFile.path());
    const auto [bigServer, bigFileMs] = editorOpenMs(bigOnServer, bigOnFile, 9, rawMaterials);
    table.add(
        {"server open Alapanyag", "open the raw-material editor", kBigRows, bigServer, bigFileMs});
    table.add({"server memory", "peak resident memory, product editor open (file: bare)", kBigRows,
               productEditorPeakKiB(bigCopy) / 1024.0, bareWindowPeakKiB() / 1024.0, "MiB"});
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
