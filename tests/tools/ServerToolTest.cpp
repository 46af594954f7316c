// zendor-db on a PostgreSQL server: init in an empty database with the
// workstations' rights, check, export and cost as on a file, and copy from a
// file to the server and back, each table's rows and the counters carried.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "tests/support/LedgerSetUp.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/Check.h"

namespace zendor::test {
namespace {

// Every row of every table, in key order, one line a row.
QStringList everything(const QString& database) {
    QStringList all;
    for (const data::TableDef& t : data::schemaTables() + data::ledgerTables()) {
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
                              "táblákon; a véglegesített bizonylatokon és a készletmozgásokon "
                              "csak SELECT és INSERT jogot.\n");
    TempDir dir;
    EXPECT_EQ(everything(db.address()), everything(makeDatabaseOn(Store::File, dir, true)));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM information_schema.role_table_grants WHERE "
                        "grantee = $1",
                        {office}),
              "59");  // four on each of the ten, the drafts; fewer on the ledger's others
    EXPECT_EQ(db.scalar("SELECT count(*) FROM information_schema.role_table_grants WHERE "
                        "grantee = $1 AND table_name IN ('bizonylat', 'bizonylattétel', "
                        "'készletmozgás') AND privilege_type NOT IN ('SELECT', 'INSERT')",
                        {office}),
              "0");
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

// A server database made before the name indexes gets from upgrade the
// ones it lacks, as init makes them; upgrade then has nothing left to do.
TEST(ServerToolTest, UpgradeGivesAnOlderDatabaseTheNameIndexesInitMakes) {
    PgDatabase made, older;
    data::createServerDatabase(made.address(), true);
    data::createServerDatabase(older.address(), true);
    // Both as of now but for the two indexes.
    for (const PgDatabase* db : {&made, &older}) {
        const auto d = data::Database::open(db->address(), data::Access::ReadWrite);
        if (!data::holdsLotColumns(*d)) {
            data::addLotColumns(*d);
        }
    }
    older.rows("DROP INDEX alapanyag_nev, megrendelők_b_nev");
    const auto indexes = [](const PgDatabase& db) {
        return db.rows(
            "SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' ORDER BY indexname");
    };
    ASSERT_NE(indexes(older), indexes(made));
    TempDir dir;
    const ToolRun upgrade = zendorDb({"upgrade", older.address()},
                                     QProcessEnvironment::systemEnvironment(), dir.path());
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    const QStringList lines = upgrade.out().split('\n');
    ASSERT_EQ(lines.size(), 3) << upgrade.out().toStdString();
    EXPECT_TRUE(lines[0].startsWith("A frissítés előtti állapot másolata: "));
    EXPECT_EQ(lines[1],
              "A névoszlopok magyar ábécérendű indexei elkészültek: Alapanyag.NEV, "
              "Megrendelők.B_NEV.");
    EXPECT_EQ(indexes(older), indexes(made));
    EXPECT_EQ(older.scalar("SELECT count(*) FROM bizonylat"),
              made.scalar("SELECT count(*) FROM bizonylat"));
    const ToolRun again = zendorDb({"upgrade", older.address()},
                                   QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err,
              "Hiba: Az adatbázis már nyilvántartja a készletmozgásokat; nincs mit "
              "frissíteni.\n");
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
              "mértékegységre mutat.\n"
              "Figyelmeztetés: A(z) 'postgres' szerepkör, amellyel az ellenőrzés kapcsolódott, "
              "a kiszolgáló rendszergazdája (superuser): a program vele bármelyik táblát "
              "törölhetné. A munkaállomások a saját szerepkörükkel kapcsolódjanak, amely csak "
              "SELECT, INSERT, UPDATE és DELETE jogot kap a táblákon (zendor-db init CÍM "
              "--grant SZEREPKÖR).\n");
    EXPECT_EQ(check.err, "Hibák száma: 2 (" + db.address() + ")\n");
    const ToolRun refused = zendorDb({"check", db.address(stranger)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out().startsWith("A(z) '" + stranger +
                                         "' szerepkörnek nincs meg minden joga, amely a "
                                         "programnak kell. Hiányzik: SELECT a(z) 'Alapegységek' "
                                         "táblán"))
        << refused.out().toStdString();
}

// Two prices of one pair, prices whose supplier or raw material is gone and
// an item twice in a bill of materials are named alike on both stores.
TEST(ServerToolTest, PriceAndComponentFaultsAreNamedOnTheServerAsOnTheFile) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    const QString server = makeDatabaseOn(Store::Server, dir, true);
    const QStringList statements = {
        "INSERT INTO AlapanyagÁrak VALUES (900, 1, 1, 190), (901, 1, 77, 150), (902, 99, 1, 10)",
        "INSERT INTO KésztermékAlapanyag VALUES (900, 1, 1, 5)",
        "INSERT INTO KésztermékCsomagoló VALUES (900, 1, 1, 10)"};
    for (const QString& sql : statements) {
        runSql(file, sql);
        serverRows(server, sql);
    }
    const QStringList expected = {
        "Az 'AlapanyagÁrak' táblában Búzaliszt BL 55 (1) alapanyagnak Alföldi Malom Zrt. (1) "
        "beszállítótól 2 ára van (1, 900 kulcsú sorok), pedig egy párnak egy ára lehet: az "
        "\"Alapanyag árak megadása\" ablak csak az egyiket mutatja és módosítja.",
        "Az 'AlapanyagÁrak' tábla 901 kulcsú sora nem létező beszállítóra (B_ID 77) mutat; "
        "alapanyaga Búzaliszt BL 55 (1). Helyreállítás: zendor-db check --repair (törli a sort).",
        "Az 'AlapanyagÁrak' tábla 902 kulcsú sora nem létező alapanyagra (A_ID 99) mutat; "
        "beszállítója Alföldi Malom Zrt. (1). Helyreállítás: zendor-db check --repair (törli a "
        "sort).",
        "A 'KésztermékAlapanyag' táblában Mézes-diós keksz 200 g (1) késztermék összetevői "
        "között Búzaliszt BL 55 (1) alapanyag 2 sorban szerepel (1, 900 kulcsú sorok), pedig "
        "egy tétel egyszer lehet összetevő. A fölösleges sort az összetevők ablakában lehet "
        "törölni.",
        "A 'KésztermékCsomagoló' táblában Mézes-diós keksz 200 g (1) késztermék összetevői "
        "között Hajtogatott doboz, 200 g-os (1) csomagoló anyag 2 sorban szerepel (1, 900 "
        "kulcsú sorok), pedig egy tétel egyszer lehet összetevő. A fölösleges sort az "
        "összetevők ablakában lehet törölni.",
    };
    const ToolRun onFile = zendorDb({"check", file});
    const ToolRun onServer = zendorDb({"check", server});
    EXPECT_EQ(onServer.exitCode, 1);
    // The server adds its warning about the superuser the check connects as,
    // and offers no repair, which runs on a file only.
    QStringList lines = onServer.out().split('\n');
    lines.removeIf([](const QString& line) {
        return line.startsWith("Figyelmeztetés: A(z) 'postgres' szerepkör");
    });
    const QString repair = " Helyreállítás: zendor-db check --repair (törli a sort).";
    EXPECT_EQ(lines.join('\n'), QString(onFile.out()).replace(repair, ""));
    const QStringList fileLines = onFile.out().split('\n');
    for (const QString& line : expected) {
        EXPECT_TRUE(fileLines.contains(line)) << line.toStdString() << "\n"
                                              << onFile.out().toStdString();
        EXPECT_TRUE(lines.contains(QString(line).replace(repair, "")))
            << line.toStdString() << "\n"
            << onServer.out().toStdString();
    }
}

TEST(ServerToolTest, ExportAndCostGiveOnTheServerWhatTheyGiveOnTheFile) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    const QString server = makeDatabaseOn(Store::Server, dir, true);
    // "%" holds the place of the database, so that one argument list serves both the file and the
    // server.
    for (const QStringList& args :
         {QStringList{"export", "%", "alapanyagok"}, QStringList{"export", "%", "arak"},
          QStringList{"export", "%", "osszetevok"}, QStringList{"export", "%", "raktar-alapanyag"},
          QStringList{"cost", "%"}, QStringList{"cost", "%", "--csv", "--decimal-point"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // replaceInStrings changes the list it is called on, so each run works on a copy and args
        // keeps its "%" for the second one.
        const ToolRun onFile = zendorDb(QStringList(args).replaceInStrings("%", file));
        const ToolRun onServer = zendorDb(QStringList(args).replaceInStrings("%", server));
        EXPECT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
        // Without this, two empty outputs would count as equal.
        EXPECT_FALSE(onServer.outBytes.isEmpty());
        // Compared as bytes, so encoding, line ends and decimal signs must agree too, not only the
        // values.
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
    // The database on a server is no file, and no message calls it one.
    const ToolRun dry = zendorDb({"stocktake", db.address(), dir.file("leltar.csv"), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out().endsWith("Próbafuttatás (--dry-run): az adatbázis nem változott.\n"))
        << dry.out().toStdString();
    writeFile(dir.file("hibas.csv"), "nem leltár\r\n");
    const ToolRun refused = zendorDb({"stocktake", db.address(), dir.file("hibas.csv")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(" Az adatbázis nem változott. ("))
        << refused.err.toStdString();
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
           "VALUES (77, 'Ánizs', 'egész', 1, 2.5, 0.1, '0909', 0.12, NULL, 1)");
    bookStocksAsOpening(file);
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
    // A counter must not be behind the largest key of its table, or a key already in use would be
    // handed out again. Here it is 1 while the largest key is 18.
    runSql(file, "UPDATE Seq SET LAST_ID = 1 WHERE \"table\" = 'Alapanyag'");
    PgDatabase server;
    const ToolRun run = zendorDb({"copy", file, server.address()});
    EXPECT_EQ(run.exitCode, 1);
    // The fault is carried over with the data and found by the check of the copy, which is why the
    // message speaks of the copy and not of the source.
    EXPECT_EQ(run.err,
              "Hiba: A másolat ellenőrzése hibát talált, ezért nem készült el: A 'Seq' tábla "
              "'Alapanyag' számlálója (1) elmarad az 'Alapanyag' tábla legnagyobb kulcsától "
              "(18).\n");
    // Tables had to be there for the copy to be checked, so 0 means that they were taken away
    // again, along with their indexes.
    EXPECT_EQ(server.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                            "'public'::regnamespace"),
              "0");
}

// No command prints a password back, a mistyped keyword's one neither; an
// argument with an "=" that is no file is read as an address, and libpq's
// complaint about it is named in Hungarian.
TEST(ServerToolTest, AnAddressIsNeverShownWithItsPassword) {
    PgDatabase db;
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    writeFile(dir.file("leltar.csv"), "x");
    const QString secret = "Titok-8472";
    for (const QString& address :
         {db.address() + " password=" + secret, "passwd=" + secret + " " + db.address(),
          db.address() + " password='" + secret + " x'",
          "postgresql://postgres:" + secret + "@localhost/x?sslmode=disable"}) {
        SCOPED_TRACE(address.toStdString());
        for (const QStringList& args :
             {QStringList{"check", "%"}, QStringList{"export", "%", "alapanyagok"},
              QStringList{"cost", "%"}, QStringList{"backup", "%", dir.file("m.mdb")},
              QStringList{"copy", file, "%"}, QStringList{"copy", "%", dir.file("m.mdb")},
              QStringList{"init", "%"}, QStringList{"stocktake", "%", dir.file("leltar.csv")},
              QStringList{"report", "%", "raktar-alapanyag", "--pdf", dir.file("m.pdf")}}) {
            SCOPED_TRACE(args.first().toStdString());
            const ToolRun run = zendorDb(QStringList(args).replaceInStrings("%", address));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_FALSE((run.out() + run.err).contains(secret)) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("adatbázisfájl")) << run.err.toStdString();
        }
    }
    const ToolRun check = zendorDb({"check", "passwd=" + secret + " " + db.address()});
    EXPECT_EQ(check.out(),
              "Az adatbázis-kiszolgáló címe nem értelmezhető (ismeretlen kulcsszó: „passwd”). A "
              "cím libpq-kapcsolódási szöveg (például: host=szerver dbname=zendor user=iroda) "
              "vagy service=NÉV.\n");
    EXPECT_EQ(check.err, "Hibák száma: 1 (passwd=*** " + db.address() + ")\n");
    EXPECT_EQ(zendorDb({"check", "postgresql://iroda:" + secret +
                                     "@szerver/zendor?password=" + secret + "&sslmode=require"})
                  .err,
              "Hibák száma: 1 (postgresql://iroda:***@szerver/zendor?password=***&sslmode="
              "require)\n");
    // A file that exists is a file, whatever its name holds.
    QFile::copy(file, dir.file("dbname=zendor"));
    const ToolRun existing =
        zendorDb({"check", "dbname=zendor"}, QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(existing.exitCode, 0) << existing.out().toStdString();
}

// What ROLE may do on the server database ADDRESS beyond the program's
// tables: each statement's outcome, "ok" or the refusal's number.
QStringList whatTheRoleMay(const QString& address) {
    const auto db = data::Database::open(address, data::Access::ReadWrite);
    QStringList outcomes;
    for (const QString& sql :
         {QString("CREATE TABLE sajat (i integer)"), QString("CREATE TEMP TABLE ideiglenes (i "
                                                             "integer)")}) {
        try {
            db->execute(sql);
            outcomes << "ok";
        } catch (const data::DbError& e) {
            outcomes << QString::number(e.number());
        }
    }
    return outcomes;
}

// The user's zendor.ini that init --config writes names the workstations'
// role, never the role that owns the tables; check warns about an owner or a
// superuser.
TEST(ServerToolTest, InitConfigGivesTheProgramTheWorkstationsRoleNeverTheOwner) {
    PgDatabase db;
    const QString office = db.createRole("iroda");
    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.file("beallitasok"));
    const QString ini = dir.file("beallitasok/zendor/zendor.ini");
    const ToolRun alone = zendorDb({"init", db.address(), "--config"}, env);
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.err,
              "Hiba: A --config a kiszolgálón csak a --grant SZEREPKÖR mellett használható: a "
              "beállításfájl a munkaállomások szerepkörének címét kapja, nem a táblák "
              "tulajdonosáét, mert azzal a program bármelyik táblát törölhetné.\n");
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                        "'public'::regnamespace"),
              "0");

    const ToolRun init = zendorDb({"init", db.address(), "--grant", office, "--config"}, env);
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out().endsWith("A beállításfájl elkészült: " + ini + " (szerepkör: '" +
                                    office + "')\n"))
        << init.out().toStdString();
    const QString written =
        QSettings(ini, QSettings::IniFormat).value("Connection/Server").toString();
    EXPECT_EQ(written, db.address(office));
    const ToolRun asOffice = zendorDb({"check", written});
    EXPECT_EQ(asOffice.exitCode, 0);
    EXPECT_EQ(asOffice.out(), "Az adatbázis rendben van: " + written + "\n");

    // A role that owns the tables without being a superuser.
    const QString owner = db.createRole("tulaj");
    db.rows("ALTER TABLE alapanyag OWNER TO " + owner);
    const ToolRun asOwner = zendorDb({"check", db.address(owner)});
    EXPECT_EQ(asOwner.exitCode, 1);  // its other rights are missing
    EXPECT_TRUE(asOwner.out().endsWith(
        "Figyelmeztetés: A(z) '" + owner +
        "' szerepkör, amellyel az ellenőrzés kapcsolódott, a táblák tulajdonosa: a program "
        "vele a táblákat törölhetné vagy átalakíthatná. A munkaállomások a saját "
        "szerepkörükkel kapcsolódjanak, amely csak SELECT, INSERT, UPDATE és DELETE jogot kap "
        "a táblákon (zendor-db init CÍM --grant SZEREPKÖR).\n"))
        << asOwner.out().toStdString();
    // A URI's role is given as its user parameter, which libpq takes over
    // the user part.
    EXPECT_EQ(data::addressOfRole("postgresql://tulaj@szerver/zendor", "iroda"),
              "postgresql://tulaj@szerver/zendor?user=iroda");
    EXPECT_EQ(data::addressOfRole("host=szerver dbname=zendor", "a b"),
              "host=szerver dbname=zendor user='a b'");
}

// Before PostgreSQL 15 every role may create tables in the schema public;
// and in any version temporary tables: init takes both from PUBLIC where
// the role running it may, and says who must where it may not.
TEST(ServerToolTest, InitLeavesTheWorkstationsNoRightToCreateTables) {
    {
        PgDatabase db;
        const QString office = db.createRole("iroda");
        db.rows("GRANT CREATE ON SCHEMA public TO PUBLIC");  // the older servers' default
        EXPECT_EQ(whatTheRoleMay(db.address(office)), QStringList({"ok", "ok"}));
        db.rows("DROP TABLE sajat");
        const ToolRun init = zendorDb({"init", db.address(), "--grant", office});
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
        EXPECT_EQ(init.err, "");
        EXPECT_EQ(whatTheRoleMay(db.address(office)), QStringList({"23", "23"}));
        EXPECT_EQ(zendorDb({"check", db.address(office)}).exitCode, 0);
    }
    {
        // The database's owner, not a superuser, on a schema public of the
        // older servers (owned by the superuser, open to all).
        PgDatabase db;
        const QString office = db.createRole("iroda");
        const QString owner = db.createRole("tulaj");
        db.rows("ALTER DATABASE " + db.name() + " OWNER TO " + owner);
        db.rows("ALTER SCHEMA public OWNER TO postgres");
        db.rows("GRANT CREATE ON SCHEMA public TO PUBLIC");
        const ToolRun init = zendorDb({"init", db.address(owner), "--grant", office});
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
        EXPECT_EQ(init.err,
                  "Figyelmeztetés: A(z) 'public' sémában minden szerepkör, a munkaállomásoké "
                  "is, létrehozhat táblát (a PostgreSQL 15 előtti változatok alapbeállítása), "
                  "és ezt a(z) '" +
                      owner +
                      "' szerepkör nem vonhatja vissza. A séma tulajdonosa vagy a kiszolgáló "
                      "rendszergazdája tegye meg a(z) '" +
                      db.name() +
                      "' adatbázisban: REVOKE CREATE ON SCHEMA \"public\" FROM PUBLIC;\n");
        EXPECT_EQ(whatTheRoleMay(db.address(office)), QStringList({"ok", "23"}));
    }
}

// A value one store holds and the other cannot is refused by name, in
// either direction, and the target is left as it was: never a text cut at
// a NUL, a NaN turned into Null, an integer wrapped.
TEST(ServerToolTest, CopyRefusesAValueTheTargetCannotHold) {
    const QString tail =
        ". Nem készült másolat; javítsa ki az értéket a forrásban, és másolja "
        "újra.\n";
    struct Case {
        QString change, message;
    };
    for (const Case& c : QList<Case>{
             {"UPDATE Alapanyag SET NEV = 'Liszt' || char(0) || 'után' WHERE A_ID = 1",
              "Az 'Alapanyag' tábla 1 kulcsú sorának NEV oszlopa NUL karaktert tartalmaz, "
              "amelyet a kiszolgáló szövegként nem tárolhat"},
             {"UPDATE Beszállítók SET B_CIM = 'Fő utca' || char(0) WHERE B_ID = 2",
              "A 'Beszállítók' tábla 2 kulcsú sorának B_CIM oszlopa NUL karaktert tartalmaz, "
              "amelyet a kiszolgáló szövegként nem tárolhat"},
             {"UPDATE Alapanyag SET KESZLET = -9e999 WHERE A_ID = 3",
              "Az 'Alapanyag' tábla 3 kulcsú sorának KESZLET oszlopa értéke mínusz végtelen"},
             {"UPDATE Alapanyag SET AFA_KAT = 'sok' WHERE A_ID = 4",
              "Az 'Alapanyag' tábla 4 kulcsú sorának AFA_KAT oszlopa szöveget tartalmaz, az "
              "oszlop számot tárol"},
             {"UPDATE Alapanyag SET EGYSEG = 4294967297 WHERE A_ID = 5",
              "Az 'Alapanyag' tábla 5 kulcsú sorának EGYSEG oszlopa értéke (4294967297) kívül "
              "esik a kiszolgáló egész számainak tartományán"},
             {"UPDATE Alapanyag SET EGYSEG = 2.5 WHERE A_ID = 6",
              "Az 'Alapanyag' tábla 6 kulcsú sorának EGYSEG oszlopa értéke (2.5) nem egész "
              "szám, az oszlop egész számot tárol"},
         }) {
        SCOPED_TRACE(c.change.toStdString());
        TempDir dir;
        const QString file = makeDatabaseOn(Store::File, dir, true);
        runSql(file, c.change);
        PgDatabase server;
        const ToolRun run = zendorDb({"copy", file, server.address()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Hiba: " + c.message + tail);
        EXPECT_EQ(run.out(), "");
        EXPECT_EQ(server.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                "'public'::regnamespace"),
                  "0");
    }
    // The server's NaN and infinities have no place in the file's numbers.
    for (const auto& [value, message] :
         {std::pair{"NaN", "értéke NaN (nem szám)"}, std::pair{"Infinity", "értéke végtelen"}}) {
        SCOPED_TRACE(value);
        PgDatabase server;
        data::createServerDatabase(server.address(), true);
        server.rows("UPDATE késztermék SET ar3 = $1::float8 WHERE k_id = 2", {value});
        TempDir dir;
        const ToolRun run = zendorDb({"copy", server.address(), dir.file("vissza.mdb")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QString("Hiba: A 'Késztermék' tábla 2 kulcsú sorának AR3 oszlopa ") +
                               message + tail);
        EXPECT_EQ(filesIn(dir.path()), QStringList());
    }
}

}  // namespace
}  // namespace zendor::test
