// Saves under hostile conditions, with real processes on one file: a saving
// program killed at random moments, two programs saving at once, and the
// file a killed save leaves behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// The keys a child reported as saved, and whether it reported a failure.
struct ChildOutput {
    QSet<int> keys;
    QStringList failures;
};

ChildOutput parse(const QByteArray& out) {
    ChildOutput result;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("FAIL")) {
            result.failures << QString::fromUtf8(line);
        } else if (!line.isEmpty()) {
            result.keys << line.toInt();
        }
    }
    return result;
}

int zendorDbCheck(const QString& path, QString* out = nullptr) {
    QProcess p;
    p.start(ZENDOR_DB_PATH, {"check", path});
    EXPECT_TRUE(p.waitForFinished(30000));
    if (out != nullptr) {
        *out = QString::fromUtf8(p.readAllStandardOutput());
    }
    return p.exitCode();
}

void expectSoundAndWhole(const QString& path, const QSet<int>& saved) {
    EXPECT_EQ(queryScalar(path, "PRAGMA integrity_check").toString(), "ok");
    QString out;
    EXPECT_EQ(zendorDbCheck(path, &out), 0) << out.toStdString();
    EXPECT_GE(queryScalar(path, "select LAST_ID from Seq where \"table\" = 'Alapanyag'").toInt(),
              queryScalar(path, "select coalesce(max(A_ID), 0) from Alapanyag").toInt());
    QSet<int> stored;
    for (const QString& row : queryRows(path, "select A_ID from Alapanyag")) {
        stored << row.toInt();
    }
    for (int key : saved) {
        EXPECT_TRUE(stored.contains(key)) << "saved key " << key << " is missing";
    }
}

// Killed at random moments, many times: the file stays sound, no counter
// falls behind, and every save reported done is in the file.
TEST(SavesTest, KilledAtRandomMomentsLosesNoReportedSave) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    QSet<int> saved;
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    while (kills < 100 && clock.elapsed() < 12000) {
        QProcess child;
        child.start(SAVE_CHILD_PATH, {path, "0"});
        ASSERT_TRUE(child.waitForStarted());
        // Long enough for the child to open the file and save some rows.
        child.waitForFinished(QRandomGenerator::global()->bounded(20, 120));
        if (child.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            ++kills;
        }
        child.waitForFinished();
        const ChildOutput out = parse(child.readAllStandardOutput());
        EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join('\n').toStdString();
        saved += out.keys;
    }
    EXPECT_GE(kills, 20);
    EXPECT_FALSE(saved.isEmpty());
    expectSoundAndWhole(path, saved);
}

// Two programs on DATABASE each saving EACH rows at the same moment: each
// reports every save, none a failure, and no key twice (also not one of
// SAVED, which receives them).
void saveWithTwoPrograms(const QString& database, int each, QSet<int>& saved) {
    QProcess a, b;
    a.start(SAVE_CHILD_PATH, {database, QString::number(each)});
    b.start(SAVE_CHILD_PATH, {database, QString::number(each)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    for (QProcess* p : {&a, &b}) {
        const ChildOutput out = parse(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << out.failures.join('\n').toStdString();
        EXPECT_EQ(out.keys.size(), each);
        EXPECT_FALSE(out.keys.intersects(saved)) << "a key was handed out twice";
        saved += out.keys;
    }
}

// Two programs saving at the same moment, round after round: every save
// lands, each with a key of its own.
TEST(SavesTest, TwoProgramsSavingAtOnceEachGetTheirOwnKeys) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    constexpr int kRounds = 3, kEach = 40;
    QSet<int> saved;
    for (int round = 0; round < kRounds; ++round) {
        saveWithTwoPrograms(path, kEach, saved);
    }
    EXPECT_EQ(saved.size(), kRounds * 2 * kEach);
    EXPECT_EQ(queryScalar(path, "select count(*) from Alapanyag").toInt(), kRounds * 2 * kEach);
    expectSoundAndWhole(path, saved);
}

// Two programs each adding 1,000 raw materials through the program's own
// save path at the same time, on each store: every save reported done is
// stored, under a key of its own, and the counter stands at the largest key.
TEST(SavesTest, TwoProgramsAddingAThousandRowsEachAtOnceOnEachStore) {
    constexpr int kEach = 1000;
    for (const Store store : {Store::File, Store::Server}) {
        SCOPED_TRACE(store == Store::File ? "file" : "server");
        TempDir dir;
        const QString database = makeDatabaseOn(store, dir);
        QSet<int> saved;
        saveWithTwoPrograms(database, kEach, saved);
        EXPECT_EQ(saved.size(), 2 * kEach);
        EXPECT_EQ(queryRows(database,
                            "select count(*), count(distinct A_ID), max(A_ID) from "
                            "Alapanyag"),
                  QStringList{QString("%1|%1|%2")
                                  .arg(2 * kEach)
                                  .arg(*std::max_element(saved.begin(), saved.end()))});
        EXPECT_EQ(queryScalar(database, "select LAST_ID from Seq where \"table\" = 'Alapanyag'"),
                  queryScalar(database, "select max(A_ID) from Alapanyag"));
        QSet<int> stored;
        for (const QString& row : queryRows(database, "select A_ID from Alapanyag")) {
            stored << row.toInt();
        }
        EXPECT_EQ(stored, saved);
    }
}

// A program killed half-way through a save leaves its journal beside the
// file. The commands that only read (a trial count among them) say so, and that check (or starting
// the program) completes the recovery, leaving file and journal as they are; the check rolls it
// back and finds the file sound, at its last save.
TEST(SavesTest, AfterAKilledSaveReadersPointToCheckWhichRollsItBack) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    const int before = queryScalar(path, "select count(*) from Alapanyag").toInt();
    QProcess child;
    child.start(SAVE_CHILD_PATH, {path, "hold"});
    ASSERT_TRUE(child.waitForReadyRead(20000));
    ASSERT_EQ(child.readLine().trimmed(), "ready");
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished();
    const QString journal = path + "-journal";
    ASSERT_GT(QFileInfo(journal).size(), 0) << "no journal left behind";

    const QByteArray fileBefore = fileHash(path);
    const QByteArray journalBefore = fileHash(journal);
    const QString interrupted =
        "Hiba: Az adatbázisfájl utolsó mentése félbeszakadt (a napló: " + journal +
        "); a félbehagyott módosítás visszavonásáig a fájl csak olvasásra nem nyitható meg. A "
        "helyreállítást elvégzi: zendor-db check " +
        path + " (vagy a program indítása).\n";
    const QString count = dir.file("leltar.csv");
    writeFile(count, "Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\n");
    for (const QStringList& args : {QStringList{"export", path, "alapanyagok"},
                                    {"cost", path},
                                    {"backup", path, dir.file("mentes.mdb")},
                                    {"stocktake", path, count, "--dry-run"}}) {
        const ToolRun run = zendorDb(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(run.err, interrupted);
        EXPECT_TRUE(run.outBytes.isEmpty());
    }
    EXPECT_EQ(fileHash(path), fileBefore);
    EXPECT_EQ(fileHash(journal), journalBefore);
    EXPECT_FALSE(QFileInfo::exists(dir.file("mentes.mdb")));

    QString out;
    EXPECT_EQ(zendorDbCheck(path, &out), 0) << out.toStdString();
    EXPECT_TRUE(
        out.startsWith("Az utolsó mentés félbeszakadt; a félbehagyott módosítást az "
                       "ellenőrzés visszavonta"))
        << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(queryScalar(path, "select count(*) from Alapanyag").toInt(), before);
}

}  // namespace
}  // namespace zendor::test
