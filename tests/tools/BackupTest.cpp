// zendor-db backup: a whole, checked copy of one moment, never over a file.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "data/Schema.h"
#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/Check.h"

namespace zendor::test {
namespace {

TEST(BackupTest, CopiesTheFileAndTheCopyPassesCheck) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    const QByteArray before = fileHash(path);
    const QString copy = dir.file("mentes.mdb");
    const ToolRun run = zendorDb({"backup", path, copy});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out(), "A biztonsági másolat elkészült: " + copy + "\n");
    EXPECT_EQ(fileHash(path), before);
    EXPECT_TRUE(tools::checkDatabaseFile(copy).isEmpty());
    const QString all = "SELECT * FROM Alapanyag ORDER BY A_ID";
    EXPECT_EQ(queryRows(copy, all), queryRows(path, all));
    // Nothing else is left in the folder.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"ZENDOR.mdb", "mentes.mdb"}));
}

TEST(BackupTest, RefusesWithoutWritingAnything) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    const QString existing = dir.file("meglevo.mdb");
    writeFile(existing, "régi mentés");
    const QString damaged = dir.file("serult.mdb");
    QByteArray bytes = fileBytes(path);
    // Page 2 onwards overwritten: the header reads, the tables do not.
    bytes.replace(4096, 8192, QByteArray(8192, '\x5a'));
    writeFile(damaged, bytes);
    const QString text = dir.file("szoveg.txt");
    writeFile(text, QByteArray(2048, 'x'));
    const QString missing = dir.file("nincs.mdb");
    const QString target = dir.file("uj.mdb");
    const struct {
        QStringList args;
        QString errStart;
    } cases[] = {
        {{"backup", path, existing}, "Hiba: A fájl már létezik, nem írom felül: " + existing},
        {{"backup", missing, target}, "Hiba: Az adatbázisfájl nem található: " + missing},
        {{"backup", damaged, target}, "Hiba: Az adatbázisfájl sérült: " + damaged},
        {{"backup", text, target}, "Hiba: A fájl nem adatbázisfájl: " + text},
        {{"backup", path, dir.file("nincs/uj.mdb")},
         "Hiba: A célmappa nem létezik: " + dir.file("nincs")},
    };
    for (const auto& c : cases) {
        const ToolRun run = zendorDb(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.errStart)) << run.err.toStdString();
    }
    // The damage named in Hungarian alone, SQLite's English report left out.
    for (const QString& command : {QString("backup"), QString("copy")}) {
        EXPECT_EQ(zendorDb({command, damaged, target}).err,
                  "Hiba: Az adatbázisfájl sérült: " + damaged +
                      " (sérült lap: 2) Nem készült másolat.\n");
    }
    EXPECT_EQ(zendorDb({"backup", path}).exitCode, 2);
    EXPECT_EQ(fileBytes(existing), "régi mentés");
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{"ZENDOR.mdb", "meglevo.mdb", "serult.mdb", "szoveg.txt"}));
}

TEST(BackupTest, TheCopyKeepsTheSourcesPermissions) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    for (const QFile::Permissions mode :
         {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup}) {
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        const QString copy = dir.file(QString::number(int(mode), 8) + ".mdb");
        ASSERT_EQ(zendorDb({"backup", path, copy}).exitCode, 0);
        // The "User" flags say what this process may do, not the file's mode.
        const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        EXPECT_EQ(QFileInfo(copy).permissions() & ~user, mode)
            << QString::number(int(QFileInfo(copy).permissions()), 16).toStdString();
    }
}

// A file large enough that a copy takes a while: 30,000 raw materials with
// memos of 2,000 characters.
QString largeDatabase(const TempDir& dir) {
    const QString path = makeDatabase(dir);
    runSql(path,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
           "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
           "AFA_KAT, MEMO) SELECT i, 'Alapanyag ' || i, '', 1, 0, 0, '1101', 0.27, "
           "hex(randomblob(1000)) FROM n; "
           "UPDATE Seq SET LAST_ID = 30000 WHERE \"table\" = 'Alapanyag'");
    return path;
}

QStringList temporaryFiles(const QString& dir) {
    return QDir(dir).entryList({".zendor-db-*"}, QDir::Files | QDir::Hidden);
}

// Starts a backup and sends SIGNAL the moment its temporary file appears;
// false when the copy was done before that could happen.
bool interruptBackup(const QString& path, const QString& dest, int signal) {
    QProcess p;
    p.start(ZENDOR_DB_PATH, {"backup", path, dest});
    EXPECT_TRUE(p.waitForStarted());
    const QString dir = QFileInfo(dest).absolutePath();
    bool sent = false;
    while (!sent && p.state() == QProcess::Running) {
        if (!temporaryFiles(dir).isEmpty()) {
            ::kill(pid_t(p.processId()), signal);
            sent = true;
        }
        QThread::usleep(200);
    }
    EXPECT_TRUE(p.waitForFinished(30000));
    return sent && p.exitStatus() == QProcess::CrashExit;
}

TEST(BackupTest, AnInterruptedBackupLeavesNoTemporaryFile) {
    TempDir dir;
    const QString path = largeDatabase(dir);
    const QString dest = dir.file("mentes.mdb");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int interrupted = 0;
        for (int attempt = 0; attempt < 5 && interrupted == 0; ++attempt) {
            interrupted += interruptBackup(path, dest, signal) ? 1 : 0;
            QFile::remove(dest);
        }
        EXPECT_EQ(interrupted, 1) << "signal " << signal;
        EXPECT_EQ(filesIn(dir.path()), QStringList{"ZENDOR.mdb"}) << "signal " << signal;
    }
}

// SIGKILL cannot be caught: the next run in the folder removes what the
// killed one left, and only that.
TEST(BackupTest, TheNextRunRemovesWhatAKilledOneLeft) {
    TempDir dir;
    const QString path = largeDatabase(dir);
    const QString dest = dir.file("mentes.mdb");
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
        killed = interruptBackup(path, dest, SIGKILL);
        QFile::remove(dest);
    }
    ASSERT_TRUE(killed);
    ASSERT_FALSE(temporaryFiles(dir.path()).isEmpty());
    // This process is alive: its file stays, as does a name of another kind.
    const QString alive = ".zendor-db-" + QString::number(::getpid()) + "-AbC123";
    writeFile(dir.file(alive), "él");
    writeFile(dir.file(".zendor-db-kezi"), "kézi");
    const ToolRun run = zendorDb({"backup", path, dest});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{alive, ".zendor-db-kezi", "ZENDOR.mdb", "mentes.mdb"}));
}

// The copy fails half-way (a file-size limit stands in for a full disk): the
// refusal names the target the user gave, and no temporary file is left.
TEST(BackupTest, AFailedCopyNamesTheTargetAndLeavesNothing) {
    TempDir dir;
    const QString path = largeDatabase(dir);
    const QString dest = dir.file("mentes.mdb");
    QProcess p;
    p.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1024; exec \"$0\" backup \"$1\" \"$2\"",
                        ZENDOR_DB_PATH, path, dest});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              "Hiba: Olvasási vagy írási hiba történt az adatbázisfájlban: " + dest + "\n");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"ZENDOR.mdb"});
}

// Both commands that copy a file, backup and copy, while another program
// inserts: each copy is whole, and copy's count of the source (taken in the
// copy's own snapshot) agrees with it.
TEST(BackupTest, CopyWhileAnotherProgramInsertsHoldsAPrefixOfTheInserts) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    QProcess inserter;
    inserter.start(ZENDOR_INSERTER_PATH, {path});
    ASSERT_TRUE(inserter.waitForReadyRead(10000));
    for (int i = 0; i < 10; ++i) {
        const QString copy = dir.file(QString("mentes%1.mdb").arg(i));
        const ToolRun run = zendorDb({i % 2 == 0 ? "backup" : "copy", path, copy});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(tools::checkDatabaseFile(copy), QStringList());
        // Keys 1..n with nothing missing, and the counter at n.
        const QStringList stats =
            queryRows(copy,
                      "SELECT count(*), coalesce(min(A_ID), 0), coalesce(max(A_ID), 0), "
                      "(SELECT LAST_ID FROM Seq WHERE \"table\" = 'Alapanyag') FROM Alapanyag");
        ASSERT_EQ(stats.size(), 1);
        const QStringList v = stats.first().split('|');
        EXPECT_GT(v[0].toInt(), 0);
        EXPECT_EQ(v[1], v[0] == "0" ? "0" : "1");
        EXPECT_EQ(v[2], v[0]);
        EXPECT_EQ(v[3], v[0]);
    }
    inserter.kill();
    inserter.waitForFinished();
    EXPECT_GT(queryScalar(path, "SELECT count(*) FROM Alapanyag").toInt(),
              queryScalar(dir.file("mentes0.mdb"), "SELECT count(*) FROM Alapanyag").toInt());
}

}  // namespace
}  // namespace zendor::test
