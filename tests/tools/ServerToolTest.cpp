// zendor-db on a PostgreSQL server: init in an empty database with the
// workstations' rights, check, export and cost as on a file, and copy from a
// file to the server and back, each table's rows and the counters carried.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/Schema.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/Check.h"

namespace zendor::test {
namespace {

// Every row of every table, in key order, one line a row.
QStringList everything(const QString& database) {
    QStringList all;
    for (const data::TableDef& t : data::schemaTables()) {
        all << t.name + ":";
        all << queryRows(database, "select * from " + t.name + " order by 1");
    }
    return all;
}

TEST(ServerToolTest, InitPreparesAnEmptyDatabaseAndGivesTheWorkstationsTheirRights) {
    PgDatabase db;
    const QString office = db.createRole("iroda");
    const ToolRun init = zendorDb({"init", db.address(), "--demo", "--grant", office});
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_EQ(init.out(), "Az adatbázis elkészült a kiszolgálón bemutató adatokkal: " +
                              db.address() + "\nA(z) '" + office +
                              "' szerepkör SELECT, INSERT, UPDATE és DELETE jogot kapott a "
                              "táblákon.\n");
    TempDir dir;
    EXPECT_EQ(everything(db.address()), everything(makeDatabaseOn(Store::File, dir, true)));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM information_schema.role_table_grants WHERE "
                        "grantee = $1",
                        {office}),
              "40");
    const ToolRun check = zendorDb({"check", db.address(office)});
    EXPECT_EQ(check.exitCode, 0) << check.out().toStdString();
    EXPECT_EQ(check.out(), "Az adatbázis rendben van: " + db.address(office) + "\n");
    // A database that holds tables is refused, and so is an unknown role.
    const ToolRun again = zendorDb({"init", db.address()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "Hiba: A(z) '" + db.name() +
                             "' adatbázis nem üres, táblák vannak benne; a ZENDOR táblái csak "
                             "üres adatbázisban hozhatók létre.\n");
    PgDatabase other;
    const ToolRun unknown = zendorDb({"init", other.address(), "--grant", "nincs_ilyen"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(other.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                           "'public'::regnamespace"),
              "0");
    // --grant belongs to a server; --repair to a file.
    TempDir files;
    EXPECT_EQ(zendorDb({"init", files.file("uj.mdb"), "--grant", office}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(files.file("uj.mdb")));
    EXPECT_EQ(zendorDb({"check", db.address(), "--repair"}).exitCode, 2);
}

TEST(ServerToolTest, CheckNamesWhatIsWrongOnTheServer) {
    PgDatabase db;
    data::createServerDatabase(db.address(), true);
    const QString stranger = db.createRole("idegen");
    db.rows("DELETE FROM seq WHERE \"table\" = 'Csomagoló'");
    db.rows("UPDATE alapanyag SET egyseg = 99 WHERE a_id = 1");
    const ToolRun check = zendorDb({"check", db.address()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out(),
              "A 'Seq' táblából hiányzik a 'Csomagoló' számláló sora: a program addig nem vehet "
              "fel új sort a 'Csomagoló' táblába.\n"
              "Az 'Alapanyag' tábla Búzaliszt BL 55 (1) sorának EGYSEG oszlopa (99) nem létező "
              "mértékegységre mutat.\n");
    EXPECT_EQ(check.err, "Hibák száma: 2 (" + db.address() + ")\n");
    const ToolRun refused = zendorDb({"check", db.address(stranger)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out().startsWith("A(z) '" + stranger +
                                         "' szerepkörnek nincs meg minden joga, amely a "
                                         "programnak kell. Hiányzik: SELECT a(z) 'Alapegységek' "
                                         "táblán"))
        << refused.out().toStdString();
}

TEST(ServerToolTest, ExportAndCostGiveOnTheServerWhatTheyGiveOnTheFile) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    const QString server = makeDatabaseOn(Store::Server, dir, true);
    for (const QStringList& args :
         {QStringList{"export", "%", "alapanyagok"}, QStringList{"export", "%", "arak"},
          QStringList{"export", "%", "osszetevok"}, QStringList{"export", "%", "raktar-alapanyag"},
          QStringList{"cost", "%"}, QStringList{"cost", "%", "--csv", "--decimal-point"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun onFile = zendorDb(QStringList(args).replaceInStrings("%", file));
        const ToolRun onServer = zendorDb(QStringList(args).replaceInStrings("%", server));
        EXPECT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
        EXPECT_FALSE(onServer.outBytes.isEmpty());
        EXPECT_EQ(onServer.outBytes, onFile.outBytes);
    }
}

// A file moves onto the server and back: every row and counter arrives,
// the copies pass the check, and a target that holds tables is refused.
// A count taken on the server: the copy taken first lies in the current
// folder, and the stock is written on the server.
TEST(ServerToolTest, StocktakeSetsTheStockOnTheServerAfterACopyInTheCurrentFolder) {
    PgDatabase db;
    data::createServerDatabase(db.address(), true);
    const ToolRun exported = zendorDb({"export", db.address(), "raktar-alapanyag"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QString text = exported.out();
    ASSERT_TRUE(text.contains("\r\n3;Porcukor;1701 99 10;\"85,5\";")) << text.toStdString();
    text.replace("\r\n3;Porcukor;1701 99 10;\"85,5\";", "\r\n3;Porcukor;1701 99 10;\"90,25\";");
    TempDir dir;
    writeFile(dir.file("leltar.csv"), text.toUtf8());
    const QString stock = "select keszlet from alapanyag where a_id = 3";
    const ToolRun run = zendorDb({"stocktake", db.address(), dir.file("leltar.csv")},
                                 QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out().startsWith("Alapanyag 3 (Porcukor): 85,5 → 90,25\n"))
        << run.out().toStdString();
    EXPECT_EQ(queryRows(db.address(), stock), QStringList{"90.25"});
    const QStringList copies = QDir(dir.path()).entryList({"ZENDOR-leltar-elott-*.mdb"});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(queryRows(dir.file(copies[0]), stock), QStringList{"85.5"});
}

TEST(ServerToolTest, CopyMovesAFileOntoTheServerAndBackWhole) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    runSql(file,
           "UPDATE Seq SET LAST_ID = 90 WHERE \"table\" = 'Alapanyag'; INSERT INTO Alapanyag "
           "VALUES (77, 'Ánizs', 'egész', 1, 2.5, 0.1, '0909', 0.12, NULL)");
    PgDatabase server;
    const QString office = server.createRole("iroda");
    const ToolRun up = zendorDb({"copy", file, server.address(), "--grant", office});
    EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_TRUE(up.out().startsWith("Alapegységek: 19 sor\nAlapanyag: 19 sor\n"))
        << up.out().toStdString();
    EXPECT_TRUE(up.out().endsWith(
        "Az adatbázis átmásolva, az ellenőrzés rendben: " + server.address() + "\n"));
    EXPECT_EQ(everything(server.address()), everything(file));
    EXPECT_EQ(zendorDb({"check", server.address(office)}).exitCode, 0);

    const QString back = dir.file("vissza.mdb");
    const ToolRun down = zendorDb({"copy", server.address(office), back});
    EXPECT_EQ(down.exitCode, 0) << down.err.toStdString();
    EXPECT_EQ(everything(back), everything(file));
    EXPECT_TRUE(tools::checkDatabaseFile(back).isEmpty());

    // Never over what is there.
    const ToolRun overTables = zendorDb({"copy", file, server.address()});
    EXPECT_EQ(overTables.exitCode, 1);
    EXPECT_EQ(overTables.err, "Hiba: A(z) '" + server.name() +
                                  "' adatbázis nem üres, táblák vannak benne; a ZENDOR táblái "
                                  "csak üres adatbázisban hozhatók létre.\n");
    const QByteArray before = fileHash(back);
    EXPECT_EQ(zendorDb({"copy", server.address(), back}).exitCode, 1);
    EXPECT_EQ(fileHash(back), before);
}

// A source that fails the check leaves nothing on the server.
TEST(ServerToolTest, ACopyThatFailsItsCheckLeavesNothingBehind) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    runSql(file, "UPDATE Seq SET LAST_ID = 1 WHERE \"table\" = 'Alapanyag'");
    PgDatabase server;
    const ToolRun run = zendorDb({"copy", file, server.address()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "Hiba: A másolat ellenőrzése hibát talált, ezért nem készült el: A 'Seq' tábla "
              "'Alapanyag' számlálója (1) elmarad az 'Alapanyag' tábla legnagyobb kulcsától "
              "(18).\n");
    EXPECT_EQ(server.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                            "'public'::regnamespace"),
              "0");
}

}  // namespace
}  // namespace zendor::test
