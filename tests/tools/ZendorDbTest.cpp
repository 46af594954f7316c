// zendor-db as a user runs it: exit codes, messages, files made or left alone.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

TEST(ZendorDbTest, InitMakesASoundFileThatCheckPasses) {
    TempDir dir;
    for (const QStringList& extra : {QStringList{}, QStringList{"--demo"}}) {
        const QString path = dir.file(extra.isEmpty() ? "ures.mdb" : "demo.mdb");
        const ToolRun init = zendorDb(QStringList{"init", path} << extra);
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
        EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM Seq").toInt(), 8);
        EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM Alapanyag").toInt() > 0,
                  !extra.isEmpty());
        const ToolRun check = zendorDb({"check", path});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.out(), "Az adatbázisfájl rendben van: " + path + "\n");
    }
}

TEST(ZendorDbTest, InitRefusesAnExistingFile) {
    TempDir dir;
    const QString path = dir.file("ZENDOR.mdb");
    writeFile(path, "régi");
    const ToolRun init = zendorDb({"init", path, "--demo"});
    EXPECT_NE(init.exitCode, 0);
    EXPECT_EQ(init.err, "Hiba: A fájl már létezik, nem írom felül: " + path + "\n");
    EXPECT_EQ(fileBytes(path), "régi");
}

TEST(ZendorDbTest, CheckPrintsEveryProblemAndFails) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path, "DELETE FROM Seq WHERE \"TABLE\" = 'Megrendelők'; DROP TABLE AlapanyagÁrak");
    const ToolRun check = zendorDb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out(),
              "A fájl nem ZENDOR adatbázis: hiányzik az 'AlapanyagÁrak' tábla.\n"
              "A 'Seq' táblából hiányzik a 'Megrendelők' számláló sora.\n");

    const QString missing = dir.file("nincs.mdb");
    EXPECT_EQ(zendorDb({"check", missing}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ZendorDbTest, BadArgumentsShowTheUsage) {
    for (const QStringList& args : {QStringList{},
                                    {"init"},
                                    {"check"},
                                    {"init", "a.mdb", "--bogus"},
                                    {"frissít", "a.mdb"},
                                    {"check", "a.mdb", "b.mdb"},
                                    {"init", "--demo"}}) {
        const ToolRun run = zendorDb(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("Használat:")) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(QDir::current().entryList({"a.mdb", "b.mdb"}).isEmpty());
}

TEST(ZendorDbTest, HelpListsEveryCommandInHungarian) {
    const ToolRun help = zendorDb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out().startsWith("Használat:"));
    for (const QString command :
         {"init FÁJL", "check FÁJL", "backup FÁJL CÉL", "export FÁJL MIT", "--decimal-point",
          "cost FÁJL [--product K_ID] [--csv]", "import-mdb RÉGI.mdb ÚJ", "raktar-kesztermek"}) {
        EXPECT_TRUE(help.out().contains(command)) << command.toStdString();
    }
    EXPECT_TRUE(help.err.isEmpty());
}

}  // namespace
}  // namespace zendor::test
