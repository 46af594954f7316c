// Printouts written to real PDF files and read back as a reader sees them:
// pdftotext for the text and the words' places, pdftoppm for their colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/Printout.h"
#include "tests/support/Pdf.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"

namespace zendor::test {
namespace {

const QDate kDate(2026, 3, 5);
constexpr double kMarginPoints = 15 / 25.4 * 72;  // the printout's side margins

QString itemName(int i) {
    return QString("Áru-%1").arg(i, 3, 10, QChar('0'));
}

// 130 items, every seventh low on stock: more than two pages.
app::Printout stockLikePrintout() {
    app::PrintTable table;
    table.columns =
        app::printColumns(">Azonosító|<Megnevezés|>Készlet|<Egység", {800, 3000, 1000, 800});
    for (int i = 1; i <= 130; ++i) {
        table.rows << QStringList{QString::number(i), itemName(i), QString::number(i * 1.5), "kg"};
        table.red << (i % 7 == 0);
    }
    return {"Próba raktárkészlet kimutatás", kDate, {"Első oldali megjegyzés"}, {table}};
}

QString writePdf(const TempDir& dir, const app::Printout& printout) {
    const QString path = dir.file("nyomtatas.pdf");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(app::printoutPdf(printout));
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
    app::PrintTable first;
    first.caption = "Felhasznált alapanyagok:";
    first.columns = app::printColumns(">Azonosító|<Alapanyag|>Mennyiség", {1000, 2500, 1000});
    first.rows = {{"1", longName, "95 Kg"}, {"2", longWord, "30 Kg"}};
    app::PrintTable second;
    second.caption = "Csomagoló anyagok:";
    second.columns = app::printColumns(">Kód|<Csomagoló|>Darab", {1000, 2500, 1000});
    for (int i = 1; i <= 120; ++i) {
        second.rows << QStringList{QString::number(i), itemName(i), "1000 Db"};
    }
    app::PrintTable empty;
    empty.caption = "Harmadik:";
    empty.columns = app::printColumns("<Semmi", {1000});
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
    const app::Printout printout = stockLikePrintout();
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

// The page texts of a printout printed onto printer, one per printed page.
QStringList printedPages(const app::Printout& printout, QPrinter& printer) {
    EXPECT_TRUE(ui::printOn(printout, printer));
    return PdfFile(printer.outputFileName()).pageTexts();
}

// A PDF printer makes no copies itself: the pages of the chosen range come
// in the chosen order, each copy whole (collated) or each page repeated.
TEST(PrintoutTest, APrinterGetsTheChosenPagesInTheChosenOrderAndCopies) {
    const app::Printout printout = stockLikePrintout();
    TempDir dir;
    const auto printer = [&](const QString& name) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.file(name));
        p->setPageSize(QPageSize(QPageSize::A4));
        return p;
    };
    const QStringList all = printedPages(printout, *printer("minden.pdf"));
    const int n = static_cast<int>(all.size());
    ASSERT_GE(n, 3);
    ASSERT_TRUE(all[n - 1].contains(QString("%1/%1").arg(n)));
    QVector<int> forward;
    QVector<int> twiceEach;
    for (int p = 1; p <= n; ++p) {
        forward << p;
        twiceEach << p << p;
    }
    QVector<int> backward(forward.rbegin(), forward.rend());
    struct Case {
        int from;  // 0: every page
        int to;
        int copies;
        bool collate;
        bool reverse;
        QVector<int> pages;
    };
    const Case cases[] = {
        {2, 3, 1, true, false, {2, 3}},          {0, 0, 2, true, false, forward + forward},
        {0, 0, 2, false, false, twiceEach},      {0, 0, 1, true, true, backward},
        {2, 3, 2, true, true, {3, 2, 3, 2}},     {2, 3, 2, false, true, {3, 3, 2, 2}},
        {2, 99, 1, true, false, forward.mid(1)},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const auto p = printer(QString("eset%1.pdf").arg(i++));
        if (c.from > 0) {
            p->setPrintRange(QPrinter::PageRange);
            p->setFromTo(c.from, c.to);
        }
        p->setCopyCount(c.copies);
        p->setCollateCopies(c.collate);
        p->setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        ASSERT_FALSE(p->supportsMultipleCopies());
        QStringList expected;
        for (int page : c.pages) {
            expected << all[page - 1];
        }
        EXPECT_EQ(printedPages(printout, *p), expected);
    }
}

// The same choices made in the print dialog itself, which offers the pages
// the printout has.
TEST(PrintoutTest, ThePrintDialogsPageRangeCopiesAndOrderArePrinted) {
    const app::Printout printout = stockLikePrintout();
    TempDir dir;
    const QStringList all = PdfFile(writePdf(dir, printout)).pageTexts();
    ASSERT_GE(all.size(), 3);
    const QString path = dir.file("parbeszed.pdf");
    int offered = 0;
    onNextModal([&](QWidget* w) {
        w->findChild<QLineEdit*>("filename")->setText(path);
        w->findChild<QRadioButton*>("printRange")->setChecked(true);
        auto* to = w->findChild<QSpinBox*>("to");
        offered = to->maximum();
        w->findChild<QSpinBox*>("from")->setValue(2);
        to->setValue(3);
        w->findChild<QSpinBox*>("copies")->setValue(2);
        w->findChild<QCheckBox*>("collate")->setChecked(false);
        w->findChild<QCheckBox*>("reverse")->setChecked(true);
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ui::printPrintout(printout, nullptr);
    EXPECT_EQ(offered, all.size());
    EXPECT_EQ(PdfFile(path).pageTexts(), QStringList({all[2], all[2], all[1], all[1]}));
}

// A number column is as wide as its widest value, however narrow its grid
// column, and the text columns give way.
TEST(PrintoutTest, NumbersAreNeverBrokenTheTextColumnsGiveWay) {
    const QString longName =
        "Nagyon hosszú nevű alapanyag, amelynek a neve több sorba tördelődik a keskenyebb "
        "oszlopban";
    const QStringList numbers{"1000000000",         "0.333333333333333", "1.79769313486232E+308",
                              "-12345678901234567", "100000000",         "2"};
    app::PrintTable table;
    table.columns =
        app::printColumns(">Azonosító|<Alapanyag|<VTSZ|>Készlet|<Egység|>Min. készlet|<Egység",
                          {800, 2000, 1500, 1000, 800, 1000, 800});
    table.rows = {{numbers[0], longName, "1101", numbers[1], "kg", numbers[2], "kg"},
                  {numbers[5], "Cukor", "1701", numbers[3], "kg", numbers[4], "kg"}};
    TempDir dir;
    const PdfFile pdf(writePdf(dir, {"Számok", kDate, {}, {table}}));
    expectInsideMargins(pdf);
    QStringList words;
    for (const PdfFile::Word& w : pdf.words()) {
        words << w.text;
    }
    for (const QString& number : numbers) {
        EXPECT_EQ(words.count(number), 1) << number.toStdString();
    }
    QString name = longName;
    EXPECT_TRUE(words.join("").contains(name.remove(' '))) << words.join(' ').toStdString();
}

// The words of page p but its foot ("p/N"), in pdftotext's reading order;
// fails where the page has no foot or a word reaches down to it.
QVector<PdfFile::Word> wordsAboveTheFoot(const PdfFile& pdf, int p) {
    const QString footText = QString("%1/%2").arg(p).arg(pdf.pages());
    QVector<PdfFile::Word> words;
    std::optional<PdfFile::Word> foot;
    for (const PdfFile::Word& w : pdf.wordsOn(p)) {
        if (w.text == footText) {
            EXPECT_FALSE(foot);
            foot = w;
        } else {
            words << w;
        }
    }
    EXPECT_TRUE(foot) << footText.toStdString();
    for (const PdfFile::Word& w : words) {
        EXPECT_LT(w.box.bottom(), foot ? foot->box.top() : 0) << w.text.toStdString();
    }
    EXPECT_EQ(lines(pdf.pageTexts()[p - 1]).last(), footText);
    return words;
}

// A row too tall for any page, or a note under the title too long for one
// (texts written by another program), goes on on the next pages, a row under
// the headings; not a word lost, none over the foot.
TEST(PrintoutTest, ATextTallerThanAPageGoesOnOnTheNextPagesAboveTheirFoot) {
    QStringList longText;
    for (int i = 1; i <= 2500; ++i) {
        longText << QString("szó%1").arg(i, 4, 10, QChar('0'));
    }
    for (const bool inNote : {false, true}) {
        SCOPED_TRACE(inNote ? "note" : "row");
        app::PrintTable table;
        table.columns = app::printColumns(">Azonosító|<Alapanyag|>Mennyiség", {1000, 2500, 1000});
        table.rows = {{"1", "Liszt", "95 Kg"},
                      {"2", inNote ? "Só" : longText.join(' '), "30 Kg"},
                      {"3", "Cukor", "2.5 Kg"}};
        const QStringList notes{inNote ? "Késztermék: " + longText.join(' ') : QString()};
        TempDir dir;
        const PdfFile pdf(writePdf(dir, {"Hosszú szöveg", kDate, notes, {table}}));
        ASSERT_GE(pdf.pages(), 3);
        expectInsideMargins(pdf);
        QStringList printed;
        QStringList others;
        int headings = 0;
        for (int p = 1; p <= pdf.pages(); ++p) {
            SCOPED_TRACE(p);
            const QStringList page = lines(pdf.pageTexts()[p - 1]);
            EXPECT_TRUE(page[0].startsWith("Hosszú szöveg"));
            headings += page.contains("Azonosító Alapanyag Mennyiség");
            // pdftotext reads the columns in turn: the long text's words
            // come in order, the other cells after them.
            for (const PdfFile::Word& w : wordsAboveTheFoot(pdf, p)) {
                (w.text.startsWith("szó") ? printed : others) << w.text;
            }
        }
        EXPECT_EQ(printed, longText);
        EXPECT_EQ(headings, inNote ? 1 : pdf.pages());
        for (const char* once : {"Liszt", "Cukor", "95", "30", "2.5"}) {
            EXPECT_EQ(others.count(once), 1) << once;
        }
    }
}

// Letters that a font would join ("fi", "fl", "ffl") are drawn one by one,
// so the PDF's text reads as typed and a name copied from it finds the row.
TEST(PrintoutTest, TextIsDrawnWithoutLigaturesAndExtractedAsTyped) {
    const QStringList texts{"kifli", "fi", "ffl", "Waffel", "official", "ff", "fj"};
    app::PrintTable table;
    table.caption = "Fiókok finom fflekkel:";
    table.columns = app::printColumns(">Azonosító|<Alapanyag fi|<Megjegyzés", {1000, 2500, 2000});
    for (int i = 0; i < texts.size(); ++i) {
        table.rows << QStringList{QString::number(i + 1), texts[i], texts[i] + " " + texts[i]};
    }
    TempDir dir;
    const PdfFile pdf(writePdf(dir, {"Kiflik és fánkok", kDate, {"Késztermék: kifli"}, {table}}));
    const QString all = pdf.pageTexts().join('\n');
    for (QChar c = QChar(0xFB00); c <= QChar(0xFB06); c = QChar(c.unicode() + 1)) {
        EXPECT_FALSE(all.contains(c)) << all.toStdString();
    }
    const QStringList page = lines(pdf.pageTexts()[0]);
    EXPECT_EQ(page[0], "Kiflik és fánkok 2026. 03. 05.");
    EXPECT_TRUE(page.contains("Késztermék: kifli"));
    EXPECT_TRUE(page.contains("Fiókok finom fflekkel:"));
    EXPECT_TRUE(page.contains("Azonosító Alapanyag fi Megjegyzés"));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(page.contains(QString("%1 %2 %2 %2").arg(i + 1).arg(texts[i])))
            << texts[i].toStdString();
    }
}

}  // namespace
}  // namespace zendor::test
