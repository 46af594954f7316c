// The CSV of zendor-db as LibreOffice Calc reads it: with the separators
// its import dialog has ticked as shipped (comma, semicolon, tab) and with
// ";" alone, under the Hungarian locale. Calc converts the file headless to
// its flat XML format, whose cells carry their types.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// Runs zendor-db to write two CSV files and a workbook, has LibreOffice Calc convert them to flat
// XML, and compares the cells with expected ones. Data goes from SQL rows through the tool's
// output and soffice to readSheets, which gives each sheet as rows of Cell values, so whole rows
// can be compared at once. SetUp has to run first: it finds soffice, fills the database and writes
// the CSV files that readWith converts. The database, the Calc profile and the converted files
// share one temporary folder per test.
struct Cell {
    QString type;   // "float", "string" or "" (empty)
    QString value;  // the number as Calc stores it, for a float
    QString text;   // a text; for a float, as Calc shows it in its locale
    bool formula = false;
    bool bold = false;
    bool red = false;
    // The shown text is left out for a "float": number("85.5") equals a cell that Calc shows as
    // "85,5". A test that cares about the display has to check text by itself.
    bool operator==(const Cell& o) const {
        return type == o.type && value == o.value && (type == "float" || text == o.text) &&
               formula == o.formula && bold == o.bold && red == o.red;
    }
};

// GoogleTest finds this function by its name and argument type and uses it when a comparison
// fails. Without it a failed row would show as raw bytes.
void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.type.toStdString() << ':' << (c.type == "float" ? c.value : c.text).toStdString()
        << (c.formula ? " (formula)" : "") << (c.bold ? " (bold)" : "") << (c.red ? " (red)" : "");
}

// The value is compared as a string, so it has to be written just as Calc stores it: "0.5" and
// "0.50" would differ.
Cell number(const QString& value) {
    return {"float", value, {}, false};
}

Cell text(const QString& t) {
    return {"string", {}, t, false};
}

// Takes a copy and returns it changed, so it can wrap another builder, as in red(text("Só")). An
// expected cell that is not wrapped demands that the cell is not red.
Cell red(Cell c) {
    c.red = true;
    return c;
}

Cell bold(Cell c) {
    c.bold = true;
    return c;
}

using Sheet = QList<QList<Cell>>;

// The sheets of a flat ODS file by name, rows without their trailing empty
// cells, and without trailing empty rows.
QMap<QString, Sheet> readSheets(const QString& path) {
    QFile f(path);
    // EXPECT, not ASSERT: the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&f);
    QMap<QString, Sheet> sheets;
    // Filled while reading and looked up by the cells further down. One pass is enough because an
    // OpenDocument file has its styles before its tables.
    QHash<QString, std::pair<bool, bool>> styles;  // name: bold, red
    // Not empty only inside a style:style element, so text properties that stand elsewhere, such
    // as in a default style, are not stored under a wrong name.
    QString style;
    Sheet* sheet = nullptr;
    // Points into the last row, and appending to that row may move its cells. It is therefore set
    // after the appends and cleared when the cell ends.
    Cell* cell = nullptr;
    int pendingEmpty = 0;  // empty cells not yet added: only before a cell that is not
    QStringList paragraphs;
    while (!xml.atEnd()) {
        xml.readNext();
        // The names are compared with their prefix, so this relies on the prefixes that Calc
        // writes ("table:", "text:").
        const auto name = xml.qualifiedName();
        const auto a = xml.attributes();
        if (xml.isStartElement() && name == u"style:style") {
            style = a.value("style:name").toString();
        } else if (xml.isEndElement() && name == u"style:style") {
            style.clear();
        } else if (xml.isStartElement() && name == u"style:text-properties" && !style.isEmpty()) {
            styles[style] = {a.value("fo:font-weight") == u"bold",
                             a.value("fo:color") == u"#ff0000"};
        } else if (xml.isStartElement() && name == u"table:table") {
            // Creates the entry at once, so a table without rows is still in the result, as an
            // empty sheet.
            sheet = &sheets[a.value("table:name").toString()];
        } else if (xml.isStartElement() && name == u"table:table-row") {
            sheet->append(QList<Cell>());
            // Drops the empty cells counted at the end of the row before. This is what leaves rows
            // without trailing empty cells.
            pendingEmpty = 0;
        } else if (xml.isStartElement() &&
                   (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
            // A cell without a style name, or with a style that has no text properties, gets the
            // default pair: neither bold nor red.
            const auto [isBold, isRed] = styles.value(a.value("table:style-name").toString());
            Cell c{a.value("office:value-type").toString(),
                   a.value("office:value").toString(),
                   {},
                   a.hasAttribute("table:formula"),
                   isBold,
                   isRed};
            // A missing attribute reads as 0, which qMax turns into one cell.
            const int repeat = qMax(1, a.value("table:number-columns-repeated").toInt());
            if (c.type.isEmpty()) {
                // Only counted here, since a row may end in a long run of empty cells. For a
                // number, two empty cells and a text, the count is 2 when the text arrives and two
                // blanks are added before it. Such blanks lose their style.
                pendingEmpty += repeat;
                cell = nullptr;
                continue;
            }
            for (; pendingEmpty > 0; --pendingEmpty) {
                sheet->last().append(Cell{});
            }
            for (int i = 0; i < repeat; ++i) {
                sheet->last().append(c);
            }
            cell = &sheet->last().last();
            paragraphs.clear();
        } else if (xml.isStartElement() && name == u"text:p" && cell != nullptr) {
            // Reads up to the end of the paragraph, with the text of nested elements such as
            // spans. Without IncludeChildElements a nested element would be an error.
            paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Each line of a cell is a paragraph of its own, so "két\nsor" arrives as two. The
            // text is set again after each one and is whole after the last.
            cell->text = paragraphs.join('\n');
        } else if (xml.isEndElement() && name == u"table:table-cell") {
            cell = nullptr;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (Sheet& rows : sheets) {
        while (!rows.isEmpty() && rows.last().isEmpty()) {
            rows.removeLast();
        }
    }
    return sheets;
}

Sheet readSheet(const QString& path) {
    // A converted CSV has one sheet, so its name does not matter. The map must not be empty here.
    return readSheets(path).first();
}

class SpreadsheetTest : public testing::Test {
  protected:
    void SetUp() override {
        soffice = QStandardPaths::findExecutable("soffice");
        // Skipping in SetUp also keeps the test body from running, so no test starts an empty
        // program name.
        if (soffice.isEmpty()) {
            GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed, so the CSV and the "
                            "workbook are not read by a spreadsheet here; on Debian: apt-get "
                            "install libreoffice-calc-nogui";
        }
        path = makeDatabase(dir);
        // The rows hold what a spreadsheet may misread: separators inside texts, texts starting
        // with "=", "+", "-" or "@", a line break, Nulls, and negative and fractional numbers.
        runSql(
            path,
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) VALUES "
            "(1, 'Hajtogatott doboz, 200 g-os', 'a, b', 1, 85.5, -5, '1701', 0.27, NULL),"
            "(2, '=HYPERLINK(\"http://x\";\"katt\")', '', 1, 1234567.25, 0, '1101', 0.05, "
            "'-5 fokon, szárazon'),"
            "(3, '+36 62 555 0140', '@SUM(1)', 1, -0.5, NULL, '2501', 0.18, 'két\nsor');"
            "INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (1, 'Malom, Zrt.');"
            "INSERT INTO AlapanyagÁrak VALUES (1, 1, 1, 185.5);"
            "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) VALUES (1, '-Keksz, 100%', '', 1, 0, '1905', 0.27, NULL, "
            "1, 2, 3, 4, 5);"
            "INSERT INTO KésztermékAlapanyag VALUES (1, 1, 1, 95.5);");
        for (const auto& [name, args] :
             {std::pair{QString("alapanyagok.csv"), QStringList{"export", path, "alapanyagok"}},
              std::pair{QString("koltseg.csv"), QStringList{"cost", path, "--csv"}}}) {
            const ToolRun run = zendorDb(args);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            // The bytes are written as the tool printed them, without decoding, so Calc gets the
            // real encoding and line ends.
            writeFile(dir.file(name), run.outBytes);
        }
    }

    // FILES converted by Calc to flat ODS files in the folder OUT, with the
    // options given; Calc runs with a Hungarian locale.
    void convert(const QStringList& options, const QString& out, const QStringList& files) {
        QProcess calc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables, so the result does not depend on the locale
        // of the machine.
        env.insert("LC_ALL", "hu_HU.UTF-8");
        env.insert("LANG", "hu_HU.UTF-8");
        calc.setProcessEnvironment(env);
        // A profile of its own keeps the user's settings out and keeps this process from handing
        // its work to a LibreOffice that is already running. The option takes a URL, not a plain
        // path.
        calc.start(soffice, QStringList{"-env:UserInstallation=" +
                                            QUrl::fromLocalFile(dir.file("profile")).toString(),
                                        "--headless"}
                                << options << QStringList{"--convert-to", "fods", "--outdir", out}
                                << files);
        EXPECT_TRUE(calc.waitForFinished(120000));
        EXPECT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();
    }

    // Both files as Calc reads them with SEPARATORS (character codes).
    QMap<QString, Sheet> readWith(const QString& separators) {
        // "44/59/9" would name nested folders, so it becomes "calc-44-59-9". Each set of
        // separators has its own folder, and the second reading does not overwrite the first.
        const QString out = dir.file("calc-" + QString(separators).replace('/', '-'));
        // The options after the separators are the same in each call, so two readings can differ
        // only through the separators.
        convert({"--infilter=CSV:" + separators + ",34,76,1,,1038"}, out,
                {dir.file("alapanyagok.csv"), dir.file("koltseg.csv")});
        return {{"alapanyagok", readSheet(out + "/alapanyagok.fods")},
                {"koltseg", readSheet(out + "/koltseg.fods")}};
    }

    QString soffice;
    TempDir dir;
    QString path;
};

TEST_F(SpreadsheetTest, CalcReadsEveryNumberAsANumberAndEveryTextWhole) {
    const QMap<QString, Sheet> shipped = readWith("44/59/9");
    const Sheet& raw = shipped["alapanyagok"];
    // The heading and three items. ASSERT, because the lines below index the rows.
    ASSERT_EQ(raw.size(), 4);
    EXPECT_EQ(raw[0].size(), 9);
    // Eight cells under nine headings: the MEMO is Null, and readSheets drops an empty cell at the
    // end of a row.
    EXPECT_EQ(raw[1], (QList<Cell>{number("1"), text("Hajtogatott doboz, 200 g-os"), text("a, b"),
                                   text("kg"), number("85.5"), number("-5"), number("1701"),
                                   number("0.27")}));
    // The export puts an apostrophe before a text that starts like a formula, and Calc keeps it as
    // part of the text. The number -5 in the row above has none.
    EXPECT_EQ(raw[2], (QList<Cell>{number("2"), text("'=HYPERLINK(\"http://x\";\"katt\")"), Cell{},
                                   text("kg"), number("1234567.25"), number("0"), number("1101"),
                                   number("0.05"), text("'-5 fokon, szárazon")}));
    EXPECT_EQ(raw[3], (QList<Cell>{number("3"), text("'+36 62 555 0140"), text("'@SUM(1)"),
                                   text("kg"), number("-0.5"), Cell{}, number("2501"),
                                   number("0.18"), text("két\nsor")}));
    const Sheet& cost = shipped["koltseg"];
    ASSERT_EQ(cost.size(), 3);
    // The cost is amount times price: 95.5 × 185.5 = 17715.25. With a single raw material the
    // total in the next row is the same.
    EXPECT_EQ(cost[1],
              (QList<Cell>{number("1"), text("'-Keksz, 100%"), text("Alapanyag"), number("1"),
                           text("Hajtogatott doboz, 200 g-os"), number("95.5"), text("kg"),
                           number("185.5"), text("Malom, Zrt."), number("17715.25")}));
    // Six empty cells stand between the label and the sum, which keeps the sum in the tenth
    // column.
    EXPECT_EQ(cost[2], (QList<Cell>{number("1"), text("'-Keksz, 100%"), text("Összesen"), Cell{},
                                    Cell{}, Cell{}, Cell{}, Cell{}, Cell{}, number("17715.25")}));
    // Nothing was run as a formula.
    for (const Sheet& sheet : shipped) {
        for (const QList<Cell>& row : sheet) {
            for (const Cell& c : row) {
                EXPECT_FALSE(c.formula) << c.text.toStdString();
            }
        }
    }
    // The same cells with ";" alone.
    EXPECT_EQ(readWith("59"), shipped);
}

// The workbook as Calc opens it: every text whole, with the digits and
// leading zeros a CSV loses, nothing run as a formula, numbers as numbers
// shown with the Hungarian decimal comma, the headings bold and the
// low-stock cells red.
TEST_F(SpreadsheetTest, CalcOpensTheWorkbookWithTextsWholeAndNumbersAsNumbers) {
    const QString workbook = dir.file("minden.xlsx");
    const ToolRun run = zendorDb({"export", path, "minden", "--out", workbook});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    convert({}, dir.file("calc-xlsx"), {workbook});
    const QMap<QString, Sheet> sheets = readSheets(dir.file("calc-xlsx/minden.fods"));

    const Sheet& raw = sheets["Alapanyagok"];
    ASSERT_EQ(raw.size(), 4);
    // The comparison includes the style, so this fails if the heading is not bold, and the rows
    // below fail if they are.
    EXPECT_EQ(raw[0][0], bold(text("Azonosító")));
    // 1701 is a text here, while the CSV above gives a number: a workbook cell carries its own
    // type.
    EXPECT_EQ(raw[1], (QList<Cell>{number("1"), text("Hajtogatott doboz, 200 g-os"), text("a, b"),
                                   text("kg"), number("85.5"), number("-5"), text("1701"),
                                   number("0.27")}));
    // Checked apart from the row, since the comparison of cells ignores how a number is shown.
    EXPECT_EQ(raw[1][4].text, "85,5");
    // No apostrophe here, unlike in the CSV: the cell is stored as a text, so its first character
    // needs no guard.
    EXPECT_EQ(raw[2], (QList<Cell>{number("2"), text("=HYPERLINK(\"http://x\";\"katt\")"), Cell{},
                                   text("kg"), number("1234567.25"), number("0"), text("1101"),
                                   number("0.05"), text("-5 fokon, szárazon")}));
    EXPECT_EQ(raw[2][4].text, "1234567,25");
    EXPECT_EQ(raw[3], (QList<Cell>{number("3"), text("+36 62 555 0140"), text("@SUM(1)"),
                                   text("kg"), number("-0.5"), Cell{}, text("2501"), number("0.18"),
                                   text("két\nsor")}));

    // The own company's tax number and 24-digit account, digit for digit.
    const Sheet& partners = sheets["Beszállítók"];
    ASSERT_EQ(partners.size(), 3);
    EXPECT_EQ(partners[1][6], text("2458913406"));
    // A double keeps about 15 to 17 significant digits, so 24 digits read as a number would come
    // back changed.
    EXPECT_EQ(partners[1][8], text("117350052051234500000000"));
    EXPECT_EQ(partners[2][1], text("Malom, Zrt."));

    // Only -0.5 of no minimum is low: its name and its stock are red.
    const Sheet& stock = sheets["Alapanyag raktárkészlet"];
    ASSERT_EQ(stock.size(), 4);
    EXPECT_EQ(stock[1],
              (QList<Cell>{number("1"), text("Hajtogatott doboz, 200 g-os"), text("1701"),
                           number("85.5"), text("kg"), number("-5"), text("kg"), text("nem")}));
    // The minimum is Null and stays an empty cell, yet the stock below zero counts as low
    // ("igen").
    EXPECT_EQ(stock[3],
              (QList<Cell>{number("3"), red(text("+36 62 555 0140")), text("2501"),
                           red(number("-0.5")), text("kg"), Cell{}, text("kg"), text("igen")}));
    const Sheet& products = sheets["Késztermék raktárkészlet"];
    ASSERT_EQ(products.size(), 2);
    // This report has no minimum column, and a stock of 0 is already low.
    EXPECT_EQ(products[1], (QList<Cell>{number("1"), red(text("-Keksz, 100%")), text("1905"),
                                        red(number("0")), text("kg"), text("igen")}));
    // Goes through each sheet of the workbook, also the ones that no row comparison above looks
    // at.
    for (const Sheet& sheet : sheets) {
        for (const QList<Cell>& row : sheet) {
            for (const Cell& c : row) {
                EXPECT_FALSE(c.formula) << c.text.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace zendor::test
