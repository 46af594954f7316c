// zendor-db backup: a whole, checked copy of one moment, never over a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "data/Schema.h"
#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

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
    EXPECT_TRUE(data::checkDatabaseFile(copy).isEmpty());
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
    EXPECT_EQ(zendorDb({"backup", path}).exitCode, 2);
    EXPECT_EQ(fileBytes(existing), "régi mentés");
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{"ZENDOR.mdb", "meglevo.mdb", "serult.mdb", "szoveg.txt"}));
}

TEST(BackupTest, CopyWhileAnotherProgramInsertsHoldsAPrefixOfTheInserts) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    QProcess inserter;
    inserter.start(ZENDOR_INSERTER_PATH, {path});
    ASSERT_TRUE(inserter.waitForReadyRead(10000));
    for (int i = 0; i < 5; ++i) {
        const QString copy = dir.file(QString("mentes%1.mdb").arg(i));
        const ToolRun run = zendorDb({"backup", path, copy});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(data::checkDatabaseFile(copy), QStringList());
        // Keys 1..n with nothing missing, and the counter at n.
        const QStringList stats =
            queryRows(copy,
                      "SELECT count(*), coalesce(min(A_ID), 0), coalesce(max(A_ID), 0), "
                      "(SELECT LAST_ID FROM Seq WHERE \"TABLE\" = 'Alapanyag') FROM Alapanyag");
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
