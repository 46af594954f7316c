// Printouts written to real PDF files and read back as a reader sees them:
// pdftotext for the text and the words' places, pdftoppm for their colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include "tests/support/Pdf.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Printout.h"

namespace zendor::test {
namespace {

const QDate kDate(2026, 3, 5);
constexpr double kMarginPoints = 15 / 25.4 * 72;  // the printout's side margins

QString itemName(int i) {
    return QString("Áru-%1").arg(i, 3, 10, QChar('0'));
}

// 130 items, every seventh low on stock: more than two pages.
ui::Printout stockLikePrintout() {
    ui::PrintTable table;
    table.columns =
        ui::printColumns(">Azonosító|<Megnevezés|>Készlet|<Egység", {800, 3000, 1000, 800});
    for (int i = 1; i <= 130; ++i) {
        table.rows << QStringList{QString::number(i), itemName(i), QString::number(i * 1.5), "kg"};
        table.red << (i % 7 == 0);
    }
    return {"Próba raktárkészlet kimutatás", kDate, {"Első oldali megjegyzés"}, {table}};
}

QString writePdf(const TempDir& dir, const ui::Printout& printout) {
    const QString path = dir.file("nyomtatas.pdf");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ui::printoutPdf(printout));
    return path;
}

// The page's lines without their layout: words split by single blanks.
QStringList lines(const QString& page) {
    QStringList result;
    for (const QString& line : page.split('\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty()) {
            result << simple;
        }
    }
    return result;
}

void expectInsideMargins(const PdfFile& pdf) {
    for (const PdfFile::Word& w : pdf.words()) {
        EXPECT_GE(w.box.left(), kMarginPoints - 1) << w.text.toStdString();
        EXPECT_LE(w.box.right(), pdf.pageSize().width() - kMarginPoints + 1)
            << w.text.toStdString();
    }
}

TEST(PrintoutTest, EveryPageRepeatsTheHeadingsAndIsNumberedAndEveryRowIsPrintedOnce) {
    TempDir dir;
    const PdfFile pdf(writePdf(dir, stockLikePrintout()));
    EXPECT_GE(pdf.pages(), 3);
    // A4 portrait.
    EXPECT_NEAR(pdf.pageSize().width(), 595.3, 0.5);
    EXPECT_NEAR(pdf.pageSize().height(), 841.9, 0.5);
    ASSERT_EQ(pdf.pageTexts().size(), pdf.pages());

    QStringList rowLines;
    for (int p = 1; p <= pdf.pages(); ++p) {
        SCOPED_TRACE(p);
        const QStringList page = lines(pdf.pageTexts()[p - 1]);
        ASSERT_GE(page.size(), 3);
        EXPECT_EQ(page[0], "Próba raktárkészlet kimutatás 2026. 03. 05.");
        EXPECT_EQ(page.contains("Első oldali megjegyzés"), p == 1);
        EXPECT_TRUE(page.contains("Azonosító Megnevezés Készlet Egység"));
        EXPECT_EQ(page.last(), QString("%1/%2").arg(p).arg(pdf.pages()));
        for (const QString& line : page) {
            if (line.contains("Áru-")) {
                rowLines << line;
            }
        }
    }
    QStringList expected;
    for (int i = 1; i <= 130; ++i) {
        expected << QString("%1 %2 %3 kg").arg(i).arg(itemName(i)).arg(i * 1.5);
    }
    EXPECT_EQ(rowLines, expected);
    expectInsideMargins(pdf);
}

TEST(PrintoutTest, LowStockRowsArePrintedRedAndEverythingElseBlack) {
    TempDir dir;
    const PdfFile pdf(writePdf(dir, stockLikePrintout()));
    // The words of one printed line, by page and height.
    QMap<QPair<int, int>, QVector<PdfFile::Word>> printedLines;
    for (const PdfFile::Word& w : pdf.words()) {
        printedLines[{w.page, qRound(w.box.center().y())}] << w;
    }
    int redRows = 0;
    for (const QVector<PdfFile::Word>& line : printedLines) {
        bool low = false;
        for (const PdfFile::Word& w : line) {
            low = low || (w.text.startsWith("Áru-") && w.text.mid(4).toInt() % 7 == 0);
        }
        redRows += low;
        for (const PdfFile::Word& w : line) {
            EXPECT_EQ(pdf.ink(w), low ? PdfFile::Ink::Red : PdfFile::Ink::Black)
                << w.text.toStdString();
        }
    }
    EXPECT_EQ(redRows, 130 / 7);
}

// A long name wraps between its words, a word longer than its column inside
// itself; nothing runs past the right margin, and the tables follow each
// other, a continued one under its own headings, an empty one saying so.
TEST(PrintoutTest, LongTextsWrapAndTablesFollowEachOtherUnderTheirHeadings) {
    const QString longName =
        "Nagyon hosszú megnevezésű alapanyag, amely semmiképp sem fér el egy sorban a "
        "megnevezés oszlopában, ezért több sorba tördelve jelenik meg";
    const QString longWord = "ÖsszetettSzóSzóközNélkülAmelyHosszabbMintAzOszlopSzélessége";
    ui::PrintTable first;
    first.caption = "Felhasznált alapanyagok:";
    first.columns = ui::printColumns(">Azonosító|<Alapanyag|>Mennyiség", {1000, 2500, 1000});
    first.rows = {{"1", longName, "95 Kg"}, {"2", longWord, "30 Kg"}};
    ui::PrintTable second;
    second.caption = "Csomagoló anyagok:";
    second.columns = ui::printColumns(">Kód|<Csomagoló|>Darab", {1000, 2500, 1000});
    for (int i = 1; i <= 120; ++i) {
        second.rows << QStringList{QString::number(i), itemName(i), "1000 Db"};
    }
    ui::PrintTable empty;
    empty.caption = "Harmadik:";
    empty.columns = ui::printColumns("<Semmi", {1000});
    empty.emptyText = "Nincs ilyen sor!";

    TempDir dir;
    const PdfFile pdf(writePdf(
        dir, {"Összetevők", kDate, {"Késztermék: Keksz (azonosító: 1)"}, {first, second, empty}}));
    ASSERT_GE(pdf.pages(), 3);
    expectInsideMargins(pdf);

    // The first table's texts, read in order, the short cells left out.
    QString firstTable;
    for (const PdfFile::Word& w : pdf.wordsOn(1)) {
        if (!QStringList{"1", "2", "95", "30", "Kg"}.contains(w.text)) {
            firstTable += w.text;
        }
    }
    QString expected = longName + longWord;
    expected.remove(' ');
    EXPECT_TRUE(firstTable.contains("Mennyiség" + expected + "Csomagolóanyagok:"))
        << firstTable.toStdString();
    const QString all = pdf.pageTexts().join('\n');
    EXPECT_EQ(all.count("Felhasznált alapanyagok:"), 1);
    EXPECT_EQ(all.count("Csomagoló anyagok:"), 1);
    for (int p = 2; p <= pdf.pages(); ++p) {
        SCOPED_TRACE(p);
        const QStringList page = lines(pdf.pageTexts()[p - 1]);
        EXPECT_TRUE(page.contains("Kód Csomagoló Darab"));
        EXPECT_FALSE(page.contains("Azonosító Alapanyag Mennyiség"));
    }
    const QStringList last = lines(pdf.pageTexts().last());
    const qsizetype at = last.indexOf("Harmadik:");
    ASSERT_GE(at, 0);
    EXPECT_EQ(last.mid(at, 3), QStringList({"Harmadik:", "Semmi", "Nincs ilyen sor!"}));
}

// Without a script the print dialog opens; cancelled, nothing is printed.
// With one, the printout goes to its PDF file; a printer that cannot write
// is reported.
TEST(PrintoutTest, PrintingGoesThroughTheDialogOrTheScriptsPrinter) {
    ui::MessageScript boxes;
    const ui::Printout printout = stockLikePrintout();
    QString dialogClass;
    onNextModal([&](QWidget* w) {
        dialogClass = w->metaObject()->className();
        QMetaObject::invokeMethod(w, "reject");
    });
    ui::printPrintout(printout, nullptr);
    EXPECT_EQ(dialogClass, "QPrintDialog");
    EXPECT_TRUE(boxes.shown().empty());

    TempDir dir;
    {
        ui::PrintScript printer(dir.file("ablak.pdf"));
        ui::printPrintout(printout, nullptr);
        ASSERT_EQ(printer.printed().size(), 1u);
        EXPECT_EQ(printer.printed()[0].title, printout.title);
    }
    const PdfFile pdf(dir.file("ablak.pdf"));
    EXPECT_EQ(pdf.pageTexts().join('\n'), PdfFile(writePdf(dir, printout)).pageTexts().join('\n'));
    EXPECT_TRUE(boxes.shown().empty());

    ui::PrintScript unwritable(dir.file("nincs/ilyen/mappa/ablak.pdf"));
    ui::printPrintout(printout, nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{"A nyomtatás nem sikerült!"});
    EXPECT_FALSE(QFileInfo::exists(dir.file("nincs")));
}

}  // namespace
}  // namespace zendor::test
