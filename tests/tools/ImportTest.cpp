// Moving a database over from another store: the mapping on tables held in
// memory, the Jet reader on real Jet 4 files, and zendor-db import-mdb.

#include "tools/Import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "data/Schema.h"
#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/Check.h"
#include "tools/JetSource.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::test {
namespace {

using tools::MemorySource;
using tools::SourceColumn;
using tools::ValueKind;

// Only the start of the declared type is compared, so whatever follows the type name does not
// matter. A type that is neither INTEGER nor REAL counts as text.
ValueKind kindOf(const data::ColumnDef& c) {
    if (c.type.startsWith("INTEGER")) {
        return ValueKind::Integer;
    }
    return c.type.startsWith("REAL") ? ValueKind::Real : ValueKind::Text;
}

// Keeps the order of the schema, as the rows given with these columns are matched to them by
// position.
QList<SourceColumn> schemaColumns(const data::TableDef& t) {
    QList<SourceColumn> columns;
    for (const data::ColumnDef& c : t.columns) {
        columns << SourceColumn{c.name, kindOf(c)};
    }
    return columns;
}

// Every table of a database file, as another store would hand them over.
MemorySource sourceFrom(const QString& path, const QString& except = {}) {
    // The table named in except is left out, so that a test can see it missing or add a version of
    // its own in its place.
    MemorySource source;
    const auto db = tools::openReadOnly(path);
    for (const data::TableDef& t : data::schemaTables()) {
        if (t.name != except) {
            // The values of SELECT * are paired with the schema's columns by position, so the
            // file's tables need to have their columns in the order of the schema.
            source.addTable(t.name, schemaColumns(t),
                            db->rows("SELECT * FROM " + data::quotedName(t.name)));
        }
    }
    return source;
}

// Gives the message of the refusal, or an empty string if the import went through. Only ToolError
// is caught; any other exception fails the calling test.
QString importError(tools::TableSource& source, const QString& target) {
    try {
        tools::importDatabase(source, target);
    } catch (const tools::ToolError& e) {
        return e.message();
    }
    return {};
}

TEST(ImportTest, EveryTableArrivesWholeAndChecks) {
    TempDir dir;
    const QString old = makeDatabase(dir, true, "regi.mdb");
    MemorySource source = sourceFrom(old);
    const QString target = dir.file("uj.mdb");
    const tools::ImportSummary summary = tools::importDatabase(source, target);
    EXPECT_TRUE(tools::checkDatabaseFile(target).isEmpty());
    EXPECT_TRUE(summary.counters.isEmpty());
    // An ASSERT, because the rows are indexed below and a shorter list would be read past its end.
    ASSERT_EQ(summary.rows.size(), 10);
    // The old file's tables have their own columns alone.
    for (const data::TableDef& t : data::schemaTables()) {
        // Names each column in quotes, as in SELECT "A_ID", "NEV", so both files are compared
        // column by column. ORDER BY 1 sorts by the first column, so the order of insertion does
        // not matter.
        const QString all =
            "SELECT \"" + t.columnNames().join("\", \"") + "\" FROM \"" + t.name + "\" ORDER BY 1";
        EXPECT_EQ(queryRows(target, all), queryRows(old, all)) << t.name.toStdString();
        // The distance of t from the start of the list is the table's index, so the summary has to
        // follow the order of the schema. This needs schemaTables() to hand out the same list on
        // each call.
        EXPECT_EQ(summary.rows[int(&t - data::schemaTables().data())],
                  qMakePair(t.name, int(queryRows(old, all).size())));
    }
}

// Table and column names are matched whatever their case or order, and the extra column is
// dropped. Values follow the target column: 7.0 becomes the integer 7, the text " 1 " the integer
// 1, the integer 12 a real, "2.5" the real 2.5 and the integer 1101 the text "1101". A null stays
// null.
TEST(ImportTest, ValuesTakeTheirColumnsTypeAndCountersCatchUp) {
    TempDir dir;
    const QString old = makeDatabase(dir, false, "regi.mdb");
    MemorySource source = sourceFrom(old, "Alapanyag");
    // Another case, another order, an extra column, other types.
    source.addTable("ALAPANYAG",
                    {{"memo", ValueKind::Text},
                     {"a_id", ValueKind::Real},
                     {"NEV", ValueKind::Text},
                     {"EXTRA_ATTR", ValueKind::Text},
                     {"EGYSEG", ValueKind::Text},
                     {"KESZLET", ValueKind::Integer},
                     {"MIN_KESZLET", ValueKind::Text},
                     {"VTSZ", ValueKind::Integer},
                     {"AFA_KAT", ValueKind::Real},
                     {"Régi mező", ValueKind::Boolean}},
                    {{QVariant(), 7.0, "Őrölt fahéj", "", " 1 ", qlonglong(12), "2.5",
                      qlonglong(1101), 0.27, true}});
    const QString target = dir.file("uj.mdb");
    const tools::ImportSummary summary = tools::importDatabase(source, target);
    EXPECT_EQ(queryRows(target,
                        "SELECT A_ID, typeof(A_ID), NEV, EGYSEG, typeof(EGYSEG), "
                        "KESZLET, typeof(KESZLET), MIN_KESZLET, VTSZ, typeof(VTSZ), "
                        "MEMO IS NULL FROM Alapanyag"),
              QStringList{"7|integer|Őrölt fahéj|1|integer|12|real|2.5|1101|text|1"});
    // The counter came over as 0, but the imported row has the key 7. It is raised to the largest
    // key in the table, and the change is reported to the user.
    EXPECT_EQ(summary.counters,
              QStringList{"A 'Alapanyag' számláló 0 helyett 7 lett (a tábla legnagyobb kulcsa)."});
    EXPECT_EQ(queryScalar(target, "SELECT LAST_ID FROM Seq WHERE \"table\" = 'Alapanyag'"), 7);
    EXPECT_TRUE(tools::checkDatabaseFile(target).isEmpty());
}

TEST(ImportTest, RefusesWhatItCannotCarryOverAndWritesNothing) {
    TempDir dir;
    const QString old = makeDatabase(dir, true, "regi.mdb");
    const QString target = dir.file("uj.mdb");

    // An unknown table such as Csomagoló2 is not mentioned in the refusal; only what the program
    // needs and does not find is listed.
    MemorySource noTables = sourceFrom(old, "Seq");
    noTables.addTable("Csomagoló2", {});
    // These tables have columns but no rows, which is enough: missing tables and columns are found
    // from the structure. The last column, AR5, and the second, NEV, are removed and Megrendelők
    // is left out, and one message has to report all of it.
    MemorySource partial;
    for (const data::TableDef& t : data::schemaTables()) {
        QList<SourceColumn> columns = schemaColumns(t);
        if (t.name == "Késztermék") {
            columns.removeLast();
            columns.removeAt(1);
        }
        if (t.name != "Megrendelők") {
            partial.addTable(t.name, columns);
        }
    }
    // The text "sok" stands in the fifth column, T_MENNYISEG, which needs a number. The message
    // names the row by its key 3, so the user can find it in the old database.
    MemorySource badValue = sourceFrom(old, "Csomagoló");
    badValue.addTable(
        "Csomagoló", schemaColumns(data::schemaTables()[2]),
        {{qlonglong(3), "Doboz", QVariant(), qlonglong(8), "sok", qlonglong(8), 0.0, 0.0}});
    // With all twelve values null the row has no key either, so the message can name only the
    // table and the key column.
    MemorySource noKey = sourceFrom(old, "Megrendelők");
    noKey.addTable("Megrendelők", schemaColumns(data::schemaTables()[5]),
                   {QVariantList(12, QVariant())});
    // Every value of this row can be converted, so the mapping has nothing against it. It refers
    // to raw material 555, and the refusal comes from the check that is run on the data carried
    // over.
    MemorySource orphan = sourceFrom(old);
    orphan.addTable("KésztermékAlapanyag", schemaColumns(data::schemaTables()[7]),
                    {{qlonglong(900), qlonglong(1), qlonglong(555), 1.0}});

    // All the imports share one target. If a refused one left its file there, the next would fail
    // with the message about an existing file and not with its own.
    EXPECT_EQ(importError(noTables, target),
              "A régi adatbázisból hiányoznak a program táblái: Seq.\nNem készült új fájl.");
    EXPECT_EQ(importError(partial, target),
              "A régi adatbázisból hiányoznak a program táblái: Megrendelők.\n"
              "Hiányzó oszlopok: a 'Késztermék' táblából hiányzik: NEV, AR5.\n"
              "Nem készült új fájl.");
    EXPECT_EQ(importError(badValue, target),
              "A 'Csomagoló' tábla 3 kulcsú sorában a 'T_MENNYISEG' oszlop értéke nem alakítható "
              "át: 'sok'.\nNem készült új fájl.");
    EXPECT_EQ(importError(noKey, target),
              "A 'Megrendelők' tábla egyik sorának nincs kulcsa (M_ID).\nNem készült új fájl.");
    EXPECT_TRUE(importError(orphan, target)
                    .startsWith("Az átvitt adatok nem mennek át az ellenőrzésen, nem készült új "
                                "fájl:\nA 'KésztermékAlapanyag' tábla"));

    writeFile(target, "már van");
    MemorySource whole = sourceFrom(old);
    EXPECT_EQ(importError(whole, target), "A fájl már létezik, nem írom felül: " + target);
    EXPECT_EQ(fileBytes(target), "már van");
    // The listing shows that neither a half-written target nor a temporary file of the import
    // stayed in the folder.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"regi.mdb", "uj.mdb"}));
}

TEST(JetReaderTest, ReadsTablesColumnsTypesAndNulls) {
    const QString path = jetFile("fruit.mdb");
    SKIP_WITHOUT_JET_FILE(path);
    const auto jet = tools::openJetFile(path, ZENDOR_DB_PATH);
    EXPECT_EQ(jet->tables(),
              (QStringList{"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));
    const QList<SourceColumn> columns = jet->columns("Fruit");
    // The number of columns is asserted because the lines below index up to 10.
    ASSERT_EQ(columns.size(), 11);
    EXPECT_EQ(columns[0].name, "Fruit");
    EXPECT_EQ(columns[0].kind, ValueKind::Text);
    EXPECT_EQ(columns[5].name, "Vit A");
    EXPECT_EQ(columns[10].name, "Vit E");
    EXPECT_EQ(columns[10].kind, ValueKind::Integer);
    // The rows are keyed by the name in the first column. A second row with the same name would
    // replace the first, so a size of 37 also shows that the names differ.
    QMap<QString, QVariantList> rows;
    jet->forEachRow("Fruit", [&](const QVariantList& r) { rows[r[0].toString()] = r; });
    EXPECT_EQ(rows.size(), 37);
    EXPECT_EQ(rows["Apricot"],
              (QVariantList{"Apricot", qlonglong(2), qlonglong(0), qlonglong(1), qlonglong(8),
                            qlonglong(420), qlonglong(5), qlonglong(0), qlonglong(0), qlonglong(0),
                            qlonglong(0)}));
    // Kumquat has no vitamin B6 and E values; Passion Fruit has E = 0.
    EXPECT_TRUE(rows["Kumquat"][9].isNull());
    EXPECT_TRUE(rows["Kumquat"][10].isNull());
    EXPECT_TRUE(rows["Passion Fruit"][9].isNull());
    EXPECT_EQ(rows["Passion Fruit"][10], qlonglong(0));
}

TEST(JetReaderTest, ReadsTextBeyondAsciiDatesAndBooleans) {
    const QString path = jetFile("node-adodb.mdb");
    SKIP_WITHOUT_JET_FILE(path);
    const auto jet = tools::openJetFile(path, ZENDOR_DB_PATH);
    EXPECT_EQ(jet->tables(), QStringList{"Users"});
    QStringList names;
    QList<ValueKind> kinds;
    for (const SourceColumn& c : jet->columns("Users")) {
        names << c.name;
        kinds << c.kind;
    }
    EXPECT_EQ(names, (QStringList{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"}));
    EXPECT_EQ(kinds, (QList<ValueKind>{ValueKind::Integer, ValueKind::Text, ValueKind::Text,
                                       ValueKind::DateTime, ValueKind::Boolean}));
    // Dates arrive as text in the form "1989-01-25 00:00:00", although the kind of their column is
    // DateTime; booleans arrive as bool.
    QList<QVariantList> rows;
    jet->forEachRow("Users", [&](const QVariantList& r) { rows << r; });
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0],
              (QVariantList{qlonglong(1), "Nuintun", "Male", "1989-01-25 00:00:00", true}));
    EXPECT_EQ(rows[1][4], false);
    EXPECT_EQ(rows[2], (QVariantList{qlonglong(3), QString::fromUtf8("张三"),
                                     QString::fromUtf8("男"), "1986-12-18 00:00:00", true}));
}

// Jet files that make libmdb's catalogue reader loop while its memory grows
// without end: one whose property block holds a record of length 0, and
// one cut short. The reader child is stopped at its limit, nothing is
// written, and none of libmdb's own output is shown.
TEST(JetReaderTest, ARunAwayReaderIsStoppedAndTheFileRefused) {
    // Both samples are needed, so the test is skipped if either is not there.
    const QString fruit = jetFile("fruit.mdb");
    const QString adodb = jetFile("node-adodb.mdb");
    SKIP_WITHOUT_JET_FILE(fruit);
    SKIP_WITHOUT_JET_FILE(adodb);
    TempDir dir;
    QByteArray looping = fileBytes(fruit);
    // The length 4 keeps the closing NUL in the text searched for.
    const qsizetype block = looping.indexOf(QByteArray("MR2\0", 4));
    ASSERT_GT(block, 0);
    // The first record starts after the 4 bytes of the mark with its own length, a little-endian
    // number that counts the record from that field on. Adding it gives the start of the second
    // record: a length of 20 would lead to block + 24.
    const qsizetype second =
        block + 4 + qFromLittleEndian<quint32>(looping.constData() + block + 4);
    // Makes sure the bytes are the record the test means to change; with another sample the next
    // step would damage something else.
    ASSERT_EQ(qFromLittleEndian<quint16>(looping.constData() + second + 4),
              0);  // a property record
    // A reader that steps on by the length of each record stays at this one for ever.
    qToLittleEndian<quint32>(0, looping.data() + second);
    writeFile(dir.file("hurok.mdb"), looping);
    // The cut falls inside a page: 125215 is 30 pages of 4096 bytes and 2335 bytes more.
    writeFile(dir.file("csonka.mdb"), fileBytes(adodb).left(125215));

    // The limits are added to a copy of the environment and handed to this run alone, so the test
    // process and the other tests keep theirs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZENDOR_DB_TEST_JET_LIMITS", "300,5,10");
    for (const QString name : {"hurok.mdb", "csonka.mdb"}) {
        const QString target = dir.file("uj.mdb");
        const ToolRun run = zendorDb({"import-mdb", dir.file(name), target}, env);
        EXPECT_EQ(run.exitCode, 1) << name.toStdString();
        // The whole error output is compared, so a single line from libmdb would make the test
        // fail.
        EXPECT_EQ(run.err, "Hiba: A régi adatbázisfájl sérült vagy nem olvasható: " +
                               dir.file(name) + "\nNem készült új fájl.\n");
        EXPECT_TRUE(run.outBytes.isEmpty());
    }
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"csonka.mdb", "hurok.mdb"}));
}

// With the data page of a table made unreadable, libmdb reads the table as
// empty without a word; its definition says how many rows it holds.
TEST(JetReaderTest, ATableReadShortIsRefusedWithBothCounts) {
    const QString fruit = jetFile("fruit.mdb");
    SKIP_WITHOUT_JET_FILE(fruit);
    TempDir dir;
    QByteArray bytes = fileBytes(fruit);
    constexpr int kFruitData = 27 * 4096;  // the 'Fruit' table's only data page
    // The first byte of a page tells its kind, and 1 is a data page. It is checked before it is
    // overwritten, so a different sample stops the test here.
    ASSERT_EQ(bytes.at(kFruitData), 1);
    bytes[kFruitData] = 0;
    const QString damaged = dir.file("serult.mdb");
    writeFile(damaged, bytes);
    const auto jet = tools::openJetFile(damaged, ZENDOR_DB_PATH);
    // Opening the file succeeds, and the table Dried, which lies on other pages, still gives its
    // 12 rows. The damage shows only when the table it hit is read.
    int dried = 0;
    jet->forEachRow("Dried", [&](const QVariantList&) { ++dried; });
    EXPECT_EQ(dried, 12);
    try {
        // The callback ignores the rows; forEachRow itself has to notice that it delivered 0 of
        // the 37 and throw.
        jet->forEachRow("Fruit", [](const QVariantList&) {});
        ADD_FAILURE() << "no refusal";
    } catch (const tools::ToolError& e) {
        EXPECT_EQ(e.message(),
                  "A régi adatbázis 'Fruit' táblája nem olvasható ki teljesen: a tábla leírása "
                  "szerint 37 sora van, kiolvasható 0. A fájl sérült, nem készült új fájl: " +
                      damaged);
    }
}

TEST(ImportMdbCommandTest, AJetFileWithoutTheProgramsTablesIsRefusedByName) {
    TempDir dir;
    const QString target = dir.file("uj.mdb");
    // The database made here is an SQLite file although its name ends in .mdb, so the content has
    // to decide and not the name.
    const ToolRun notJet = zendorDb({"import-mdb", makeDatabase(dir), target});
    EXPECT_EQ(notJet.exitCode, 1);
    EXPECT_EQ(notJet.err, "Hiba: A fájl nem a régi (Jet, .mdb) formátumú adatbázis: " +
                              dir.file("ZENDOR.mdb") + "\n");
    EXPECT_EQ(zendorDb({"import-mdb", dir.file("nincs.mdb"), target}).err,
              "Hiba: A régi adatbázisfájl nem található: " + dir.file("nincs.mdb") + "\n");
    // Without a target the command line is wrong, hence 2 and not 1.
    EXPECT_EQ(zendorDb({"import-mdb", target}).exitCode, 2);
    // Neither a folder nor a FIFO or a device is a Jet file (and a FIFO is
    // not opened: reading it would wait for ever).
    const QString fifo = dir.file("cso");
    // Asserted, because without the FIFO the command would report a missing file and the loop
    // would test something else.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    for (const QString& path : {fifo, QString("/dev/zero"), dir.path()}) {
        EXPECT_EQ(zendorDb({"import-mdb", path, target}).err,
                  "Hiba: A fájl nem a régi (Jet, .mdb) formátumú adatbázis: " + path + "\n");
    }
    // Removed before the sample may cause a skip, and so that the listing at the end holds the
    // database alone.
    QFile::remove(fifo);

    const QString fruit = jetFile("fruit.mdb");
    SKIP_WITHOUT_JET_FILE(fruit);
    // This file is a sound Jet database, so it gets past the reader and is refused for its
    // content: none of the ten tables is in it, and all are named in the order of the schema.
    const ToolRun run = zendorDb({"import-mdb", fruit, target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "Hiba: A régi adatbázisból hiányoznak a program táblái: Alapegységek, Alapanyag, "
              "Csomagoló, Késztermék, Beszállítók, Megrendelők, AlapanyagÁrak, "
              "KésztermékAlapanyag, KésztermékCsomagoló, Seq.\nNem készült új fájl.\n");
    EXPECT_TRUE(run.outBytes.isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList{"ZENDOR.mdb"});
}

}  // namespace
}  // namespace zendor::test
