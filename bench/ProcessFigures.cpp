// Figures of whole processes: start-up and peak memory, each against the
// bare Qt program (zendor-bare-window).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Bench.h"
#include "Figures.h"

namespace zendor::bench {

namespace {

// A screen wide enough that start-up shows no resolution warning.
QString offscreenPlatform(const QTemporaryDir& dir) {
    const QString config = dir.filePath("screen.json");
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1280,
        "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + config;
}

QProcessEnvironment environment(const QString& platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("ZENDOR_EXIT_AFTER_FIRST_PAINT", "1");
    return env;
}

// Exec to exit of PROGRAM; the exit comes right after the first paint.
double runMs(const QString& program, const QStringList& args, const QProcessEnvironment& env,
             QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qFatal("%s did not end after its first paint: %s", qPrintable(program),
               process.readAllStandardError().constData());
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return ms;
}

// The peak resident memory (KiB) of PROGRAM run to its end with ARGS.
long childPeakKiB(const QString& program, const QStringList& args) {
    QList<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : args) {
        bytes << QFile::encodeName(a);
    }
    std::vector<char*> argv;
    for (QByteArray& b : bytes) {
        argv.push_back(b.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Its "Elkészült: ..." would only break up the table's progress.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        qFatal("%s %s failed", qPrintable(program), qPrintable(args.join(' ')));
    }
    return usage.ru_maxrss;
}

}  // namespace

// zendor-db writing every table and report into one workbook (export minden),
// its peak resident memory at each row count against the same on an empty
// file: the rows are written as they are read, so the memory stays flat.
void workbookFigures(Table& table) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.mdb");
    childPeakKiB(ZENDOR_DB, {"init", empty});
    const double bare =
        childPeakKiB(ZENDOR_DB, {"export", empty, "minden", "--out", dir.filePath("empty.xlsx")}) /
        1024.0;
    for (const int rows : kRowCounts) {
        const QString out = dir.filePath(QString("minden%1.xlsx").arg(rows));
        const double peak =
            childPeakKiB(ZENDOR_DB, {"export", benchFile(rows).path(), "minden", "--out", out}) /
            1024.0;
        QFile::remove(out);
        table.add({"workbook", "peak resident memory, export minden (rows a table)", rows, peak,
                   bare, "MiB"});
    }
}

// The program from exec to its main window's first paint, beside its
// database as it is installed, against the bare Qt program; on each file
// size, as the file's open reads every page.
void startupFigures(Table& table) {
    for (const int rows : kRowCounts) {
        QTemporaryDir dir;
        const QString program = dir.filePath("zendor");
        QFile::copy(ZENDOR_PROGRAM, program);
        QFile::setPermissions(program, QFile::permissions(ZENDOR_PROGRAM));
        QFile::copy(benchFile(rows).path(), dir.filePath("ZENDOR.mdb"));
        QProcessEnvironment env = environment(offscreenPlatform(dir));
        // No zendor.ini of the user's may send the program to another file.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        runMs(program, {}, env);  // warm: the file system's caches
        runMs(ZENDOR_BARE_WINDOW, {}, env);
        const auto [real, bare] = pairedMedians(
            21, [&] { return runMs(program, {}, env); },
            [&] { return runMs(ZENDOR_BARE_WINDOW, {}, env); });
        table.add({"startup", "start-up to the main window's first paint", rows, real, bare});
    }
}

// Peak resident memory with the raw-material editor open, against the bare
// Qt program's; at each row count, so that the cost of a row shows apart
// from the program's own.
void memoryFigures(Table& table) {
    QTemporaryDir dir;
    const QProcessEnvironment env = environment(offscreenPlatform(dir));
    QByteArray bare;
    runMs(ZENDOR_BARE_WINDOW, {"--memory"}, env, &bare);
    for (const int rows : kRowCounts) {
        QByteArray editor;
        runMs(ZENDOR_BENCH_MEMORY, {benchFile(rows).path()}, env, &editor);
        table.add({"memory", "peak resident memory, raw-material editor open", rows,
                   editor.trimmed().toDouble() / 1024.0, bare.trimmed().toDouble() / 1024.0,
                   "MiB"});
    }
}

}  // namespace zendor::bench
