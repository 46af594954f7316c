// The CSV of zendor-db as LibreOffice Calc reads it: with the separators
// its import dialog has ticked as shipped (comma, semicolon, tab) and with
// ";" alone, under the Hungarian locale. Calc converts the file headless to
// its flat XML format, whose cells carry their types.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

struct Cell {
    QString type;   // "float", "string" or "" (empty)
    QString value;  // the number as Calc stores it, for a float
    QString text;
    bool formula = false;
    bool operator==(const Cell& o) const {
        return type == o.type && value == o.value && text == o.text && formula == o.formula;
    }
};

void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.type.toStdString() << ':' << (c.type == "float" ? c.value : c.text).toStdString()
        << (c.formula ? " (formula)" : "");
}

Cell number(const QString& value) {
    return {"float", value, {}, false};
}

Cell text(const QString& t) {
    return {"string", {}, t, false};
}

using Sheet = QList<QList<Cell>>;

// The cells of the first sheet of a flat ODS file, rows without their
// trailing empty cells.
Sheet readSheet(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&f);
    Sheet sheet;
    Cell* cell = nullptr;
    QStringList paragraphs;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.qualifiedName();
        if (xml.isStartElement() && name == u"table:table-row") {
            sheet.append(QList<Cell>());
        } else if (xml.isStartElement() &&
                   (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
            const auto a = xml.attributes();
            Cell c{a.value("office:value-type").toString(),
                   a.value("office:value").toString(),
                   {},
                   a.hasAttribute("table:formula")};
            const int repeat = qMax(1, a.value("table:number-columns-repeated").toInt());
            for (int i = 0; i < repeat; ++i) {
                sheet.last().append(c);
            }
            cell = &sheet.last().last();
            paragraphs.clear();
        } else if (xml.isStartElement() && name == u"text:p" && cell != nullptr &&
                   cell->type != "float") {  // a number is its value, however it is shown
            paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            cell->text = paragraphs.join('\n');
        } else if (xml.isEndElement() && name == u"table:table-cell") {
            cell = nullptr;
        } else if (xml.isEndElement() && name == u"table:table") {
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (QList<Cell>& row : sheet) {
        while (!row.isEmpty() && row.last().type.isEmpty()) {
            row.removeLast();
        }
    }
    return sheet;
}

class SpreadsheetTest : public testing::Test {
  protected:
    void SetUp() override {
        soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty()) {
            GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed, so the CSV is not read "
                            "by a spreadsheet here; on Debian: apt-get install "
                            "libreoffice-calc-nogui";
        }
        path = makeDatabase(dir);
        runSql(path,
               "INSERT INTO Alapanyag VALUES "
               "(1, 'Hajtogatott doboz, 200 g-os', 'a, b', 1, 85.5, -5, '1701', 0.27, NULL),"
               "(2, '=HYPERLINK(\"http://x\";\"katt\")', '', 1, 1234567.25, 0, '1101', 0.05, "
               "'-5 fokon, szárazon'),"
               "(3, '+36 62 555 0140', '@SUM(1)', 1, -0.5, NULL, '2501', 0.18, 'két\nsor');"
               "INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (1, 'Malom, Zrt.');"
               "INSERT INTO AlapanyagÁrak VALUES (1, 1, 1, 185.5);"
               "INSERT INTO Késztermék VALUES (1, '-Keksz, 100%', '', 1, 0, '1905', 0.27, NULL, "
               "1, 2, 3, 4, 5);"
               "INSERT INTO KésztermékAlapanyag VALUES (1, 1, 1, 95.5);");
        for (const auto& [name, args] :
             {std::pair{QString("alapanyagok.csv"), QStringList{"export", path, "alapanyagok"}},
              std::pair{QString("koltseg.csv"), QStringList{"cost", path, "--csv"}}}) {
            const ToolRun run = zendorDb(args);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            writeFile(dir.file(name), run.outBytes);
        }
    }

    // Both files as Calc reads them with SEPARATORS (character codes).
    QMap<QString, Sheet> readWith(const QString& separators) {
        const QString out = dir.file("calc-" + QString(separators).replace('/', '-'));
        QProcess calc;
        calc.start(soffice,
                   {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.file("profile")).toString(),
                    "--headless", "--infilter=CSV:" + separators + ",34,76,1,,1038", "--convert-to",
                    "fods", "--outdir", out, dir.file("alapanyagok.csv"), dir.file("koltseg.csv")});
        EXPECT_TRUE(calc.waitForFinished(120000));
        EXPECT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();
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
    ASSERT_EQ(raw.size(), 4);
    EXPECT_EQ(raw[0].size(), 9);
    EXPECT_EQ(raw[1], (QList<Cell>{number("1"), text("Hajtogatott doboz, 200 g-os"), text("a, b"),
                                   text("kg"), number("85.5"), number("-5"), number("1701"),
                                   number("0.27")}));
    EXPECT_EQ(raw[2], (QList<Cell>{number("2"), text("'=HYPERLINK(\"http://x\";\"katt\")"), Cell{},
                                   text("kg"), number("1234567.25"), number("0"), number("1101"),
                                   number("0.05"), text("'-5 fokon, szárazon")}));
    EXPECT_EQ(raw[3], (QList<Cell>{number("3"), text("'+36 62 555 0140"), text("'@SUM(1)"),
                                   text("kg"), number("-0.5"), Cell{}, number("2501"),
                                   number("0.18"), text("két\nsor")}));
    const Sheet& cost = shipped["koltseg"];
    ASSERT_EQ(cost.size(), 3);
    EXPECT_EQ(cost[1],
              (QList<Cell>{number("1"), text("'-Keksz, 100%"), text("Alapanyag"), number("1"),
                           text("Hajtogatott doboz, 200 g-os"), number("95.5"), text("kg"),
                           number("185.5"), text("Malom, Zrt."), number("17715.25")}));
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

}  // namespace
}  // namespace zendor::test
