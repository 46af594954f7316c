// zendor-db export into a workbook, read back from the file's own parts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/Database.h"
#include "tools/Xlsx.h"

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/Workbook.h"

namespace zendor::test {
namespace {

// Exports a small database through zendor-db into workbooks and compares what their parts hold
// with what was stored. SetUp gives each test a fresh database with known rows; exported() runs
// the tool for one table or report and hands back its single sheet, from which text() and number()
// take a value and check the cell's kind on the way. Row 1 of a sheet holds the headings, so the
// three Alapanyag rows are expected on rows 2 to 4 and rows a test adds on row 5 onwards. Tests
// that need several sheets, a failing run or the raw parts call zendorDb themselves.
class XlsxTest : public testing::Test {
  protected:
    void SetUp() override {
        path = makeDatabase(dir);
        // The rows are picked for their edges: a stock below its minimum (4.5 of 5), one equal to
        // it (5 of 5) and a negative one with no minimum; codes with leading zeros or spaces, a
        // text like a formula, a line break, a control character and a text shaped like a workbook
        // escape. Changing a value here shifts expectations in several tests.
        runSql(path,
               "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
               "AFA_KAT, MEMO) VALUES "
               "(1, 'Porcukor', '', 1, 4.5, 5, '0405 10 11', 0.25, NULL),"
               " (2, 'Liszt; BL 55, finom', '=1+1', 1, 5, 5, '1101', 0.12, 'két\nsor'),"
               " (3, 'Só _x0041_', 'a' || char(1) || 'b', 1, -0.5, NULL, '2501', 0.12, NULL);"
               "INSERT INTO Beszállítók VALUES (1, 'Malom Zrt.', '0622', 'Szeged', NULL, NULL, "
               "'0123456789', 'K&H', '010402087123456760000000', '06 30 123 4567', '', "
               "'@Kiss');");
    }

    // The workbook is named after WHAT, and the tool refuses to overwrite, so one test can export
    // the same WHAT only once through here.
    WorkbookSheet exported(const QString& what) {
        const QString out = dir.file(what + ".xlsx");
        const ToolRun run = zendorDb({"export", path, what, "--out", out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The success message is expected on standard error, which leaves standard output empty:
        // that is where an export without --out puts its CSV.
        EXPECT_EQ(run.err, "Elkészült: " + out + "\n");
        EXPECT_TRUE(run.outBytes.isEmpty());
        const QList<WorkbookSheet> sheets = readWorkbook(out);
        EXPECT_EQ(sheets.size(), 1);
        // value(0) gives an empty sheet when none was read, so a failed export shows up as failed
        // expectations and not as an index out of range.
        return sheets.value(0);
    }

    TempDir dir;
    QString path;
};

// A missing cell comes back as a default WorkbookCell, which counts as a text: this gives "" for
// it without a failure. Where absence matters, ask cells.contains() instead.
QString text(const WorkbookSheet& s, const QString& ref) {
    const WorkbookCell c = s.cells.value(ref);
    EXPECT_FALSE(c.number) << ref.toStdString();
    return c.value;
}

// Unlike text(), this fails on a missing cell too, since a default WorkbookCell is no number.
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
    // 24 digits are more than a double can carry, so a number cell would lose the last ones.
    EXPECT_EQ(text(partners, "I3"), "010402087123456760000000");
    EXPECT_EQ(text(partners, "J3"), "06 30 123 4567");
    EXPECT_EQ(text(partners, "L3"), "@Kiss");
    EXPECT_FALSE(partners.cells.contains("E3"));  // Null: no cell at all

    const WorkbookSheet raw = exported("alapanyagok");
    EXPECT_EQ(text(raw, "B3"), "Liszt; BL 55, finom");
    EXPECT_EQ(text(raw, "C3"), "=1+1");
    EXPECT_EQ(text(raw, "I3"), "két\nsor");
    // readWorkbook decodes _xHHHH_ codes, so an unescaped "_x0041_" would come back as "A". The
    // text survives only if its first underscore is itself written as a code: "_x005F_x0041_"
    // decodes to "_" followed by the plain "x0041_".
    EXPECT_EQ(text(raw, "B4"), "Só _x0041_");
    // XML 1.0 has no way to hold U+0001, not even as a character reference, so it has to travel as
    // a code that the reader turns back.
    EXPECT_EQ(text(raw, "C4"), QString("a") + QChar(1) + "b");
    EXPECT_EQ(text(raw, "G2"), "0405 10 11");
    EXPECT_EQ(number(raw, "E2"), "4.5");
    EXPECT_EQ(number(raw, "E4"), "-0.5");
    EXPECT_EQ(number(raw, "H3"), "0.12");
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
    EXPECT_EQ(s.pane.value("ySplit"), "1");
    EXPECT_EQ(s.pane.value("topLeftCell"), "A2");
    EXPECT_EQ(s.pane.value("state"), "frozen");
    // Eight columns, A to H, and four rows: the heading and the three rows of SetUp.
    EXPECT_EQ(s.autoFilter, "A1:H4");

    // Porcukor (4.5 of 5) and Só (-0.5, no minimum: 0) are low, Liszt (5 of 5) is not.
    EXPECT_EQ(text(s, "H2"), "igen");
    EXPECT_EQ(text(s, "H3"), "nem");
    EXPECT_EQ(text(s, "H4"), "igen");
    // Going through every cell also proves the negative: the other cells of a low row, the whole
    // Liszt row and the headings must have no colour of their own.
    for (const QString& ref : s.cells.keys()) {
        const bool red = ref == "B2" || ref == "D2" || ref == "B4" || ref == "D4";
        EXPECT_EQ(s.cells[ref].color, red ? "FFFF0000" : "") << ref.toStdString();
        // Only a letter followed by 1 is a heading; the size check keeps a reference such as "A11"
        // from counting as one.
        EXPECT_EQ(s.cells[ref].bold, ref.endsWith('1') && ref.size() == 2) << ref.toStdString();
    }

    // An assertion, because the loop below indexes widths by the column's number.
    ASSERT_EQ(s.widths.size(), headings.size());
    for (int c = 0; c < headings.size(); ++c) {
        qsizetype widest = headings[c].size() + 3;  // the filter's button beside the heading
        for (int r = 2; r <= 4; ++r) {
            widest = std::max(widest, s.cells.value(columns[c] + QString::number(r)).value.size());
        }
        // For column A the widest is "Azonosító" with 9 + 3 = 12, so the width must lie between 12
        // and 15. For column B the 19 characters of "Liszt; BL 55, finom" beat the heading's 9 +
        // 3, giving 19 to 22.
        EXPECT_GE(s.widths[c], double(widest)) << c;
        EXPECT_LE(s.widths[c], double(widest) + 3) << c;
    }
}

// Runs the tool directly, since exported() expects exactly one sheet. The order of the names is
// part of what is checked, and the lines after it pick sheets by position: 3 is Beszállítók, 7 the
// stock report of Alapanyag, 11 Bizonylattételek.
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
    EXPECT_EQ(names,
              QStringList({"Alapanyagok", "Csomagolók", "Késztermékek", "Beszállítók",
                           "Megrendelők", "Alapanyagárak", "Összetevők", "Alapanyag raktárkészlet",
                           "Csomagolók raktárkészlet", "Késztermék raktárkészlet", "Bizonylatok",
                           "Bizonylattételek", "Készletmozgások", "Bizonylatnyomtatások"}));
    // The same cells as the single export's.
    EXPECT_EQ(sheets[7].cells.keys(), exported("raktar-alapanyag").cells.keys());
    EXPECT_EQ(sheets[3].cells.value("I3").value, "010402087123456760000000");
    // The ledger's lines with a production's plan.
    EXPECT_EQ(sheets[11].cells.value("J1").value, "Tervezett mennyiség");
}

// A refusal writes nothing: no workbook, no temporary file beside it, the
// database unchanged.
TEST_F(XlsxTest, RefusalsLeaveNothingBehind) {
    const QString existing = dir.file("meglevo.xlsx");
    writeFile(existing, "régi");
    // The precision of %c repeats the character, so this memo has 40000 characters, over the 32767
    // a cell takes. It must come before the hash below, which stands for the database the refusals
    // may not change.
    runSql(path, "UPDATE Alapanyag SET MEMO = printf('%.40000c', 'x') WHERE A_ID = 1");
    const QByteArray before = fileHash(path);
    const QStringList files = filesIn(dir.path());
    const QString out = dir.file("uj.xlsx");
    // Exit code 2 marks a command line that is wrong in itself, 1 a request that fails on the
    // files or the data. Several cases share the target uj.xlsx: had one of them left it behind,
    // the next would meet an existing file.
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
        // Compared after each run, so a leftover is reported at the case that made it; filesIn
        // lists hidden files as well.
        EXPECT_EQ(filesIn(dir.path()), files);
    }
    EXPECT_EQ(fileBytes(existing), "régi");
    EXPECT_EQ(fileHash(path), before);
    // The CSV takes the whole text.
    const ToolRun csv = zendorDb({"export", path, "alapanyagok"});
    EXPECT_TRUE(csv.out().contains(QString(40000, 'x')));
}

// Every part of the workbook parses as XML, whatever the texts hold: the
// characters XML cannot hold read back as U+FFFD, every other one as stored.
TEST_F(XlsxTest, EveryPartIsWellFormedWhateverTheTextsHold) {
    const QString replacement(QChar::ReplacementCharacter);
    // Each sql is an SQL expression, not a quoted value, so that char() and CAST can build texts
    // no plain literal could carry. Carriage returns are among them because an XML parser turns a
    // raw CR LF or CR into LF.
    const struct {
        QString sql;  // the stored name
        QString read;
    } cases[] = {
        {"'nul' || char(0) || 'after'", "nul" + replacement + "after"},
        {"'a' || char(65534) || 'b' || char(65535)", "a" + replacement + "b" + replacement},
        {"'vezérlő' || char(1, 8, 11, 12, 27, 31) || 'jel'", QString("vezérlő") + QChar(1) +
                                                                 QChar(8) + QChar(11) + QChar(12) +
                                                                 QChar(27) + QChar(31) + "jel"},
        {"'sor' || char(13, 10) || 'vég' || char(13)", "sor\r\nvég\r"},
        {"char(9) || ' szóköz és tab ' || char(9)", "\t szóköz és tab \t"},
        {"'<&>\"'']]> &amp;'", "<&>\"']]> &amp;"},
        {"'_x0041_ és _x005F_'", "_x0041_ és _x005F_"},
        {"char(128512, 65533, 64976, 1114111)",
         QString::fromUcs4(U"\U0001F600\uFFFD\uFDD0\U0010FFFF")},
        // Bytes that are no UTF-8 (a lone surrogate among them) read as U+FFFD.
        {"CAST(X'61EDA08062FF' AS TEXT)", QString::fromUtf8("a\xED\xA0\x80"
                                                            "b\xFF")},
    };
    // Keys from 10 stay clear of the fixture's 1 to 3 and rise with the cases, so case i is
    // expected on sheet row i + 5.
    int key = 10;
    for (const auto& c : cases) {
        runSql(
            path,
            QString("INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, "
                    "VTSZ, AFA_KAT, MEMO) VALUES (%1, %2, %2, 1, 0, 0, '', 0.27, %2)")
                .arg(key++)
                .arg(c.sql));
    }
    for (const QString what : {"alapanyagok", "raktar-alapanyag", "minden"}) {
        SCOPED_TRACE(what.toStdString());
        const QString out = dir.file(what + "-hostile.xlsx");
        const ToolRun run = zendorDb({"export", path, what, "--out", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList parts = workbookPartNames(out);
        EXPECT_TRUE(parts.contains("xl/worksheets/sheet1.xml"));
        // xmllint is a second opinion where it is installed; without it the parts are judged by
        // QXmlStreamReader alone.
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        for (const QString& part : parts) {
            SCOPED_TRACE(part.toStdString());
            const QByteArray xml = workbookPart(out, part);
            QXmlStreamReader r(xml);
            // atEnd() is true after an error as well, so the loop ends on a malformed part and
            // hasError() tells the two apart.
            while (!r.atEnd()) {
                r.readNext();
            }
            EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
            if (!xmllint.isEmpty()) {
                QProcess lint;
                lint.start(xmllint, {"--noout", "-"});
                lint.write(xml);
                // xmllint reads its standard input until the end; with the channel left open it
                // would wait until the timeout.
                lint.closeWriteChannel();
                ASSERT_TRUE(lint.waitForFinished(30000));
                EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
            }
        }
        // In minden the first sheet is Alapanyagok, so its cells are checked just as in the single
        // export.
        const WorkbookSheet sheet = readWorkbook(out).value(0);
        QStringList names;
        for (int row = 2; sheet.cells.contains("B" + QString::number(row)); ++row) {
            names << text(sheet, "B" + QString::number(row));
        }
        for (int i = 0; i < int(std::size(cases)); ++i) {
            EXPECT_TRUE(names.contains(cases[i].read)) << i;
            // The stock report ends at column H and has no memo, so there only the names are
            // looked for, on whatever row they stand. In the other two, case 0 is at I5 and case 8
            // at I13.
            if (what != "raktar-alapanyag") {
                // After the heading and the three rows of the fixture.
                EXPECT_EQ(text(sheet, "I" + QString::number(i + 5)), cases[i].read) << i;
            }
        }
    }
    // A QString may hold a lone surrogate, which no UTF-8 holds.
    const QByteArray fffd = replacement.toUtf8();
    EXPECT_EQ(tools::workbookText(QString(QChar(0xD800)) + "x"), fffd + "x");
    EXPECT_EQ(tools::workbookText(QString("x") + QChar(0xDFFF)), "x" + fffd);
    // A low surrogate before a high one is no pair, so each half is replaced by itself; in the
    // other order they would be one valid character.
    EXPECT_EQ(tools::workbookText(QString(QChar(0xDC00)) + QChar(0xD800)), fffd + fffd);
}

// Every number reads back as the same double, bit for bit: the shortest text
// that does, 17 digits where needed.
TEST_F(XlsxTest, NumbersReadBackAsTheSameDouble) {
    // These are the ends of the range, denormals, whole numbers past 2^53 and fractions with no
    // exact binary form. The literal 9007199254740993.0 is 2^53 + 1, which no double holds: the
    // compiler already rounds it to an even neighbour, and that is the value to be kept.
    const double values[] = {0.1 + 0.2,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             2.2250738585072009e-308,  // the largest denormal
                             1e21,
                             123456789012345678.0,
                             1.0 / 3.0,
                             -2.5e-7,
                             9007199254740993.0,
                             100.0,
                             -0.0};
    {
        // The block ends the connection before the tool opens the same file. The values are bound
        // as parameters, so no decimal text in the SQL can alter them on the way in.
        const auto db = data::Database::open(path, data::Access::ReadWrite);
        int key = 10;
        for (const double v : values) {
            db->execute(
                "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
                "AFA_KAT, MEMO) VALUES (?, 'Szám', '', 1, ?, NULL, '', 0.27, NULL)",
                {key++, v}, data::Operation::Insert);
        }
    }
    // Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 for equal.
    const auto bits = [](double d) {
        std::uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    const WorkbookSheet sheet = exported("alapanyagok");
    // Fifteen digits would give 0.3, which is a different double from 0.1 + 0.2.
    EXPECT_EQ(number(sheet, "E5"), "0.30000000000000004");
    EXPECT_EQ(number(sheet, "E6"), "1.7976931348623157e+308");
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(i);
        const QString written = number(sheet, "E" + QString::number(i + 5));
        char* end = nullptr;
        const QByteArray digits = written.toLatin1();
        const double read = std::strtod(digits.constData(), &end);
        // The conversion must have used the whole text; strtod would otherwise stop quietly at the
        // first character it cannot read.
        EXPECT_EQ(*end, '\0') << digits.constData();
        // The file keeps -0.0 as 0 (SQLite stores a whole real as an integer).
        const double kept = values[i] == 0 ? 0.0 : values[i];
        EXPECT_EQ(bits(read), bits(kept)) << digits.constData();
        // Called without the database between, workbookNumber gets the value itself, so here -0.0
        // must keep its sign.
        EXPECT_EQ(bits(std::strtod(tools::workbookNumber(values[i]).constData(), nullptr)),
                  bits(values[i]));
    }
}

}  // namespace
}  // namespace zendor::test
