// zendor-db export into a workbook, read back from the file's own parts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/Workbook.h"

namespace zendor::test {
namespace {

// Runs the export command of zendor-db against a small database and reads the resulting workbook
// back as sheets of cells keyed by reference such as "B3". SetUp builds the database before each
// test, exported() runs one export and returns its single sheet, and text() and number() check a
// cell's kind before handing back its value. The rows put in by SetUp are shared by the tests, so
// changing one of them shifts expected cells, widths and colours in several places. The last test
// works the other way round: it runs commands that must fail and compares the folder and the
// database with their state before.
class XlsxTest : public testing::Test {
  protected:
    void SetUp() override {
        path = makeDatabase(dir);
        // Each row has a job. Stock against minimum is 4.5 of 5, 5 of 5 and -0.5 with no minimum,
        // which gives one row below, one exactly at and one without a limit. The texts carry a
        // separator, a leading equals sign, a line break, a control character and leading zeros.
        // The supplier ends up in sheet row 3, not directly under the headings, which is why the
        // tests address it as A3, C3 and so on.
        runSql(path,
               "INSERT INTO Alapanyag VALUES "
               "(1, 'Porcukor', '', 1, 4.5, 5, '0405 10 11', 0.25, NULL),"
               " (2, 'Liszt; BL 55, finom', '=1+1', 1, 5, 5, '1101', 0.12, 'két\nsor'),"
               " (3, 'Só _x0041_', 'a' || char(1) || 'b', 1, -0.5, NULL, '2501', 0.12, NULL);"
               "INSERT INTO Beszállítók VALUES (1, 'Malom Zrt.', '0622', 'Szeged', NULL, NULL, "
               "'0123456789', 'K&H', '010402087123456760000000', '06 30 123 4567', '', "
               "'@Kiss');");
    }

    // The checks are EXPECT rather than ASSERT because a fatal assertion can only stand in a
    // function returning void. After a failed run the code therefore goes on, and value(0) hands
    // back an empty sheet where sheets[0] would index an empty list. The message about the
    // finished file is expected on the error stream, with standard output empty.
    WorkbookSheet exported(const QString& what) {
        // The file takes the export's name, so one test can export several things side by side.
        // The same name twice in one test would fail, since the export refuses a file that exists.
        const QString out = dir.file(what + ".xlsx");
        const ToolRun run = zendorDb({"export", path, what, "--out", out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "Elkészült: " + out + "\n");
        EXPECT_TRUE(run.outBytes.isEmpty());
        const QList<WorkbookSheet> sheets = readWorkbook(out);
        EXPECT_EQ(sheets.size(), 1);
        return sheets.value(0);
    }

    TempDir dir;
    QString path;
};

// A reference that is not in the sheet gives a default cell instead of an error, so a missing cell
// shows up in the caller's comparison of the value.
QString text(const WorkbookSheet& s, const QString& ref) {
    const WorkbookCell c = s.cells.value(ref);
    EXPECT_FALSE(c.number) << ref.toStdString();
    return c.value;
}

// The value comes back as the characters held in the cell, not as a double, so "0.12" also checks
// that no rounding tail such as 0.11999999999999999 was written.
QString number(const WorkbookSheet& s, const QString& ref) {
    const WorkbookCell c = s.cells.value(ref);
    EXPECT_TRUE(c.number) << ref.toStdString();
    return c.value;
}

// Every digit of a text stays, a text that looks like a formula is a text,
// a text holding a workbook's own escape or a control character reads back
// as stored, and a number is a number cell.
TEST_F(XlsxTest, TextsStayTextsWithEveryDigitAndNumbersAreNumbers) {
    const WorkbookSheet partners = exported("beszallitok");
    EXPECT_EQ(partners.name, "Beszállítók");
    EXPECT_EQ(number(partners, "A3"), "1");
    EXPECT_EQ(text(partners, "C3"), "0622");
    EXPECT_EQ(text(partners, "G3"), "0123456789");
    EXPECT_EQ(text(partners, "I3"), "010402087123456760000000");
    EXPECT_EQ(text(partners, "J3"), "06 30 123 4567");
    EXPECT_EQ(text(partners, "L3"), "@Kiss");
    EXPECT_FALSE(partners.cells.contains("E3"));  // Null: no cell at all

    const WorkbookSheet raw = exported("alapanyagok");
    EXPECT_EQ(text(raw, "B3"), "Liszt; BL 55, finom");
    EXPECT_EQ(text(raw, "C3"), "=1+1");
    EXPECT_EQ(text(raw, "I3"), "két\nsor");
    // In a workbook _x0041_ is the escape for the letter A. Written without escaping its own
    // underscore, this text would read back as "Só A".
    EXPECT_EQ(text(raw, "B4"), "Só _x0041_");
    // XML 1.0 cannot hold character 1 even as a character reference, so it survives only through
    // the workbook's escape form.
    EXPECT_EQ(text(raw, "C4"), QString("a") + QChar(1) + "b");
    EXPECT_EQ(text(raw, "G2"), "0405 10 11");
    EXPECT_EQ(number(raw, "E2"), "4.5");
    EXPECT_EQ(number(raw, "E4"), "-0.5");
    EXPECT_EQ(number(raw, "H3"), "0.12");
    // This looks at the sheet's XML itself, because a formula element would not have to show in
    // the values read above.
    EXPECT_FALSE(raw.xml.contains("<f>")) << "no cell may hold a formula";
}

// Headings bold, the first row frozen, a filter over every row and column,
// each column as wide as its widest entry; the low-stock row red in exactly
// the cells the report window draws red (the name and the stock).
TEST_F(XlsxTest, TheStockReportIsLaidOutAndItsLowRowsAreRedWhereTheWindowDrawsThem) {
    const WorkbookSheet s = exported("raktar-alapanyag");
    EXPECT_EQ(s.name, "Alapanyag raktárkészlet");
    const QStringList headings = {"Azonosító", "Alapanyag",    "VTSZ",   "Készlet",
                                  "Egység",    "Min. készlet", "Egység", "Kevés"};
    const QString columns = "ABCDEFGH";
    for (int c = 0; c < headings.size(); ++c) {
        const WorkbookCell h = s.cells.value(columns[c] + QString("1"));
        EXPECT_EQ(h.value, headings[c]);
        EXPECT_TRUE(h.bold) << headings[c].toStdString();
    }
    // One row split off, with scrolling starting at A2, is what keeps row 1 in view.
    EXPECT_EQ(s.pane.value("ySplit"), "1");
    EXPECT_EQ(s.pane.value("topLeftCell"), "A2");
    EXPECT_EQ(s.pane.value("state"), "frozen");
    // Eight columns, and the heading row plus three data rows, give A1:H4.
    EXPECT_EQ(s.autoFilter, "A1:H4");

    // Porcukor (4.5 of 5) and Só (-0.5, no minimum: 0) are low, Liszt (5 of 5) is not.
    EXPECT_EQ(text(s, "H2"), "igen");
    EXPECT_EQ(text(s, "H3"), "nem");
    EXPECT_EQ(text(s, "H4"), "igen");
    // Every cell present is checked, so a colour or bold face that spreads to a neighbour fails as
    // well. H2 and H4 say "igen" yet must stay uncoloured. The colour is written as alpha, red,
    // green, blue, so FFFF0000 is opaque red.
    for (const QString& ref : s.cells.keys()) {
        const bool red = ref == "B2" || ref == "D2" || ref == "B4" || ref == "D4";
        EXPECT_EQ(s.cells[ref].color, red ? "FFFF0000" : "") << ref.toStdString();
        EXPECT_EQ(s.cells[ref].bold, ref.endsWith('1') && ref.size() == 2) << ref.toStdString();
    }

    // Fatal, because the loop below indexes the widths by heading.
    ASSERT_EQ(s.widths.size(), headings.size());
    for (int c = 0; c < headings.size(); ++c) {
        // The width is measured in characters. For column B the heading gives 9 + 3 = 12, but
        // "Liszt; BL 55, finom" has 19, so the width must lie between 19 and 22. The upper bound
        // keeps one generous width for all columns from passing.
        qsizetype widest = headings[c].size() + 3;  // the filter's button beside the heading
        for (int r = 2; r <= 4; ++r) {
            widest = std::max(widest, s.cells.value(columns[c] + QString::number(r)).value.size());
        }
        EXPECT_GE(s.widths[c], double(widest)) << c;
        EXPECT_LE(s.widths[c], double(widest) + 3) << c;
    }
}

TEST_F(XlsxTest, MindenWritesEveryTableAndReportOnASheetOfItsOwn) {
    const QString out = dir.file("minden.xlsx");
    const ToolRun run = zendorDb({"export", path, "minden", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<WorkbookSheet> sheets = readWorkbook(out);
    QStringList names;
    for (const WorkbookSheet& s : sheets) {
        names << s.name;
        // A name Excel takes: at most 31 characters, none of []:*?/\.
        EXPECT_LE(s.name.size(), 31);
        EXPECT_FALSE(s.name.contains(QRegularExpression("[\\[\\]:*?/\\\\]")));
        EXPECT_EQ(s.pane.value("state"), "frozen") << s.name.toStdString();
        EXPECT_TRUE(s.autoFilter.startsWith("A1:")) << s.name.toStdString();
        EXPECT_TRUE(s.cells.value("A1").bold) << s.name.toStdString();
    }
    // The order of the sheets is part of the check, and the positions used below depend on it: 3
    // is Beszállítók and 7 is Alapanyag raktárkészlet. The comparison with the single export
    // covers which cells exist, not their values.
    EXPECT_EQ(names,
              QStringList({"Alapanyagok", "Csomagolók", "Késztermékek", "Beszállítók",
                           "Megrendelők", "Alapanyagárak", "Összetevők", "Alapanyag raktárkészlet",
                           "Csomagolók raktárkészlet", "Késztermék raktárkészlet"}));
    // The same cells as the single export's.
    EXPECT_EQ(sheets[7].cells.keys(), exported("raktar-alapanyag").cells.keys());
    EXPECT_EQ(sheets[3].cells.value("I3").value, "010402087123456760000000");
}

// A refusal writes nothing: no workbook, no temporary file beside it, the
// database unchanged.
TEST_F(XlsxTest, RefusalsLeaveNothingBehind) {
    const QString existing = dir.file("meglevo.xlsx");
    writeFile(existing, "régi");
    // SQLite's printf repeats the character as often as the precision says, which makes a text of
    // 40000 characters, over the 32767 a cell can hold. Key 1 is the first data row, hence row 2
    // in the expected message.
    runSql(path, "UPDATE Alapanyag SET MEMO = printf('%.40000c', 'x') WHERE A_ID = 1");
    // The hash and the file list are taken after the update and after the existing workbook was
    // made, so that only the commands under test can change them.
    const QByteArray before = fileHash(path);
    const QStringList files = filesIn(dir.path());
    const QString out = dir.file("uj.xlsx");
    // Exit code 1 stands for a refusal that comes from the files or the data, 2 for a command line
    // that asks for something impossible. Several cases share the same output name, which works
    // only because none of them creates it: a file left by one would turn the next message into
    // "already exists".
    const struct {
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {{"export", path, "alapanyagok", "--out", existing},
         1,
         "Hiba: A fájl már létezik, nem írom felül: " + existing + "\n"},
        {{"export", path, "alapanyagok", "--out", out},
         1,
         "Hiba: Túl hosszú szöveg a munkafüzetbe (Alapanyagok munkalap, 2. sor, Megjegyzés "
         "oszlop: 40000 karakter, egy cellába legfeljebb 32767 fér). Csonkítva nem írom ki; a "
         "CSV-export a teljes szöveget kiírja.\n"},
        {{"export", path, "minden", "--out", out},
         1,
         "Hiba: Túl hosszú szöveg a munkafüzetbe (Alapanyagok munkalap, 2. sor, Megjegyzés "
         "oszlop: 40000 karakter, egy cellába legfeljebb 32767 fér). Csonkítva nem írom ki; a "
         "CSV-export a teljes szöveget kiírja.\n"},
        {{"export", path, "arak", "--out", out, "--decimal-point"},
         2,
         "Hiba: A --decimal-point csak a CSV-re vonatkozik: a munkafüzet számait a "
         "táblázatkezelő a saját beállítása szerint mutatja.\n"},
        {{"export", path, "minden"},
         2,
         "Hiba: A minden (minden tábla és kimutatás, mindegyik a maga munkalapján) csak "
         "munkafüzetbe kérhető: --out NÉV.xlsx\n"},
        {{"export", path, "minden", "--out", dir.file("minden.csv")},
         2,
         "Hiba: A minden (minden tábla és kimutatás, mindegyik a maga munkalapján) csak "
         "munkafüzetbe kérhető: --out NÉV.xlsx\n"},
        {{"export", path, "raktar", "--out", out},
         2,
         "Hiba: Ismeretlen export: raktar. Lehetséges: alapanyagok, csomagolok, kesztermekek, "
         "beszallitok, megrendelok, arak, osszetevok, raktar-alapanyag, raktar-csomagolo, "
         "raktar-kesztermek, minden (csak munkafüzetbe)\n"},
        {{"export", path, "arak", "--out", dir.file("nincs/uj.xlsx")},
         1,
         "Hiba: A célmappa nem létezik: " + dir.file("nincs") + "\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = zendorDb(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.outBytes.isEmpty());
        // Compared after each case and not once at the end, so a leftover file is pinned to the
        // command that made it.
        EXPECT_EQ(filesIn(dir.path()), files);
    }
    EXPECT_EQ(fileBytes(existing), "régi");
    EXPECT_EQ(fileHash(path), before);
    // The CSV takes the whole text.
    const ToolRun csv = zendorDb({"export", path, "alapanyagok"});
    // The same row that the workbook refused goes out whole here, which is what the refusal's
    // message promises.
    EXPECT_TRUE(csv.out().contains(QString(40000, 'x')));
}

}  // namespace
}  // namespace zendor::test
