// The file's write lock: the commands that write a database file, and the
// program's save, beside another program that writes in a loop, and the
// lock itself as another process sees it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <functional>

#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

constexpr int kRows = 3000;

// A file of kRows raw materials, "Liszt 1" ... with stock = key.
QString fileWithRows(const TempDir& dir) {
    const QString path = makeDatabaseOn(Store::File, dir);
    runSql(path, QString("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k "
                         "< %1) INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, "
                         "MIN_KESZLET, VTSZ, AFA_KAT, MEMO) SELECT k, 'Liszt ' || k, '', 1, k, 0, "
                         "'1101', 0.25, NULL FROM n; UPDATE Seq SET LAST_ID = %1 WHERE "
                         "\"table\" = 'Alapanyag';")
                     .arg(kRows));
    return path;
}

// The count of every raw material of fileWithRows: stock key + 0.5.
QString fullCount(const TempDir& dir) {
    QByteArray csv = "Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\n";
    for (int k = 1; k <= kRows; ++k) {
        csv += QString("%1;Liszt %1;1101;%1,5;kg;0;kg;nem\n").arg(k).toUtf8();
    }
    const QString file = dir.file("leltar.csv");
    QFile::remove(file);
    writeFile(file, csv);
    return file;
}

// Another program inserting raw materials in a loop (at most 100,000), from
// its first commit until stopped.
class Writer {
  public:
    explicit Writer(const QString& path) {
        m_process.start(ZENDOR_INSERTER_PATH, {path, "100000"});
        EXPECT_TRUE(m_process.waitForReadyRead(10000));
        EXPECT_EQ(m_process.readLine().trimmed(), "ready");
    }
    ~Writer() { stop(); }
    // Stops it; gives the keys of the rows it committed.
    QSet<int> stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        for (const QByteArray& line : m_process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                m_keys << line.toInt();
            }
        }
        return m_keys;
    }

  private:
    QProcess m_process;
    QSet<int> m_keys;
};

// The file is sound and holds every row the other program committed.
void expectSoundWithRows(const QString& path, const QSet<int>& committed) {
    EXPECT_EQ(queryScalar(path, "PRAGMA integrity_check").toString(), "ok");
    QSet<int> stored;
    for (const QString& row : queryRows(path, "SELECT A_ID FROM Alapanyag")) {
        stored << row.toInt();
    }
    EXPECT_FALSE(committed.isEmpty());
    for (const int key : committed) {
        EXPECT_TRUE(stored.contains(key)) << "the other program's row " << key << " is lost";
    }
}

// A full count beside a writer: the file sound, none of the writer's rows
// lost, and the count in whole or, refused, not at all.
TEST(LockTest, AStocktakeBesideAWriterWritesTheWholeCountAndLosesNoRow) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const QString path = fileWithRows(dir);
        const QString count = fullCount(dir);
        Writer writer(path);
        const ToolRun run = zendorDb({"stocktake", path, count});
        const QSet<int> committed = writer.stop();
        expectSoundWithRows(path, committed);
        const QString counted = queryScalar(path,
                                            "SELECT count(*) FROM Alapanyag WHERE A_ID <= 3000 "
                                            "AND KESZLET = A_ID + 0.5")
                                    .toString();
        if (run.exitCode == 0) {
            EXPECT_EQ(counted, QString::number(kRows)) << run.out().toStdString();
        } else {
            EXPECT_EQ(counted, "0");
            EXPECT_TRUE(run.err.startsWith("Hiba: ")) << run.err.toStdString();
            EXPECT_EQ(filesIn(dir.path()), QStringList({"ZENDOR.mdb", "leltar.csv"}));
        }
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
}

// The repairs beside a writer that raises the counter of the table it
// writes: the file sound, none of the writer's rows lost, the repairs done.
TEST(LockTest, ARepairBesideAWriterLosesNoRow) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const QString path = fileWithRows(dir);
        runSql(path,
               "CREATE INDEX ix_nev ON Alapanyag (NEV); DELETE FROM Seq WHERE \"table\" = "
               "'Csomagoló'");
        Writer writer(path);
        const ToolRun run = zendorDb({"check", path, "--repair"});
        const QSet<int> committed = writer.stop();
        expectSoundWithRows(path, committed);
        EXPECT_EQ(run.exitCode, 0) << run.out().toStdString() << run.err.toStdString();
        EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM sqlite_master WHERE name = 'ix_nev'"),
                  run.exitCode == 0 ? 0 : 1);
        EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM Seq WHERE \"table\" = 'Csomagoló'"),
                  run.exitCode == 0 ? 1 : 0);
    }
}

// A repair that cannot commit, because another program is reading the file
// for all of the wait, is refused and leaves no copy behind.
TEST(LockTest, ARefusedRepairLeavesNoCopy) {
    TempDir dir;
    const QString path = makeDatabaseOn(Store::File, dir);
    runSql(path, "CREATE INDEX ix_nev ON Alapanyag (NEV)");
    const QByteArray before = fileHash(path);
    OtherProgram reader(path);
    reader.run("BEGIN; SELECT count(*) FROM Alapanyag;");
    const ToolRun run = zendorDb({"check", path, "--repair"});
    reader.run("COMMIT");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Hiba: Az adatbázisfájlt egy másik program zárolja: " + path + "\n");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"ZENDOR.mdb"});
    EXPECT_EQ(fileHash(path), before);
}

// The program saving new rows beside a writer: every save of each lands.
TEST(LockTest, TheProgramsSavesBesideAWriterLoseNoRow) {
    TempDir dir;
    const QString path = fileWithRows(dir);
    Writer writer(path);
    QProcess saver;
    saver.start(SAVE_CHILD_PATH, {path, "300"});
    ASSERT_TRUE(saver.waitForFinished(120000));
    const QSet<int> committed = writer.stop();
    EXPECT_EQ(saver.exitCode(), 0) << saver.readAllStandardOutput().toStdString();
    QSet<int> saved;
    for (const QByteArray& line : saver.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            saved << line.toInt();
        }
    }
    EXPECT_EQ(saved.size(), 300);
    EXPECT_FALSE(saved.intersects(committed));
    expectSoundWithRows(path, committed + saved);
}

// The process holding SQLite's RESERVED lock on PATH (the byte after
// PENDING_BYTE, 0x40000000), as fcntl shows it to another process; 0 when
// none does. This process has no connection to PATH, so closing its
// descriptor drops no lock of its own.
qint64 reservedLockHolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    EXPECT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000001;
    lock.l_len = 1;
    EXPECT_EQ(::fcntl(fd, F_GETLK, &lock), 0);
    ::close(fd);
    return lock.l_type == F_UNLCK ? 0 : lock.l_pid;
}

// Runs zendor-db with ARGS, stopping at each of its pauses (TestPause.h),
// where AT gets the moment and the tool's process id; gives the moments.
QStringList runWithPauses(const QStringList& args,
                          const std::function<void(const QString&, qint64)>& at) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZENDOR_DB_TEST_PAUSES", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.start(ZENDOR_DB_PATH, args);
    EXPECT_TRUE(p.waitForStarted());
    QStringList moments;
    for (;;) {
        if (!p.canReadLine() && !p.waitForReadyRead(30000)) {
            break;  // it ended (or hangs: the exit code below says so)
        }
        while (p.canReadLine()) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            if (line.startsWith("[pause ") && line.endsWith(']')) {
                moments << line.mid(7, line.size() - 8);
                at(moments.last(), p.processId());
                p.write("\n");
            } else {
                ADD_FAILURE() << line.toStdString();
            }
        }
    }
    if (p.state() != QProcess::NotRunning) {
        EXPECT_TRUE(p.waitForFinished(30000));
    }
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    return moments;
}

// From the write lock taken to the commit, another process sees the tool
// hold the RESERVED lock at every pause: before the copy, after it, and with
// every change written.
TEST(LockTest, AnotherProcessSeesTheLockHeldFromTheFirstWriteToTheCommit) {
    TempDir dir;
    const QString path = fileWithRows(dir);
    runSql(path, "CREATE INDEX ix_nev ON Alapanyag (NEV)");
    const QStringList moments = {"begun", "copied", "written"};
    for (const QStringList& args :
         {QStringList{"stocktake", path, fullCount(dir)}, {"check", path, "--repair"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(reservedLockHolder(path), 0);
        EXPECT_EQ(runWithPauses(args,
                                [&](const QString& moment, qint64 tool) {
                                    EXPECT_EQ(reservedLockHolder(path), tool)
                                        << moment.toStdString();
                                }),
                  moments);
        EXPECT_EQ(reservedLockHolder(path), 0);
    }
}

}  // namespace
}  // namespace zendor::test
