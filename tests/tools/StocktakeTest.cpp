// zendor-db stocktake: a stock report's CSV, its stock column edited by the
// counter, read back into the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// Runs zendor-db stocktake on CSV files built in the tests and checks what it prints, its exit
// code, the stored stocks and the files left in the folder. SetUp makes a database with these
// items, count() writes the CSV, and the tool is run on both. Most checks compare a state taken
// before the run with the state after it, so that state has to be read after count() has written
// its file. The tests cover a count that is applied, the file forms accepted, the counts refused
// as a whole, and a write that fails half-way.
const QString kItems =
    "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, AFA_KAT, "
    "MEMO) VALUES (1, 'Porcukor', '', 1, 85.5, 120, '1701', 0.12, NULL),"
    " (2, 'Liszt', '', 1, 0.1 + 0.2, 5, '1101', 0.12, NULL),"
    " (3, 'Só', '', 1, NULL, 1, '2501', 0.12, NULL),"
    " (4, 'Mák; kék', '', 1, 10, 5, '1207', 0.12, NULL),"
    " (5, 'Vaj', '', 1, 'sok', 5, '0405', 0.12, NULL);"
    "INSERT INTO Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, KESZLET, "
    "MIN_KESZLET) VALUES (1, 'Doboz, 200 g-os', NULL, 8, 1, 8, 100, 200);"
    "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, AR2, "
    "AR3, AR4, AR5) VALUES (1, 'Keksz', '', 1, 0, '1905', 0.12, NULL, 1, 2, 3, 4, 5);";

// typeof tells a number from a text or a Null that might print alike, and the fixed order lets two
// results be compared as lists.
const QString kStock = "SELECT A_ID, KESZLET, typeof(KESZLET) FROM Alapanyag ORDER BY A_ID";
// The columns a count must leave alone: those of kItems without KESZLET.
const QString kOtherColumns =
    "SELECT A_ID, NEV, EXTRA_ATTR, EGYSEG, MIN_KESZLET, VTSZ, AFA_KAT, MEMO FROM Alapanyag";

class StocktakeTest : public testing::Test {
  protected:
    void SetUp() override {
        path = makeDatabase(dir);
        // Each raw material stands for a case: a plain number, a sum that is not exactly 0.3, a
        // Null, a name with a semicolon in it, and a text where a number belongs.
        runSql(path, kItems);
    }

    // Uses one file name for each call, so a later count replaces the earlier one and the number
    // of files in the folder stays the same.
    QString count(const QByteArray& bytes) {
        const QString file = dir.file("leltar.csv");
        QFile::remove(file);
        writeFile(file, bytes);
        return file;
    }

    TempDir dir;
    QString path;
};

// The counter edits the export of the report: a decimal comma, a point, a
// cell left as exported, a Null counted, a cell emptied (not counted).
TEST_F(StocktakeTest, TheCountSetsTheStockOfTheItemsItListsAfterACopy) {
    const ToolRun exported = zendorDb({"export", path, "raktar-alapanyag"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QString text = exported.out();
    // Checks the form that the edits below rely on: a replace that finds nothing changes nothing
    // and gives no error. The stored 0.30000000000000004 is exported as 0,3, in quotes because of
    // its comma.
    ASSERT_TRUE(text.contains("\r\n2;Liszt;1101;\"0,3\";kg;5;kg;igen\r\n")) << text.toStdString();
    // Each pattern starts with the key and the name, so only the row meant is changed. Liszt is
    // not touched and keeps its exported 0,3.
    text.replace("1;Porcukor;1701;\"85,5\"", "1;Porcukor;1701;\"90,25\"")
        .replace("3;Só;2501;;", "3;Só;2501;12;")
        .replace("4;\"Mák; kék\";1207;10;", "4;\"Mák; kék\";1207;;")
        .replace("5;Vaj;0405;sok;", "5;Vaj;0405;7.5;");
    const QString file = count(text.toUtf8());
    const QStringList before = queryRows(path, kStock);
    const QStringList others = queryRows(path, kOtherColumns);
    // Taken after the CSV is written. Otherwise leltar.csv itself would look like a file left by
    // the tool.
    const QStringList files = filesIn(dir.path());
    const QByteArray bytes = fileHash(path);
    // Only stocks that change are listed. Liszt is missing because its count equals the export,
    // and Mák because its cell was emptied. A Null shows as "üres", a text in quotes.
    const QString changes =
        "Alapanyag 1 (Porcukor): 85,5 → 90,25\n"
        "Alapanyag 3 (Só): üres → 12\n"
        "Alapanyag 5 (Vaj): „sok” → 7,5\n";

    const ToolRun dry = zendorDb({"stocktake", path, file, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // The parts add up to the items listed: 3 changed, 1 unchanged and 1 left empty make 5.
    EXPECT_EQ(dry.out(), changes +
                             "A leltárban 5 alapanyag szerepel: 3 készlete változna, 1 "
                             "változatlan, 1 üresen hagyva (nem változik).\n"
                             "Próbafuttatás (--dry-run): az adatbázisfájl nem változott.\n");
    EXPECT_EQ(queryRows(path, kStock), before);
    EXPECT_EQ(filesIn(dir.path()), files);
    // The hash covers the whole file, so it would also show a write that leaves the stocks equal.
    EXPECT_EQ(fileHash(path), bytes);

    const ToolRun run = zendorDb({"stocktake", path, file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A pattern is needed because the name of the copy holds a date and a time. The fixed parts
    // are escaped so that their dots and brackets are taken literally, and the anchors allow no
    // other output. The group in the pattern catches the path of the copy, which is opened below.
    const QRegularExpression expected(
        "^" + QRegularExpression::escape(changes) +
        "A leltárban 5 alapanyag szerepel: 3 készlete változik, 1 változatlan, 1 üresen hagyva "
        "\\(nem változik\\)\\.\n"
        "A leltár előtti állapot másolata: (" +
        QRegularExpression::escape(dir.path()) + "/ZENDOR-leltar-elott-[0-9]{8}-[0-9]{6}\\.mdb)\n" +
        "A készletek beírva: " + QRegularExpression::escape(path) + "\n$");
    const QRegularExpressionMatch m = expected.match(run.out());
    ASSERT_TRUE(m.hasMatch()) << run.out().toStdString();
    // 0.1 + 0.2 was exported as 0,3 and counted as such: the stored value
    // stays exactly as it was, not rounded to 0.3.
    EXPECT_EQ(queryRows(path, kStock), QStringList({"1|90.25|real", "2|0.30000000000000004|real",
                                                    "3|12|real", "4|10|real", "5|7.5|real"}));
    // The count also lists names and units, but nothing except the stock may be written from it.
    EXPECT_EQ(queryRows(path, kOtherColumns), others);
    // The copy holds the file as it was before the count.
    EXPECT_EQ(queryRows(m.captured(1), kStock), before);
    // Exactly one more file: the copy. A journal or temporary file left behind would make it two.
    EXPECT_EQ(filesIn(dir.path()).size(), files.size() + 1);

    // The same count again changes nothing and copies nothing.
    const ToolRun again = zendorDb({"stocktake", path, file});
    EXPECT_EQ(again.exitCode, 0);
    // The three stocks set by the first run now equal the count, and with Liszt that makes 4
    // unchanged. Mák is still the one left empty.
    EXPECT_EQ(again.out(),
              "A leltárban 5 alapanyag szerepel: 0 készlete változik, 4 változatlan, 1 üresen "
              "hagyva (nem változik).\n"
              "Egyetlen készlet sem változik; az adatbázisfájl nem változott.\n");
    EXPECT_EQ(filesIn(dir.path()).size(), files.size() + 1);
}

// The count as a spreadsheet may save it back: another separator, no
// byte-order mark or one, the "Kevés" column gone, Windows-1250 (a name with
// a character it lacks written "?"), a name over two lines, a name emptied,
// a text cell's guard kept, empty fields at the end, empty lines, an
// exponent.
TEST_F(StocktakeTest, TheFormsASpreadsheetSavesAreRead) {
    // The names are changed so that reading them is harder: one has a line break and a semicolon,
    // one has a character that Windows-1250 lacks, and one starts with "+", which the export
    // guards with an apostrophe. The count has to match each of them with the stored name.
    runSql(path,
           "UPDATE Alapanyag SET NEV = 'Mák;' || char(10) || 'kék' WHERE A_ID = 4;"
           "UPDATE Alapanyag SET NEV = 'Vaj ☕' WHERE A_ID = 5;"
           "UPDATE Alapanyag SET NEV = '+Liszt' WHERE A_ID = 2");
    // Each case has the bytes of a count, a query for the stock it sets, and the value expected.
    // Among the forms are "1,5E+2", which is 150, the field " 11 " with spaces around it, and a
    // negative stock, -2. In the last case the first name is empty and is still accepted, since
    // the key finds the item.
    const struct {
        QByteArray csv;
        QString sql;
        QString stock;
    } cases[] = {
        {"Azonosító,Csomagoló,Készlet,Egység,Min. készlet,Egység,Kevés\n"
         "1,\"Doboz, 200 g-os\",\"150,5\",db,200,db,igen\n",
         "SELECT KESZLET FROM Csomagoló", "150.5"},
        {"\xEF\xBB\xBF"
         "Azonosító\tKésztermék\tVTSZ\tKészlet\tEgység\r\n1\tKeksz\t1905\t-2\tdb\r\n",
         "SELECT KESZLET FROM Késztermék", "-2"},
        {"Azonos\xedt\xf3;Alapanyag;VTSZ;K\xe9szlet;Egys\xe9g;Min. k\xe9szlet;Egys\xe9g;"
         "Kev\xe9s\r\n1;Porcukor;1701;1,5E+2;kg;120;kg;nem\r\n",
         "SELECT KESZLET FROM Alapanyag WHERE A_ID = 1", "150"},
        {"Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\n"
         "4;\"Mák;\nkék\";1207; 11 ;kg;5;kg;nem;;\n;;;;;;;\n\n",
         "SELECT KESZLET FROM Alapanyag WHERE A_ID = 4", "11"},
        {"Azonos\xedt\xf3;Alapanyag;VTSZ;K\xe9szlet;Egys\xe9g;Min. k\xe9szlet;Egys\xe9g;"
         "Kev\xe9s\r\n5;Vaj ?;0405;7;kg;5;kg;nem\r\n",
         "SELECT KESZLET FROM Alapanyag WHERE A_ID = 5", "7"},
        {"Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység\n1;;1701;95;kg;120;kg\n"
         "2;'+Liszt;1101;6;kg;5;kg\n",
         "SELECT group_concat(KESZLET, ' ') FROM Alapanyag WHERE A_ID < 3", "95.0 6.0"},
    };
    for (const auto& c : cases) {
        // The database is not reset between the cases: Porcukor gets 150 in the third one and 95
        // in the last. Each query therefore looks only at items that its own case has set.
        const ToolRun run = zendorDb({"stocktake", path, count(c.csv)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // SQLite writes a real as "95.0" when it joins values to a text, hence "95.0 6.0" in the
        // last case, while a single real read as a number gives "150".
        EXPECT_EQ(queryScalar(path, c.sql).toString(), c.stock) << c.csv.toStdString();
    }
}

// TEXT in UTF-16LE, with its byte-order mark when MARK, and in UTF-32LE.
QByteArray utf16(const QByteArray& text, bool mark) {
    // Kept in a variable because utf16() returns a pointer into the string, which has to live
    // until the bytes are copied. The size is doubled since it counts units of two bytes, taken in
    // the byte order of the machine.
    const QString s = QString::fromUtf8(text);
    return QByteArray(mark ? "\xFF\xFE" : "") +
           QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QByteArray utf32(const QByteArray& text) {
    QByteArray bytes;
    // toUcs4 gives whole code points, so a character outside the basic plane is one value here,
    // not a surrogate pair.
    for (const char32_t c : QString::fromUtf8(text).toUcs4()) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: "A", 0x41, becomes 41 00 00 00. The shifts give this order on any
            // machine.
            bytes += char((c >> (8 * i)) & 0xff);
        }
    }
    return bytes;
}

// Gives only the middle of the message. The loop over the cases adds "Hiba: " before it, and the
// note on the database and the path after it.
QString unsupported(const QString& encoding) {
    return "A leltárfájl kódolása " + encoding +
           ", ami nem támogatott: mentse a fájlt UTF-8 kódolású CSV-ként.";
}

// One line that does not read refuses the whole count, naming the line:
// nothing is written, not even the copy.
TEST_F(StocktakeTest, ALineThatDoesNotReadRefusesTheWholeCount) {
    const QByteArray heading =
        "Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\n";
    // A valid line that would change the stock from 85.5 to 90. Placed before a bad line, it shows
    // that lines already read are not written either.
    const QByteArray good = "1;Porcukor;1701;90;kg;120;kg;igen\n";
    // Expected for a wrong heading, for an empty file, and for a file that starts with a data
    // line.
    const QString notAReport =
        "A leltárfájl 1. sora nem raktárkészlet-kimutatás fejléce. A leltár a zendor-db export "
        "FÁJL raktar-alapanyag (raktar-csomagolo, raktar-kesztermek) által írt fájl, az első "
        "sorában a fejléccel.";
    const struct {
        QByteArray csv;
        QString problem;
    } cases[] = {
        {"Azonosító;Név;Készlet\n1;Porcukor;90\n", notAReport},
        {"", notAReport},
        {good, notAReport},
        {heading + good + "99;Dió;;5;kg;;kg;nem\n",
         "A leltárfájl 3. sora: nincs 99 azonosítójú alapanyag az adatbázisban."},
        {heading + good + "3;Só;2501;5;kg;1;kg;nem\n1;Porcukor;1701;91;kg;120;kg;igen\n",
         "A leltárfájl 4. sora: az azonosító (1) már szerepelt a leltárfájlban (2. sor)."},
        {heading + good + "1,5;Só;2501;5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: az azonosító („1,5”) nem egész szám."},
        {heading + good + ";Só;2501;5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: hiányzik az azonosító."},
        {heading + good + "3;Só;2501;12 kg;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: a készlet („12 kg”) nem szám."},
        {heading + good + "3;Só;2501;5,5,5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: a készlet („5,5,5”) nem szám."},
        {heading + good + "3;Só;2501;1e999;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: a készlet („1e999”) túl nagy, nem tárolható."},
        {heading + good + "3;Só;2501;1e-999;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: a készlet („1e-999”) túl közel van a nullához, nem tárolható."},
        {heading + good + "3;Só\n",
         "A leltárfájl 3. sora: kevesebb mező van benne, mint a fejlécben."},
        {heading + good + "3;\"Só;2501;5;kg;1;kg;nem\n4;Mák;1207;5;kg;5;kg;nem\n",
         "A leltárfájl 3. sora: egy idézőjel nincs lezárva."},
        {heading + good + "3;\"Só\"x;2501;5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: egy idézőjeles mező után szöveg áll."},
        {"Azonosító;Csomagoló;Készlet;Egység;Min. készlet;Egység;Kevés\n2;Zsák;5;db;1;db;nem\n",
         "A leltárfájl 2. sora: nincs 2 azonosítójú csomagoló az adatbázisban."},
        // A ";" typed into a name shifts the stock into another column.
        {heading + good + "4;Mák; kék;1207;96;kg;5;kg;nem\n",
         "A leltárfájl 3. sora: több mező van benne, mint a fejlécben."},
        {"Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység\n" + good,
         "A leltárfájl 2. sora: több mező van benne, mint a fejlécben."},
        // Names sorted apart from their keys; a product under the raw
        // materials' heading.
        {heading + good + "3;Vaj;2501;5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: a név („Vaj”) eltér az adatbázisban tárolttól (alapanyag 3: "
         "„Só”)."},
        {heading + "1;Keksz;1905;-2;db;;db;nem\n",
         "A leltárfájl 2. sora: a név („Keksz”) eltér az adatbázisban tárolttól (alapanyag 1: "
         "„Porcukor”)."},
        // Encodings: UTF-16 and UTF-32 with a byte-order mark or without,
        // a byte that is no UTF-8 in a UTF-8 file.
        {utf16(heading + good, true), unsupported("UTF-16")},
        {utf16(heading + good, false), unsupported("UTF-16")},
        {QByteArray("\xFF\xFE\x00\x00", 4) + utf32(heading + good), unsupported("UTF-32")},
        {utf32(heading + good), unsupported("UTF-32")},
        {heading + good + "3;Só;2501;5;kg;1;kg;nem\n4;M\xe1k; k\xe9k;1207;5;kg;5;kg;nem\n",
         "A leltárfájl 4. sora: érvénytelen UTF-8 bájt (0xE1) van benne."},
        {heading + good + "3;S\xc3;2501;5;kg;1;kg;nem\n",
         "A leltárfájl 3. sora: érvénytelen UTF-8 bájt (0xC3) van benne."},
    };
    // Taken once for the whole test: no case may change the file, so each is compared with the
    // same hash.
    const QByteArray before = fileHash(path);
    for (const auto& c : cases) {
        const QString file = count(c.csv);
        // Listed after count(), so an equal list later means that the tool has made no copy.
        const QStringList files = filesIn(dir.path());
        const ToolRun run = zendorDb({"stocktake", path, file});
        EXPECT_EQ(run.exitCode, 1) << c.csv.toStdString();
        // The whole error output is compared, so a second message or a warning would fail the case
        // too.
        EXPECT_EQ(run.err,
                  "Hiba: " + c.problem + " Az adatbázisfájl nem változott. (" + file + ")\n");
        // No change is printed, not even the one from the good line before the bad one.
        EXPECT_TRUE(run.outBytes.isEmpty()) << run.out().toStdString();
        EXPECT_EQ(fileHash(path), before);
        EXPECT_EQ(filesIn(dir.path()), files);
    }
    // From here on the files themselves are wrong, not their lines. These messages end in the path
    // and do not add that the database is unchanged.
    const ToolRun missing = zendorDb({"stocktake", path, dir.file("nincs.csv")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Hiba: A leltárfájl nem található: " + dir.file("nincs.csv") + "\n");
    const ToolRun folder = zendorDb({"stocktake", path, dir.path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err,
              "Hiba: A leltár nem közönséges fájl (mappa, cső vagy eszköz): " + dir.path() + "\n");
    // The count is valid here, so the error can only come from the missing database.
    const ToolRun noDatabase =
        zendorDb({"stocktake", dir.file("nincs.mdb"), count(heading + good)});
    EXPECT_EQ(noDatabase.exitCode, 1);
    EXPECT_EQ(noDatabase.err,
              "Hiba: Az adatbázisfájl nem található: " + dir.file("nincs.mdb") + "\n");
    // Wrong arguments give 2, unlike the 1 of a count that fails. Here a file is missing, an
    // option is given twice, or there is one file too many. a.csv does not exist, yet the result
    // is 2, so the arguments are judged before the files.
    for (const QStringList& args : {QStringList{"stocktake", path},
                                    {"stocktake", path, "a.csv", "--dry-run", "--dry-run"},
                                    {"stocktake", path, "a.csv", "b.csv"}}) {
        EXPECT_EQ(zendorDb(args).exitCode, 2) << args.join(' ').toStdString();
    }
    EXPECT_EQ(fileHash(path), before);
}

// A write that fails half-way (here a trigger of another program refuses the
// second item) leaves every stock as it was, and no copy behind.
TEST_F(StocktakeTest, AWriteThatFailsHalfWayLeavesNoHalfCount) {
    // The trigger fires only for item 3, and ABORT undoes only the statement that failed. A stock
    // written before it in the same transaction would stay unless the tool rolls the whole
    // transaction back.
    runSql(path,
           "CREATE TRIGGER tilos BEFORE UPDATE OF KESZLET ON Alapanyag WHEN NEW.A_ID = 3 "
           "BEGIN SELECT RAISE(ABORT, 'tilos'); END");
    // Both lines are valid and would change a stock: 85.5 to 90, and Null to 5. The failure can
    // thus come only from the write.
    const QString file = count(
        "Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\n"
        "1;Porcukor;1701;90;kg;120;kg;igen\n3;Só;2501;5;kg;1;kg;nem\n");
    const QStringList before = queryRows(path, kStock);
    const QStringList files = filesIn(dir.path());
    const ToolRun run = zendorDb({"stocktake", path, file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("Hiba: ")) << run.err.toStdString();
    // The text given to RAISE has to reach the user, so that the cause in the database can be
    // found.
    EXPECT_TRUE(run.err.contains("tilos")) << run.err.toStdString();
    // If the first item had been kept, Porcukor would read 90 here instead of 85.5.
    EXPECT_EQ(queryRows(path, kStock), before);
    // The list was taken after count(), so an equal list means that the copy made before the write
    // is gone as well.
    EXPECT_EQ(filesIn(dir.path()), files);
}

}  // namespace
}  // namespace zendor::test
