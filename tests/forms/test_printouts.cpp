// Ctrl+P in the stock reports and the bill of materials: the printout is
// the window's grid as shown, and zendor-db report prints the same pages.

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "forms/frmKOsszetevok.h"
#include "forms/frmRaktar.h"
#include "tests/forms/BomFixture.h"
#include "tests/support/Pdf.h"
#include "ui/PrintDialog.h"

using namespace zendor;

namespace {

// Adds enough stock rows to the bill of materials data for reports of several pages, and offers
// helpers that print from a window, compare a printout with its grid and run the command-line
// report.
class PrintoutsTest : public test::BomTest {
  protected:
    forms::frmKOsszetevok& bom = windows->kOsszetevok();

    // 150 more raw materials, every fifth below its minimum: several pages.
    PrintoutsTest() {
        // Ids 10 to 159 keep clear of the rows already there. Those divisible by 5, 30 of the 150,
        // get 10.5 against a minimum of 20; the others get 100.
        for (int i = 10; i < 160; ++i) {
            db.exec(
                "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
                "AFA_KAT, MEMO) values (?, ?, '', 1, ?, 20, '1101', 0.12, null)",
                {i, QString("Liszt %1").arg(i), i % 5 == 0 ? 10.5 : 100});
        }
        // Raklap has 5 against a minimum of 10 and Karton 50 against 10, one on each side of the
        // limit.
        db.exec(
            "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) values (4, 'Raklap', null, 2, 1, 2, 5, 10), "
            "(5, 'Karton', null, 2, 1, 2, 50, 10)");
    }

    // Shows the window modally and runs body while it is open.
    void withReport(forms::frmRaktar& report, const std::function<void()>& body) {
        inModal([&] { report.Show(nullptr); }, [&](QWidget*) { body(); });
    }

    // Presses Ctrl+P in the grid and gives what went to the printer.
    app::Printout printFrom(QWidget* focus, const QString& pdf) {
        // Set up before the key press so that the print dialog is answered by the script and the
        // pages go to pdf.
        ui::PrintScript printer(pdf);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printer.printed().size(), 1u);
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        // EXPECT does not stop the function, so an empty printout is returned when nothing was
        // printed instead of indexing an empty list.
        return printer.printed().empty() ? app::Printout{} : printer.printed()[0];
    }

    // Leaves out row 0, the headings, which are compared apart. Empty cells are kept, as the
    // printed rows must have them too.
    static QVector<QStringList> shownRows(ui::Grid* grid) {
        QVector<QStringList> rows;
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c) {
                cells << grid->textMatrix(r, c);
            }
            rows << cells;
        }
        return rows;
    }

    // The printed table is the grid: its headings, alignments, widths, texts.
    static void expectTableIsGrid(const app::PrintTable& table, ui::Grid* grid) {
        // Returns at once on a different count, before the columns are indexed by c. A helper
        // using ASSERT has to return void.
        ASSERT_EQ(table.columns.size(), grid->cols());
        for (int c = 0; c < grid->cols(); ++c) {
            EXPECT_EQ(table.columns[c].heading, grid->textMatrix(0, c));
            EXPECT_EQ(table.columns[c].alignment, grid->gridModel()->alignment(c));
            EXPECT_EQ(table.columns[c].widthTwips, grid->colWidthTwips(c));
        }
        EXPECT_EQ(table.rows, shownRows(grid));
    }

    // zendor-db report FILE what --pdf OUT [more]; true when it succeeded.
    bool report(const QString& what, const QString& out, const QStringList& more = {}) {
        QProcess tool;
        // The tool is a separate process working on the fixture's own database file.
        tool.start(ZENDOR_DB_PATH, QStringList{"report", path, what, "--pdf", out} + more);
        // Waits at most 30 seconds; the tool's error output is added to the failure if the exit
        // code is not 0.
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.exitCode() == 0;
    }

    // Keeps the layout, so columns that stand elsewhere on the page give a different text; "-"
    // sends it to standard output.
    static QString pdfText(const QString& path) {
        return QString::fromUtf8(test::runPoppler("pdftotext", {"-layout", path, "-"}));
    }
};

TEST_F(PrintoutsTest, CtrlPInAStockReportPrintsItAsShownWithItsRedRowsRed) {
    struct Case {
        forms::frmRaktar* report;
        int rows;
        int red;
    };
    // The 30 red materials are the fifth of the 150 added by the fixture, the one red packaging is
    // Raklap, and the three products are all expected red.
    for (const Case& c : {Case{&windows->raktarA(), 154, 30}, Case{&windows->raktarCs(), 5, 1},
                          Case{&windows->raktarT(), 3, 3}}) {
        SCOPED_TRACE(c.report->config().formName.toStdString());
        withReport(*c.report, [&] {
            // The three reports share one form class, so the grid has this name in the packaging
            // and product windows too.
            ui::Grid* grid = c.report->fxgRaktarA;
            const app::Printout printout =
                printFrom(grid, dir.file(c.report->config().formName + ".pdf"));
            EXPECT_EQ(printout.title, c.report->window()->windowTitle());
            EXPECT_EQ(printout.date, QDate::currentDate());
            ASSERT_EQ(printout.tables.size(), 1);
            const app::PrintTable& table = printout.tables[0];
            expectTableIsGrid(table, grid);
            EXPECT_EQ(table.rows.size(), c.rows);
            // Red exactly where the window draws its red cells.
            ASSERT_EQ(table.red.size(), c.rows);
            int red = 0;
            for (int r = 0; r < c.rows; ++r) {
                // Printed row r is grid row r + 1 because of the heading row. A valid colour means
                // the cell is not drawn in the default one, and column 1 is taken for the row.
                const bool redInGrid = grid->gridModel()->foreColor(r + 1, 1).isValid();
                EXPECT_EQ(table.red[r], redInGrid) << r;
                red += table.red[r];
            }
            EXPECT_EQ(red, c.red);
            EXPECT_TRUE(c.report->window()->isVisible());
        });
    }
    // The raw materials take several pages, each numbered.
    const test::PdfFile pdf(dir.file("frmRaktarA.pdf"));
    ASSERT_GE(pdf.pages(), 3);
    for (int p = 1; p <= pdf.pages(); ++p) {
        // With four pages the second must contain "2/4"; the title is looked for on each page too,
        // not just the first.
        EXPECT_TRUE(pdf.pageTexts()[p - 1].contains(QString("%1/%2").arg(p).arg(pdf.pages())));
        EXPECT_TRUE(pdf.pageTexts()[p - 1].contains("Alapanyag raktárkészlet kimutatás"));
    }
}

// After a deletion the printout follows the grid; an empty tab prints its
// notice.
TEST_F(PrintoutsTest, CtrlPInTheBillOfMaterialsPrintsBothTabsAsShownUnderTheProduct) {
    withBom(0, [&] {
        // Row 1 is the first material, under the headings. Once it is deleted, Cukor must be the
        // one row left in both the grid and the printout.
        clickRow(bom.fxgOsszetevokA, 1);
        click(bom.cmdTorolA);
        const app::Printout printout = printFrom(bom.fxgOsszetevokA, dir.file("bom.pdf"));
        EXPECT_EQ(printout.title, "Alapanyag összetevők 1000 dobozra vonatkoztatva");
        EXPECT_EQ(printout.notes, QStringList{"Késztermék: Keksz (azonosító: 1)"});
        ASSERT_EQ(printout.tables.size(), 2);
        EXPECT_EQ(printout.tables[0].caption, "Felhasznált alapanyagok:");
        expectTableIsGrid(printout.tables[0], bom.fxgOsszetevokA);
        EXPECT_EQ(printout.tables[0].rows, QVector<QStringList>({{"2", "Cukor", "2.5 Kg"}}));
        EXPECT_EQ(printout.tables[1].caption, "Csomagoló anyagok:");
        expectTableIsGrid(printout.tables[1], bom.fxgOsszetevokCs);
        EXPECT_TRUE(bom.window()->isVisible());
    });
    withBom(2, [&] {
        // The focus is on a button here, so Ctrl+P must work in the window outside its grids as
        // well.
        const app::Printout printout = printFrom(bom.cmdKilep, dir.file("ures.pdf"));
        ASSERT_EQ(printout.tables.size(), 2);
        // The notice of an empty tab is not a row of the table; it is looked for in the PDF's text
        // below.
        EXPECT_TRUE(printout.tables[0].rows.isEmpty());
        EXPECT_TRUE(printout.tables[1].rows.isEmpty());
    });
    const QString text = pdfText(dir.file("ures.pdf"));
    EXPECT_TRUE(text.contains("Késztermék: Üres (azonosító: 3)"));
    EXPECT_TRUE(text.contains("A termékhez még nem rendelt alapanyagokat!"));
    EXPECT_TRUE(text.contains("A termékhez még nem rendelt csomagoló anyagot!"));
}

// Each window prints to one file and the tool to another, and the two texts must be equal. Colours
// are not part of this comparison.
TEST_F(PrintoutsTest, ZendorDbReportPrintsWhatTheWindowsPrint) {
    struct Case {
        forms::frmRaktar* report;
        QString what;
    };
    for (const Case& c : {Case{&windows->raktarA(), "raktar-alapanyag"},
                          Case{&windows->raktarCs(), "raktar-csomagolo"},
                          Case{&windows->raktarT(), "raktar-kesztermek"}}) {
        SCOPED_TRACE(c.what.toStdString());
        // The window is closed again before the tool runs, and nothing changes the data between
        // the two prints.
        withReport(*c.report,
                   [&] { printFrom(c.report->fxgRaktarA, dir.file(c.what + "-ablak.pdf")); });
        // Stops the test if the tool failed, since there would be no file worth comparing.
        ASSERT_TRUE(report(c.what, dir.file(c.what + ".pdf")));
        EXPECT_EQ(pdfText(dir.file(c.what + ".pdf")), pdfText(dir.file(c.what + "-ablak.pdf")));
    }
    // The window picks a product by its place in the list, the tool by its id: entry 1 is product
    // 2, as entry 0 is product 1.
    withBom(1, [&] { printFrom(bom.fxgOsszetevokA, dir.file("bom-ablak.pdf")); });
    ASSERT_TRUE(report("osszetevok", dir.file("bom.pdf"), {"--product", "2"}));
    EXPECT_EQ(pdfText(dir.file("bom.pdf")), pdfText(dir.file("bom-ablak.pdf")));
}

}  // namespace
