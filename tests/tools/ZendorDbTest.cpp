// zendor-db as a user runs it: exit codes, messages, files made or left alone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <algorithm>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/commands/Commands.h"

namespace zendor::test {
namespace {

TEST(ZendorDbTest, InitMakesASoundFileThatCheckPasses) {
    TempDir dir;
    for (const QStringList& extra : {QStringList{}, QStringList{"--demo"}}) {
        const QString path = dir.file(extra.isEmpty() ? "ures.mdb" : "demo.mdb");
        const ToolRun init = zendorDb(QStringList{"init", path} << extra);
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
        EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM Seq").toInt(), 14);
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
    // The bytes are compared too, since a message alone would not show that the old content
    // survived.
    EXPECT_EQ(fileBytes(path), "régi");
}

TEST(ZendorDbTest, CheckPrintsEveryProblemAndFails) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path, "DELETE FROM Seq WHERE \"table\" = 'Megrendelők'; DROP TABLE AlapanyagÁrak");
    const ToolRun check = zendorDb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    // The repair's copy refuses a file without the program's tables: the
    // counter is not offered to it.
    EXPECT_EQ(check.out(),
              "A fájl nem ZENDOR adatbázis: hiányzik az 'AlapanyagÁrak' tábla.\n"
              "A 'Seq' táblából hiányzik a 'Megrendelők' számláló sora: a program addig nem vehet "
              "fel új sort a 'Megrendelők' táblába.\n");
    EXPECT_EQ(check.err, "Hibák száma: 2 (" + path + ")\n");

    const QString missing = dir.file("nincs.mdb");
    EXPECT_EQ(zendorDb({"check", missing}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(missing));
}

// What is not a database file is named for what it is, and a FIFO is never
// opened (reading it would wait for ever).
TEST(ZendorDbTest, CheckNamesWhatIsNotADatabaseFile) {
    TempDir dir;
    const QString jet = dir.file("regi.mdb");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. It is 4 + 15 + 1 = 20 bytes, followed by 2048 zeros.
    writeFile(jet, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, '\0'));
    const QString fifo = dir.file("cso");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    // The file type has to be settled before anything is read: the FIFO has no writer, and
    // /dev/zero never comes to an end. For the old Jet format the message also names the command
    // that converts it.
    const struct {
        QString path, line;
    } cases[] = {
        {jet, "A fájl a régi (Jet, .mdb) formátumú adatbázis: " + jet +
                  "\nÁtalakítás új adatbázisfájlba: zendor-db import-mdb " + jet + " ÚJFÁJL"},
        {dir.path(), "Ez nem adatbázisfájl, hanem mappa: " + dir.path()},
        {fifo, "Ez nem adatbázisfájl, hanem különleges fájl (cső vagy eszköz): " + fifo},
        {"/dev/zero", "Ez nem adatbázisfájl, hanem különleges fájl (cső vagy eszköz): /dev/zero"},
    };
    for (const auto& c : cases) {
        const ToolRun check = zendorDb({"check", c.path});
        EXPECT_EQ(check.exitCode, 1) << c.path.toStdString();
        EXPECT_EQ(check.out(), c.line + "\n");
        // One finding each and no line about repair, since none of these can be put right by
        // --repair.
        EXPECT_EQ(check.err, "Hibák száma: 1 (" + c.path + ")\n");
    }
}

// The indexes on the ten tables (the ledger's tables keep their own).
const QString kIndexes =
    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql NOT NULL AND tbl_name NOT IN "
    "('Bizonylat', 'BizonylatTétel', 'Készletmozgás', 'BizonylatNyomtatás', 'TervezetTétel', "
    "'BizonylatSorszám')";

TEST(ZendorDbTest, RepairRestoresCountersAndDropsNameIndexesAfterACopy) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    // The second index is named b"x, with a quote inside the name. Dropping it works only if the
    // repair doubles that quote when it puts the name into its own SQL.
    runSql(path,
           "DELETE FROM Seq WHERE \"table\" IN ('Csomagoló', 'Beszállítók'); "
           "CREATE INDEX nevek ON Alapanyag (NEV); CREATE INDEX \"b\"\"x\" ON Beszállítók (B_NEV)");
    // Read after the damage, because this is the state the copy has to preserve.
    const QStringList seqBefore = queryRows(path, "SELECT * FROM Seq ORDER BY 1");
    // Copies named for this moment and the next few seconds exist already:
    // the copy takes a name of its own.
    QStringList taken;
    // The name of a copy carries the time to the second. Since the program starts a moment later,
    // five consecutive seconds are occupied to be sure of meeting the one it picks; the copy must
    // then end in "-2.mdb". A start slower than that would miss the prepared names.
    for (int s = 0; s < 5; ++s) {
        const QString name =
            dir.file("ZENDOR-javitas-elott-" +
                     QDateTime::currentDateTime().addSecs(s).toString("yyyyMMdd-HHmmss") + ".mdb");
        writeFile(name, "foglalt");
        taken << QFileInfo(name).fileName();
    }
    const ToolRun repair = zendorDb({"check", path, "--repair"});
    EXPECT_EQ(repair.exitCode, 0) << repair.err.toStdString();
    const QStringList lines = repair.out().split('\n');
    // The copy's line, two indexes, two counters and the closing line make six; the seventh entry
    // is the empty string after the last line break. Fatal, because lines[0] is used next.
    ASSERT_EQ(lines.size(), 7) << repair.out().toStdString();
    // What follows the fixed words is the copy's path, used below to open that file.
    const QString backup = lines[0].mid(QString("A javítás előtti állapot másolata: ").size());
    EXPECT_TRUE(lines[0].startsWith("A javítás előtti állapot másolata: " + dir.path() +
                                    "/ZENDOR-javitas-elott-"));
    EXPECT_TRUE(backup.endsWith("-2.mdb")) << backup.toStdString();
    EXPECT_EQ(lines.mid(1),
              (QStringList{"A 'nevek' index törölve (az 'Alapanyag' tábla 'NEV' oszlopán).",
                           "A 'b\"x' index törölve (a 'Beszállítók' tábla 'B_NEV' oszlopán).",
                           "A 'Csomagoló' számláló hiányzott, beállítva: 8.",
                           "A 'Beszállítók' számláló hiányzott, beállítva: 6.",
                           "Az adatbázisfájl rendben van: " + path, ""}));
    EXPECT_EQ(queryScalar(path, kIndexes), 0);
    // The figures 8 and 6 in the messages are checked here against the tables: each query yields 1
    // when the counter equals the largest key.
    EXPECT_EQ(queryRows(path,
                        "SELECT LAST_ID = (SELECT max(CS_ID) FROM Csomagoló) FROM Seq WHERE "
                        "\"table\" = 'Csomagoló' UNION ALL SELECT LAST_ID = (SELECT max(B_ID) "
                        "FROM Beszállítók) FROM Seq WHERE \"table\" = 'Beszállítók'"),
              (QStringList{"1", "1"}));
    // The copy is the file as it was; the names taken are untouched.
    EXPECT_EQ(queryRows(backup, "SELECT * FROM Seq ORDER BY 1"), seqBefore);
    // Both indexes are still in the copy, which shows that it was made before the repair began.
    EXPECT_EQ(queryScalar(backup, kIndexes), 2);
    for (const QString& name : taken) {
        EXPECT_EQ(fileBytes(dir.file(name)), "foglalt");
    }
    // A sound file: nothing to repair, no copy.
    const QStringList files = filesIn(dir.path());
    // The option stands before the file name this time; both orders are accepted.
    const ToolRun again = zendorDb({"check", "--repair", path});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out(), "Az adatbázisfájl rendben van: " + path + "\n");
    EXPECT_EQ(filesIn(dir.path()), files);
}

TEST(ZendorDbTest, RepairTouchesNothingItCannotRepairOrCopy) {
    TempDir dir;
    const QString orphan = makeDatabase(dir, true, "arva.mdb");
    runSql(orphan, "UPDATE KésztermékAlapanyag SET A_ID = 999 WHERE KA_ID = 3");
    const QString foreign = makeDatabase(dir, true, "idegen.mdb");
    runSql(foreign, "DELETE FROM Seq WHERE \"table\" = 'Csomagoló'; DROP TABLE Megrendelők");
    const QStringList files = filesIn(dir.path());
    const QByteArray orphanHash = fileHash(orphan);
    const QByteArray foreignHash = fileHash(foreign);

    const ToolRun unrepairable = zendorDb({"check", orphan, "--repair"});
    EXPECT_EQ(unrepairable.exitCode, 1);
    EXPECT_EQ(unrepairable.out(),
              "A 'KésztermékAlapanyag' tábla 3 kulcsú sora (késztermék: Mézes-diós keksz 200 g "
              "(1), alapanyag: 999) nem létező 'Alapanyag' rekordra hivatkozik.\n");
    EXPECT_EQ(unrepairable.err,
              "Hibák száma: 1 (" + orphan + ")\nEzeket a --repair nem javítja.\n");
    // The copy refuses a file without the program's tables: the repair is
    // not tried, its missing counter is left alone.
    const ToolRun uncopyable = zendorDb({"check", foreign, "--repair"});
    EXPECT_EQ(uncopyable.exitCode, 1);
    EXPECT_EQ(uncopyable.err, "Hibák száma: 2 (" + foreign + ")\nEzeket a --repair nem javítja.\n");
    EXPECT_EQ(fileHash(orphan), orphanHash);
    EXPECT_EQ(fileHash(foreign), foreignHash);
    EXPECT_EQ(filesIn(dir.path()), files);
}

// A file whose pages do not read: check says what to do instead of the
// repair, which its copy would refuse, and no English word of SQLite's;
// --repair is not tried, and the file and its folder stay as they were.
TEST(ZendorDbTest, CheckOnADamagedFileAdvisesABackupNotTheRepair) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path, "DELETE FROM Seq WHERE \"table\" = 'Csomagoló'");
    const int page =
        queryScalar(path, "SELECT rootpage FROM sqlite_master WHERE name = 'Megrendelők'").toInt();
    const int pageSize = queryScalar(path, "PRAGMA page_size").toInt();
    QByteArray bytes = fileBytes(path);
    bytes.replace((page - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    writeFile(path, bytes);
    const QStringList files = filesIn(dir.path());
    const QByteArray hash = fileHash(path);
    for (const QStringList& args : {QStringList{"check", path}, {"check", path, "--repair"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun run = zendorDb(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out(), "Az adatbázisfájl sérült: " + path +
                                 ". A sérült fájlt a --repair nem javítja, és a backup és a copy "
                                 "sem másolja: állítsa vissza a legutóbbi biztonsági másolatot; "
                                 "ami még olvasható, azt a zendor-db export kiírja.\n");
        EXPECT_EQ(run.err, "Hibák száma: 1 (" + path + ")\n" +
                               (args.size() == 3 ? "Ezeket a --repair nem javítja.\n" : ""));
    }
    EXPECT_EQ(fileHash(path), hash);
    EXPECT_EQ(filesIn(dir.path()), files);
}

// The rows SQLite's check finds missing from an index on a name column are
// that index's fault, repaired by dropping it: one line for the index. An
// index of another column out of step with its table is named in Hungarian,
// and not offered to the repair, which does not mend it.
TEST(ZendorDbTest, AnIndexIsOneLineWhateverItsEntries) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path, "CREATE INDEX ix_nev ON Alapanyag (NEV)");
    const QString nameIndex =
        "Az 'Alapanyag' tábla 'NEV' oszlopán index van (ix_nev). Névoszlopon nem lehet index: a "
        "program magyar ábécérendben rendez, ezért az index sérültnek látszik. Helyreállítás: "
        "zendor-db check --repair (törli az indexet).\n";
    const ToolRun check = zendorDb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out(), nameIndex);
    EXPECT_EQ(check.err, "Hibák száma: 1 (" + path +
                             ")\nJavítható közülük 1: zendor-db check --repair " + path + "\n");

    // The index's stored definition names another column than it was built on.
    runSql(path,
           "CREATE INDEX ix_ar ON AlapanyagÁrak (AR); PRAGMA writable_schema = ON; "
           "UPDATE sqlite_master SET sql = 'CREATE INDEX ix_ar ON AlapanyagÁrak (B_ID)' "
           "WHERE name = 'ix_ar'");
    const ToolRun both = zendorDb({"check", path});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(both.out(), nameIndex +
                              "Az 'ix_ar' index (az 'AlapanyagÁrak' táblán) sérült: bejegyzései "
                              "nem egyeznek a tábla soraival (" +
                              queryScalar(path, "SELECT count(*) FROM AlapanyagÁrak").toString() +
                              " eltérés). A --repair ezt nem javítja: állítsa vissza a legutóbbi "
                              "biztonsági másolatot.\n");
    EXPECT_EQ(both.err, "Hibák száma: 2 (" + path +
                            ")\nJavítható közülük 1: zendor-db check --repair " + path + "\n");
}

// A row is named as the windows show it, by its name beside its key; control
// characters and NUL in what the file holds are shown escaped, never sent
// to the terminal.
TEST(ZendorDbTest, CheckNamesRowsByNameAndEscapesControlCharacters) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path,
           "UPDATE Beszállítók SET B_ADOSZAM = '2398765743' WHERE B_ID = 2;"
           "UPDATE Alapanyag SET NEV = 'Liszt' || char(10) || char(0) || char(27) || '[2J' || "
           "char(8238) || char(127), EGYSEG = 99 WHERE A_ID = 1;"
           "UPDATE Késztermék SET VTSZ = '1905' || char(13) || char(9) || 'x' WHERE K_ID = 1");
    const ToolRun check = zendorDb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out(),
              "Az 'Alapanyag' tábla Liszt\\n\\0\\x1B[2J\\u202E\\x7F (1) sorának EGYSEG oszlopa "
              "(99) nem létező mértékegységre mutat.\n"
              "Figyelmeztetés: A 'Beszállítók' tábla Édes Kristály Cukorkereskedés Kft. (2) "
              "sorának adószáma (2398765743) hibás: a 8. számjegye nem az első hét számjegy "
              "ellenőrző számjegye.\n"
              "Figyelmeztetés: A 'Késztermék' tábla Mézes-diós keksz 200 g (1) sorának "
              "VTSZ-száma (1905\\r\\tx) nem csak számjegyekből és szóközökből áll.\n");
    EXPECT_EQ(check.err, "Hibák száma: 1 (" + path + ")\n");
    for (const char byte : check.outBytes) {
        EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << int(byte);
    }
}

TEST(ZendorDbTest, BadArgumentsShowTheUsage) {
    // In turn: no command, a command without its file, an unknown option, one file too many, an
    // option given twice, and an option with no file. These are answered by the usage text alone,
    // without an error line before it.
    for (const QStringList& args : {QStringList{},
                                    {"init"},
                                    {"check"},
                                    {"init", "a.mdb", "--bogus"},
                                    {"check", "a.mdb", "b.mdb"},
                                    {"check", "a.mdb", "--repair", "--repair"},
                                    {"init", "--demo"}}) {
        const ToolRun run = zendorDb(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("Használat:")) << args.join(' ').toStdString();
    }
    // An unknown command is named in an error line first, and the usage follows.
    const ToolRun unknown = zendorDb({"frissít", "a.mdb"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.startsWith("Hiba: Ismeretlen parancs: frissít\nHasználat:"));
    // An empty name is refused as it is, with no word from the toolkit.
    for (const QStringList& args : {QStringList{"init", ""},
                                    {"check", ""},
                                    {"backup", "", "b.mdb"},
                                    {"export", "a.mdb", "arak", "--out", ""},
                                    {"import-mdb", "a.mdb", ""}}) {
        const ToolRun run = zendorDb(args);
        // Joined with a bar so that an empty argument can be seen in the failure text.
        EXPECT_EQ(run.exitCode, 2) << args.join('|').toStdString();
        EXPECT_EQ(run.err, "Hiba: Üres fájlnév a parancssorban: adja meg a fájl nevét.\n");
    }
    // The relative names would land in the current folder, so this shows that a refused init,
    // backup or import created nothing there.
    EXPECT_TRUE(QDir::current().entryList({"a.mdb", "b.mdb"}).isEmpty());
}

// A name in another encoding than UTF-8 would turn into another name: init
// would create that one, the others would not find the file.
TEST(ZendorDbTest, ANameThatIsNotUtf8IsRefusedAsItStands) {
    TempDir dir;
    for (const QString command : {"init", "check"}) {
        // QProcess encodes its arguments itself, so a single byte that is not UTF-8 cannot be
        // passed through it directly. The shell's printf turns \351 into that byte, with $0 as the
        // program, $1 as the command and $2 as the path. Because of exec the program replaces the
        // shell, and the exit code read below is its own.
        QProcess p;
        // "Mentés.mdb" in Latin-2, passed as bytes by the shell.
        p.start("/bin/sh", {"-c", "exec \"$0\" \"$1\" \"$(printf \"$2\")\"", ZENDOR_DB_PATH,
                            command, dir.path() + "/Ment\\351s.mdb"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2);
        // A lone byte E9 is not valid UTF-8, so the message shows the replacement character U+FFFD
        // in its place.
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                  "Hiba: A parancssor egyik fájlneve nem UTF-8 kódolású: " + dir.path() +
                      "/Ment\uFFFDs.mdb\nA zendor-db csak UTF-8 fájlneveket kezel; nevezze át a "
                      "fájlt.\n");
    }
    // Covers init above all, which would otherwise have created a file under the altered name.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(ZendorDbTest, HelpListsEveryCommandInHungarian) {
    const ToolRun help = zendorDb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out().startsWith("Használat:"));
    // Only fragments are looked for, so the help may be reworded around them, but a command or
    // option that drops out is noticed.
    for (const QString command :
         {"init FÁJL", "check FÁJL", "backup FÁJL CÉL", "export FÁJL MIT", "--decimal-point",
          "cost FÁJL [--product K_ID] [--csv]", "import-mdb RÉGI.mdb ÚJ", "raktar-kesztermek",
          "check FÁJL [--repair]", "--version", "init CÍM [--demo] [--grant SZEREPKÖR]",
          "copy FORRÁS CÉL [--grant SZEREPKÖR]", "service=NÉV"}) {
        EXPECT_TRUE(help.out().contains(command)) << command.toStdString();
    }
    // Help that was asked for is a result and goes to standard output, unlike the usage shown
    // after a mistake.
    EXPECT_TRUE(help.err.isEmpty());
    const ToolRun version = zendorDb({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Compared with the version the test was built with, so a new version needs no change here.
    EXPECT_EQ(version.out(), QString("zendor-db ") + ZENDOR_VERSION + "\n");
}

// --help is the table of commands: each form of each command, in the
// table's order, then --help and --version; each form starts with its
// command's name and shows exactly the options the command takes.
TEST(ZendorDbTest, HelpShowsEveryFormOfEachCommandOfTheTable) {
    const ToolRun help = zendorDb({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList listed;
    for (const QString& line : help.out().split('\n')) {
        if (line.startsWith("  zendor-db ")) {
            listed << line.mid(QString("  zendor-db ").size());
        }
    }
    QStringList expected;
    for (const tools::Command& command : tools::commands()) {
        SCOPED_TRACE(command.name.toStdString());
        QSet<QString> shown;
        for (const tools::Form& form : command.usage()) {
            expected << form.synopsis;
            EXPECT_TRUE(form.synopsis.startsWith(command.name + ' '))
                << form.synopsis.toStdString();
            for (QString word : form.synopsis.split(' ')) {
                if (word.remove('[').remove(']').startsWith("--")) {
                    shown << word;
                }
            }
        }
        const QStringList options = command.valued + command.flags;
        EXPECT_EQ(shown, QSet<QString>(options.begin(), options.end()));
    }
    expected << "--help"
             << "--version";
    EXPECT_EQ(listed, expected);
}

// An option a command does not take, unknown or another command's, is refused
// as today: the exit code of a wrong command line and the usage, which shows
// that command's forms, and nothing is made.
TEST(ZendorDbTest, AnOptionACommandDoesNotTakeShowsTheUsage) {
    TempDir dir;
    const ToolRun help = zendorDb({"--help"});
    QStringList every;
    for (const tools::Command& command : tools::commands()) {
        every << command.valued + command.flags;
    }
    for (const tools::Command& command : tools::commands()) {
        QStringList args;
        for (int i = 0; i < command.positional; ++i) {
            args << dir.file(QString("fajl%1.mdb").arg(i));
        }
        for (const QString& option : command.required) {
            args << option << dir.file("ki.pdf");
        }
        // Without the stray option the line would be the command's own.
        ASSERT_TRUE(tools::parseArguments(command, args)) << command.name.toStdString();
        const QStringList taken = command.valued + command.flags;
        const auto other = std::find_if(every.begin(), every.end(),
                                        [&](const QString& o) { return !taken.contains(o); });
        ASSERT_NE(other, every.end());
        for (const QString& stray : {QString("--nincs-ilyen"), *other}) {
            const QStringList line = QStringList{command.name} << args << stray;
            SCOPED_TRACE(line.join(' ').toStdString());
            const ToolRun run = zendorDb(line);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.err, help.out());
            EXPECT_TRUE(run.err.contains("\n  zendor-db " + command.name + ' '));
            EXPECT_EQ(run.out(), "");
        }
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

}  // namespace
}  // namespace zendor::test
