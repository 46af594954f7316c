/*
 * Checks the stock reports for materials, packaging and finished products, which are three
 * frmRaktar objects with different configurations. Rows are inserted before a report opens,
 * because it loads them then and does not follow later changes. Since a modal window blocks its
 * caller, the code to run inside it is registered with onNextModal first, and the call that opens
 * the window comes after. Handlers nest: the body given to withReport can register another one for
 * the editor that a double click opens. Inside, the tests compare grid text, red cells, recorded
 * messages, the clipboard and the item selected in the editor.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "forms/frmAlapanyagok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKeret.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmRaktar.h"
#include "tests/forms/FormsFixture.h"
#include "ui/Twips.h"

using namespace zendor;
using forms::frmRaktar;

namespace {

const QColor kRed(255, 0, 0);

class RaktarTest : public test::FormsTest {
  protected:
    // Shows the report modally and runs body while it is open.
    void withReport(frmRaktar& report, const std::function<void()>& body) {
        // Without this flag a report that never opened would skip every check in body and the test
        // would still pass.
        bool ran = false;
        // Registered before Show, which returns only after the window has closed. That blocking
        // also keeps the locals captured by reference alive while the handler runs.
        test::onNextModal([&](QWidget* window) {
            ran = true;
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            body();
            // A body may close the report itself. If it has not, it must be closed here, or Show
            // would not return.
            if (window->isVisible()) {
                click(report.cmdKilep);
            }
        });
        report.Show(nullptr);
        EXPECT_TRUE(ran) << "the report did not open";
    }

    // Row 0 is the heading row, so the first record is element 1 of the result.
    static QList<QStringList> cells(ui::Grid* grid) {
        QList<QStringList> rows;
        for (int r = 0; r < grid->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->cols(); ++c) {
                row << grid->textMatrix(r, c);
            }
            rows << row;
        }
        return rows;
    }
    // The cells drawn in a colour of their own, as "row:col".
    static QStringList redCells(ui::Grid* grid) {
        QStringList red;
        // Starts below the headings, so "2:1" means the second record, column 1.
        for (int r = 1; r < grid->rows(); ++r) {
            for (int c = 0; c < grid->cols(); ++c) {
                const QColor color = grid->gridModel()->foreColor(r, c);
                // An invalid QColor means that the cell has no colour of its own. A valid colour
                // other than red fails the test and is still listed.
                if (color.isValid()) {
                    EXPECT_EQ(color, kRed) << r << ":" << c;
                    red << QString("%1:%2").arg(r).arg(c);
                }
            }
        }
        return red;
    }
    static void doubleClickCell(ui::Grid* grid, int row, int col) {
        // The model does not count the heading row, so grid row 1 is model row 0. The rectangle is
        // in viewport coordinates, which is why the events go to the viewport.
        const QRect r = grid->visualRect(grid->model()->index(row - 1, col));
        // A Qt item view treats a double click as a plain press unless the same cell was pressed
        // before, so a single click comes first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(RaktarTest, EachReportShowsItsColumnsAndMarksExactlyTheLowStockCells) {
    // Unit 9 has no row: such an item is not listed.
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values "
        "(1, 'Liszt', '', 1, 5, 5, '1101', 0.12, null),"
        "(2, 'Cukor', '', 1, 4.5, 5, '1701', 0.12, null),"
        "(3, 'Só', '', 1, 2, null, '2501', 0.12, null),"
        "(4, 'Vaj', '', 2, -1.25, null, '0405', 0.12, null),"
        "(5, 'Árva', '', 9, 0, 100, '0000', 0.12, null),"
        "(6, 'Olaj', '', 3, null, 0.5, '1512', 0.12, null)");
    // Packaging is low only when stock is below the minimum: 100 against 150 is marked, 150
    // against 150 is not. Raklap has the unknown unit 9 and is left out.
    db.exec(
        "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, KESZLET, "
        "MIN_KESZLET) values "
        "(1, 'Doboz', null, 2, 200, 2, 100, 150),"
        "(2, 'Fólia', null, 2, 1, 2, 150, 150),"
        "(3, 'Raklap', null, 2, 1, 9, 0, 10)");
    // Finished products have no minimum, so zero or less counts as low: 0 and -3 are marked, 0.5
    // is not.
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values "
        "(1, 'Keksz', '', 2, 0, '1905', 0.12, null, 0, 0, 0, 0, 0),"
        "(2, 'Linzer', '', 2, -3, '1905', 0.12, null, 0, 0, 0, 0, 0),"
        "(3, 'Kifli', '', 2, 0.5, '1905', 0.12, null, 0, 0, 0, 0, 0),"
        "(4, 'Szelet', '', 9, 0, '1905', 0.12, null, 0, 0, 0, 0, 0)");

    // One report with all that it should show. The heights and column widths are in twips, and red
    // uses the "row:col" form of redCells.
    struct Case {
        frmRaktar* report;
        QString caption;
        QString title;
        QStringList header;
        QList<int> widths;
        int height;
        QList<QStringList> rows;
        QStringList red;
    };
    // For materials a null counts as 0 in the comparison but is shown as an empty cell. Só with 2
    // and no minimum is fine, Vaj with -1.25 and no minimum is low, and Olaj with no stock against
    // 0.5 is low. Red cells go by grid row, not key: Olaj has key 6 but is row 5, since item 5 is
    // not listed. The marked columns are the name and the stock, so the second is column 3, or 2
    // for packaging, which has no VTSZ column.
    const Case cases[] = {
        {&windows->raktarA(),
         "Alapanyag raktárkészlet kimutatás",
         "Alapanyag raktárkészlet",
         {"Azonosító", "Alapanyag", "VTSZ", "Készlet", "Egység", "Min. készlet", "Egység"},
         {800, 2000, 1500, 1000, 800, 1000, 800},
         6915,
         {{"1", "Liszt", "1101", "5", "kg", "5", "kg"},
          {"2", "Cukor", "1701", "4.5", "kg", "5", "kg"},
          {"3", "Só", "2501", "2", "kg", "", "kg"},
          {"4", "Vaj", "0405", "-1.25", "db", "", "db"},
          {"6", "Olaj", "1512", "", "l", "0.5", "l"}},
         {"2:1", "2:3", "4:1", "4:3", "5:1", "5:3"}},
        {&windows->raktarCs(),
         "Csomagolók raktárkészlet kimutatása",
         "Csomagolók raktárkészlet",
         {"Azonosító", "Csomagoló", "Készlet", "Egység", "Min. készlet", "Egység"},
         {800, 3000, 1000, 800, 1000, 800},
         6930,
         {{"1", "Doboz", "100", "db", "150", "db"}, {"2", "Fólia", "150", "db", "150", "db"}},
         {"1:1", "1:2"}},
        {&windows->raktarT(),
         "Késztermék raktárkészlet kimutatás",
         "Késztermék raktárkészlet",
         {"Azonosító", "Késztermék", "VTSZ", "Készlet", "Egység"},
         {800, 3000, 2500, 1000, 800},
         6915,
         {{"1", "Keksz", "1905", "0", "db"},
          {"2", "Linzer", "1905", "-3", "db"},
          {"3", "Kifli", "1905", "0.5", "db"}},
         {"1:1", "1:3", "2:1", "2:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        withReport(*c.report, [&] {
            QWidget* w = c.report->window();
            EXPECT_EQ(w->objectName(), c.report->config().formName);
            EXPECT_EQ(w->windowTitle(), c.caption);
            EXPECT_EQ(w->size(), ui::twipsRect(0, 0, 9015, c.height).size());
            EXPECT_EQ(c.report->lblTitle->text(), c.title);
            EXPECT_TRUE(c.report->lblTitle->font().bold());
            // The grid has this name in all three reports, not just the one for materials.
            ui::Grid* g = c.report->fxgRaktarA;
            EXPECT_EQ(g->objectName(), "fxgRaktarA");
            QList<QStringList> expected = c.rows;
            // cells() returns the heading row too, so it has to lead the expected rows.
            expected.prepend(c.header);
            EXPECT_EQ(cells(g), expected);
            EXPECT_EQ(redCells(g), c.red);
            for (int col = 0; col < c.widths.size(); ++col) {
                EXPECT_EQ(g->colWidthTwips(col), c.widths[col]) << col;
            }
            EXPECT_EQ(c.report->cmdKilep->text(), "Kilép");
            EXPECT_EQ(c.report->cmdHelp->text(), "&Súgó");
        });
        // A closed report no longer has a window, so window() may be used only while the report is
        // open.
        EXPECT_FALSE(c.report->window());
    }
    // Items left out for their unknown unit do so silently, without a notice.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RaktarTest, AnEmptyTableShowsItsNoticeOnceAndADoubleClickDoesNothing) {
    struct Case {
        frmRaktar* report;
        QString message;
    };
    const Case cases[] = {
        {&windows->raktarA(), "Az 'Alapanyag' tábla nem tartalmaz adatokat!"},
        {&windows->raktarCs(), "Az 'Csomagoló' tábla még nem tartalmaz adatokat!"},
        {&windows->raktarT(), "Az 'Késztermék' tábla még nem tartalmaz adatokat!"},
    };
    // A row whose unit is missing does not count: the report is empty.
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values (1, 'Árva', '', 9, 0, 5, '0000', 0.12, null)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Each report is judged by its own notice, so those of the previous round are dropped.
        boxes.clear();
        withReport(*c.report, [&] {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
            EXPECT_EQ(boxes.shown()[0].title, "");
            ui::Grid* g = c.report->fxgRaktarA;
            // An empty report keeps one blank row under the headings, giving the double click
            // something to hit. The size is asserted because the next line reads row 1.
            ASSERT_EQ(g->rows(), 2);
            EXPECT_EQ(cells(g)[1], QStringList(g->cols(), QString()));
            // Should an editor open, it is closed again and the test fails.
            QWidget* opened = nullptr;
            // Set up before the double click, since an editor opening there would block it; the
            // timer still fires in the editor's own event loop.
            QTimer::singleShot(100, [&] {
                QWidget* top = QApplication::activeModalWidget();
                if (top != c.report->window()) {
                    opened = top;
                    static_cast<ui::Window*>(top)->closeWindow();
                }
            });
            doubleClickCell(g, 1, 0);
            // Longer than the timer's 100 ms, so it fires while the variable it captured still
            // exists.
            QTest::qWait(150);
            EXPECT_EQ(opened, nullptr);
            EXPECT_TRUE(c.report->window()->isVisible());
        });
        // Still one: neither the double click nor closing the report has repeated the notice.
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

TEST_F(RaktarTest, DoubleClickOpensTheEditorOnThatItemAndTheReportStaysAsLoaded) {
    // The keys 3, 17 and 20 differ from the row numbers 1 to 3, so a mix-up of position and key
    // would show.
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values "
        "(3, 'Liszt', '', 1, 50, 10, '1101', 0.12, null),"
        "(17, 'Cukor', '', 1, 4, 5, '1701', 0.12, null),"
        "(20, 'Zab', '', 1, 7, 1, '1104', 0.12, null)");
    forms::frmAlapanyagok& editor = windows->alapanyagok();
    frmRaktar& report = windows->raktarA();
    withReport(report, [&] {
        ui::Grid* g = report.fxgRaktarA;
        ASSERT_EQ(g->textMatrix(2, 0), "17");
        bool opened = false;
        // Registered inside the report's body, when the report itself is already open, so the next
        // modal window is the editor.
        test::onNextModal([&](QWidget* w) {
            opened = true;
            EXPECT_EQ(w, editor.window());
            EXPECT_EQ(editor.list->itemData(editor.list->listIndex()), 17);
            EXPECT_EQ(editor.txtNEV->text(), "Cukor");
            // The editor changes the row; the report below does not follow.
            doubleClickEntry(editor.list, editor.list->listIndex());
            // Replaces the old name, whereas plain typing could add to it.
            selectAndType(editor.txtNEV, "Nádcukor");
            click(editor.cmdOK);
            click(editor.cmdKilep);
        });
        // Returns only after the handler has closed the editor. Column 3 holds the stock, yet the
        // editor must open on the key in column 0.
        doubleClickCell(g, 2, 3);
        EXPECT_TRUE(opened);
        EXPECT_EQ(editor.DefaultID, 17);
        EXPECT_EQ(scalar("select NEV from Alapanyag where A_ID = 17").toString(), "Nádcukor");
        // The table already says "Nádcukor", but the open report keeps the text and the red marks
        // it loaded.
        EXPECT_EQ(g->textMatrix(2, 1), "Cukor");
        EXPECT_EQ(redCells(g), QStringList({"2:1", "2:3"}));
        EXPECT_TRUE(report.window()->isVisible());
    });
    // DefaultID outlives both windows: the editor opened again selects 17.
    withEditor(editor, [&] { EXPECT_EQ(editor.txtNEV->text(), "Nádcukor"); });
}

// Ctrl+C copies the report for a spreadsheet: the headings and every row,
// or the rows the user selected.
TEST_F(RaktarTest, CtrlCCopiesTheReportWithItsHeadings) {
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values "
        "(1, 'Liszt', '', 1, 5, 5, '1101', 0.12, null),"
        "(2, 'Cukor', '', 1, 4.5, null, '1701', 0.12, null)");
    frmRaktar& report = windows->raktarA();
    withReport(report, [&] {
        ui::Grid* grid = report.fxgRaktarA;
        grid->setFocus();
        // Nothing is selected yet, so the whole report is copied. Cells are separated by tabs and
        // each line, the last included, ends in a newline; a null minimum leaves two tabs in a
        // row.
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  "Azonosító\tAlapanyag\tVTSZ\tKészlet\tEgység\tMin. készlet\tEgység\n"
                  "1\tLiszt\t1101\t5\tkg\t5\tkg\n"
                  "2\tCukor\t1701\t4.5\tkg\t\tkg\n");
        // Model row 1 is the second record, Cukor. Clicking one cell is enough to copy its entire
        // row, still under the headings.
        const QRect second = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  "Azonosító\tAlapanyag\tVTSZ\tKészlet\tEgység\tMin. készlet\tEgység\n"
                  "2\tCukor\t1701\t4.5\tkg\t\tkg\n");
    });
}

TEST_F(RaktarTest, EachReportOpensItsOwnEditor) {
    db.exec(
        "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, KESZLET, "
        "MIN_KESZLET) values (7, 'Doboz', null, 2, 200, 2, 100, 150)");
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values "
        "(8, 'Keksz', '', 2, 0, '1905', 0.12, null, 0, 0, 0, 0, 0),"
        "(9, 'Linzer', '', 2, 1, '1905', 0.12, null, 0, 0, 0, 0, 0)");
    // The editors are reached through their common base StockItemEditor, so one loop serves both.
    // The row counts from 1 below the headings, and row 2 of the finished products holds key 9.
    // The materials report has its own test above.
    struct Case {
        frmRaktar* report;
        forms::StockItemEditor* editor;
        int row;
        qint32 key;
    };
    const Case cases[] = {{&windows->raktarCs(), &windows->csomagolo(), 1, 7},
                          {&windows->raktarT(), &windows->kesztermekek(), 2, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report->config().formName.toStdString());
        withReport(*c.report, [&] {
            bool opened = false;
            test::onNextModal([&](QWidget* w) {
                opened = true;
                EXPECT_EQ(w, c.editor->window());
                // The list entry carries the record's key as item data, which shows that the right
                // item was selected and not just the right window opened.
                EXPECT_EQ(c.editor->list->itemData(c.editor->list->listIndex()), c.key);
                click(c.editor->cmdKilep);
            });
            doubleClickCell(c.report->fxgRaktarA, c.row, 1);
            EXPECT_TRUE(opened);
        });
    }
}

// Takes the route through the menu instead of withReport, so the handler here has to close each
// report itself.
TEST_F(RaktarTest, TheMainWindowsStockEntriesOpenTheReports) {
    forms::frmKeret& keret = windows->keret();
    keret.Show();
    (void)QTest::qWaitForWindowExposed(keret.window());
    struct Case {
        const char* entry;
        frmRaktar* report;
    };
    for (const Case& c :
         {Case{"mnuAlapRaktar", &windows->raktarA()}, Case{"mnuCsomRaktar", &windows->raktarCs()},
          Case{"mnuKeszRaktar", &windows->raktarT()}}) {
        SCOPED_TRACE(c.entry);
        bool opened = false;
        // Must be in place before trigger(), which does not return until the report is closed.
        test::onNextModal([&](QWidget* w) {
            opened = true;
            EXPECT_EQ(w, c.report->window());
            EXPECT_TRUE(w->isModal());
            click(c.report->cmdKilep);
        });
        // The action is found by its object name. findChild gives null when there is none, so that
        // is asserted before use.
        QAction* action = keret.mnuRaktar->findChild<QAction*>(c.entry);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(opened);
        EXPECT_FALSE(c.report->window());
    }
    // The main window was shown without blocking, so nothing else in the test closes it.
    keret.window()->closeWindow();
}

}  // namespace
