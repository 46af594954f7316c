/*
 * Drives the bill of materials window of a finished product and compares its grids, its message
 * boxes and the stored rows with each other. withBom opens the window for one product and runs a
 * test's steps while it is open; most database checks come after it has closed. One test takes the
 * whole way from the main window's stock menu, with each modal window handled inside the one that
 * opened it. The last part uses the demo data instead: it collects what the window shows for each
 * product and expects the same lines from the CSV and workbook exports of the zendor-db tool.
 */
#include <QMenu>
#include <QProcess>

#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKeret.h"
#include "tests/forms/BomFixture.h"
#include "tests/tools/Workbook.h"

using namespace zendor;

namespace {

class KOsszetevokTest : public test::BomTest {
  protected:
    // A reference into the base class's windows, which works because a base is constructed before
    // the members of the derived class.
    forms::frmKOsszetevok& bom = windows->kOsszetevok();
};

TEST_F(KOsszetevokTest, ShowsOnlyTheSelectedProductsComponentsInPlainForms) {
    // The argument is a position in the product list, not an id: position 0 is the product with
    // K_ID 1, and position 1 the one whose component rows carry K_ID 2.
    withBom(0, [&] {
        EXPECT_EQ(bom.window()->windowTitle(), "Alapanyag összetevők 1000 dobozra vonatkoztatva");
        EXPECT_EQ(bom.sstKOsszetevok->currentIndex(), 0);
        EXPECT_EQ(bom.sstKOsszetevok->tabText(1), "Felhasznált csomagoló anyagok");
        EXPECT_EQ(bom.fxgOsszetevokA->textMatrix(0, 0), "Azonosító");
        EXPECT_EQ(bom.fxgOsszetevokCs->textMatrix(0, 1), "Csomagoló");
        EXPECT_EQ(bom.fxgOsszetevokA->colWidthTwips(1), 2500);
        // Each row is its cells joined with '|', without the header: the component row's own id,
        // the name, then quantity and unit in one cell.
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"1|Zab|3 Kg", "2|Cukor|2.5 Kg"}));
        EXPECT_EQ(gridRows(bom.fxgOsszetevokCs), QStringList({"1|Doboz|12.5 Db"}));
    });
    EXPECT_EQ(products.K_ID, 1);
    // A component whose raw material is gone from the join keeps its row.
    withBom(1, [&] {
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"3|Árpa|7 Kg", "4|Méz|1 Kg"}));
        EXPECT_EQ(gridRows(bom.fxgOsszetevokCs), QStringList({"2|Címke|1000 Db"}));
    });
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(KOsszetevokTest, ProductWithoutComponentsShowsBothNoticesBeforeTheWindow) {
    bool shownWithNotices = false;
    withBom(2, [&] {
        // Read as the first step of the body, so a count of 2 here means both notices had been
        // shown before the window was handed to the test.
        shownWithNotices = messages().size() == 2;
        // Row 0 is the header and counts in rows(), so 1 means that no component is listed.
        EXPECT_EQ(bom.fxgOsszetevokA->rows(), 1);
        EXPECT_EQ(bom.fxgOsszetevokCs->rows(), 1);
        // Neither delete nor change takes the header for a component.
        click(bom.cmdTorolA);
        QTest::mouseDClick(bom.fxgOsszetevokA->viewport(), Qt::LeftButton);
    });
    EXPECT_TRUE(shownWithNotices);
    EXPECT_EQ(messages(), QStringList({"A termékhez még nem rendelt alapanyagokat!",
                                       "A termékhez még nem rendelt csomagoló anyagot!"}));
    EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(boxes.shown()[0].title, "");
    // The four component rows belong to other products; the delete click and the double click on
    // the bare header must leave them all.
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
}

TEST_F(KOsszetevokTest, DeleteRemovesTheSelectedRowAndTheLastLeavesTheHeader) {
    withBom(0, [&] {
        clickRow(bom.fxgOsszetevokA, 2);
        click(bom.cmdTorolA);
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"1|Zab|3 Kg"}));
        // The record set behind the grid has to shrink with it; recordCount() counts no header,
        // hence 1 where the grid has two rows.
        EXPECT_EQ(bom.rsKAlapanyagok()->recordCount(), 1);
        EXPECT_TRUE(messages().isEmpty());
        clickRow(bom.fxgOsszetevokA, 1);
        click(bom.cmdTorolA);
        EXPECT_EQ(bom.fxgOsszetevokA->rows(), 1);
        EXPECT_EQ(messages(), QStringList({"A termékhez még nem rendelt alapanyagokat!"}));
        // With only the header left, a further delete does nothing and does not repeat the notice,
        // so the message count stays at 1.
        click(bom.cmdTorolA);
        EXPECT_EQ(messages().size(), 1);

        bom.sstKOsszetevok->setCurrentIndex(1);
        clickRow(bom.fxgOsszetevokCs, 1);
        click(bom.cmdTorolCs);
        EXPECT_EQ(bom.fxgOsszetevokCs->rows(), 1);
    });
    // Only the second product's rows are left, shown as KA_ID, K_ID, A_ID and quantity: deleting
    // one product's components must not touch another's.
    EXPECT_EQ(rows("select * from KésztermékAlapanyag"), QStringList({"3|2|3|7", "4|2|4|1"}));
    EXPECT_EQ(rows("select * from KésztermékCsomagoló"), QStringList({"2|2|2|1000"}));
}

TEST_F(KOsszetevokTest, RefusedDeleteIsShownAndGridRecordSetAndFileAgree) {
    // Makes the database refuse deletes on this table with the given text, so the window meets an
    // error in the middle of its delete.
    refuse("vedett", "delete", "KésztermékAlapanyag", "védett sor");
    withBom(0, [&] {
        clickRow(bom.fxgOsszetevokA, 1);
        click(bom.cmdTorolA);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Only the start of the message is compared, the error number with its spacing; the whole
        // text is printed when the check fails.
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"1|Zab|3 Kg", "2|Cukor|2.5 Kg"}));
        EXPECT_EQ(bom.rsKAlapanyagok()->recordCount(), 2);
        // The window must stay usable after the error, so that the user can still leave it.
        EXPECT_TRUE(bom.cmdKilep->isEnabled());
    });
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
}

TEST_F(KOsszetevokTest, DoubleClickChangesTheChosenRowsQuantity) {
    auto& dialog = windows->addKAlapanyag();
    withBom(0, [&] {
        // The double click does not return until the dialog is closed, so the checks on the dialog
        // run in the second function, while it is open.
        inModal([&] { doubleClickRow(bom.fxgOsszetevokA, 2); },
                [&](QWidget* w) {
                    EXPECT_EQ(w->objectName(), "frmAddKAlapanyag");
                    EXPECT_FALSE(dialog.RunMode);
                    EXPECT_EQ(dialog.Alap_ID, 2);
                    EXPECT_EQ(dialog.KAlap_ID, 2);
                    EXPECT_EQ(dialog.Mennyiseg, 2.5);
                    EXPECT_EQ(dialog.cmbAlapanyagok->text(), "Cukor");
                    EXPECT_FALSE(dialog.cmbAlapanyagok->isEnabled());
                    // The box took the focus and shows the two-decimal form.
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "2.50");
                    // Three decimals on purpose: the quantity is kept with two, and the half goes
                    // up, so 4.125 becomes 4.13 both in the grid and in the table.
                    selectAndType(dialog.mebMennyiseg, "4.125");
                    click(dialog.cmdOK);
                    EXPECT_FALSE(w->isVisible());
                });
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"1|Zab|3 Kg", "2|Cukor|4.13 Kg"}));

        // The packaging grid is on the second tab, which has to be in front before its row can be
        // double clicked.
        bom.sstKOsszetevok->setCurrentIndex(1);
        auto& packaging = windows->addKCsomagolo();
        inModal([&] { doubleClickRow(bom.fxgOsszetevokCs, 1); },
                [&](QWidget*) {
                    EXPECT_EQ(packaging.Cs_ID, 1);
                    EXPECT_EQ(packaging.KCs_ID, 1);
                    EXPECT_EQ(packaging.mebMennyiseg->value(), "12.5");
                    // Cancelled without a change, so the stored 12.5 is still expected after the
                    // window has closed.
                    click(packaging.cmdMegsem);
                });
    });
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where KA_ID = 2"),
              QStringList({"2|1|2|4.13"}));
    EXPECT_EQ(rows("select * from KésztermékCsomagoló where KCS_ID = 1"),
              QStringList({"1|1|1|12.5"}));
}

// The typical request: from the main window to a new component in the file.
TEST_F(KOsszetevokTest, MainWindowToANewComponentEndToEnd) {
    forms::frmKeret& keret = windows->keret();
    // Replaces the shutdown step, so that closing the main window at the end of the test runs
    // nothing more.
    keret.onShutdown = [] {};
    keret.Show();
    (void)QTest::qWaitForWindowExposed(keret.window());
    auto& dialog = windows->addKAlapanyag();
    inModal(
        [&] {
            click(keret.cmdRaktar);
            // The menu entry is found by its object name, and trigger() returns only once the
            // editor it opened has been closed.
            keret.mnuRaktar->findChild<QAction*>("mnuKesztermek")->trigger();
        },
        [&](QWidget* editor) {
            EXPECT_EQ(editor->objectName(), "frmKesztermekek");
            // No product is picked first: the editor opens on the first one, whose Zab and Cukor
            // are expected in the grid below.
            inModal(products.cmdOsszetevok, [&](QWidget*) {
                inModal(bom.cmdHozzaadA, [&](QWidget*) {
                    EXPECT_TRUE(dialog.RunMode);
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "0");
                    EXPECT_FALSE(dialog.cmdOK->isEnabled());
                    // 1 is a position in the combo box, not an id: it selects Bors, whose A_ID is
                    // 5 in the stored row checked at the end.
                    pick(dialog.cmbAlapanyagok, 1);
                    EXPECT_EQ(dialog.cmbAlapanyagok->text(), "Bors");
                    EXPECT_EQ(dialog.lblEgyseg->text(), "kg");
                    selectAndType(dialog.mebMennyiseg, "4.75");
                    click(dialog.cmdOK);
                });
                EXPECT_EQ(gridRows(bom.fxgOsszetevokA),
                          QStringList({"1|Zab|3 Kg", "2|Cukor|2.5 Kg", "5|Bors|4.75 Kg"}));
                click(bom.cmdKilep);
            });
            click(products.cmdKilep);
        });
    keret.window()->closeWindow();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where A_ID = 5"),
              QStringList({"5|1|5|4.75"}));
    // The new row took the number after the four existing ones, and Seq must record it as the last
    // one given out.
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'KésztermékAlapanyag'").toInt(), 5);
}

// The demo's bills of materials, whose items are kept in kg, l, db, m and
// tekercs.
class DemoBomTest : public test::FormsTest {
  protected:
    DemoBomTest() : FormsTest({}, true) {}
    forms::frmKesztermekek& products = windows->kesztermekek();
    forms::frmKOsszetevok& bom = windows->kOsszetevok();

    // Runs the command line tool to its end, 30 seconds at most, and returns its standard output.
    // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value;
    // on a bad exit code the tool's error output is printed.
    QByteArray zendorDb(const QStringList& args) {
        QProcess tool;
        tool.start(ZENDOR_DB_PATH, args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    }
};

// The fields of one CSV record of zendor-db (';' between them, '"' quoting).
QStringList csvFields(const QString& line) {
    // Starts with one empty field, so that last() is valid from the first character on; an empty
    // line gives one empty field.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled '"' stands for one character and has to be tested before the
        // branch that ends the quoting. For example, 1;"a;b";"c""d" gives the fields 1, a;b and
        // c"d.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.last() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// The CSV and the workbook of `export osszetevok` give each quantity the
// unit the bill of materials window shows with it (and its printout, which
// prints the window's cells).
TEST_F(DemoBomTest, TheExportsShowEachQuantityWithTheWindowsUnit) {
    // "K_ID|kind|item|name|quantity unit", as the window shows them.
    QStringList shown;
    withEditor(products, [&] {
        for (int i = 0; i < products.list->listCount(); ++i) {
            clickEntry(products.list, i);
            // Set by the handler, so a click that opens no window fails the test instead of just
            // adding no lines.
            bool opened = false;
            // Registered before the click, because the click does not return while the modal
            // window is open.
            test::onNextModal([&](QWidget* window) {
                opened = true;
                const QString product = QString::number(products.K_ID);
                for (const auto& [kind, grid] :
                     {std::pair{QString("Alapanyag"), bom.fxgOsszetevokA},
                      std::pair{QString("Csomagoló"), bom.fxgOsszetevokCs}}) {
                    for (int r = 1; r < grid->rows(); ++r) {
                        shown << QStringList{product, kind, grid->textMatrix(r, 0),
                                             grid->textMatrix(r, 1), grid->textMatrix(r, 2)}
                                     .join('|');
                    }
                }
                static_cast<ui::Window*>(window)->closeWindow();
            });
            click(products.cmdOsszetevok);
            EXPECT_TRUE(opened);
        }
    });
    shown.sort();
    // Keeps the comparisons below from passing on empty lists, and stops the test early when the
    // demo data has changed.
    ASSERT_EQ(shown.size(), 70);

    QStringList csv;
    const QStringList lines =
        QString::fromUtf8(zendorDb({"export", path, "osszetevok", "--decimal-point"}))
            .split("\r\n", Qt::SkipEmptyParts)
            .mid(1);
    for (const QString& line : lines) {
        const QStringList f = csvFields(line);
        ASSERT_EQ(f.size(), 7) << line.toStdString();
        // Field 1 is left out because the lines taken from the window have no counterpart for it;
        // quantity and unit are joined by a space, as in the grid's cell.
        csv << QStringList{f[0], f[2], f[3], f[4], f[5] + ' ' + f[6]}.join('|');
    }
    csv.sort();
    // Both lists are sorted and compared as text, so the order of the rows does not matter, but a
    // missing, doubled or differently written quantity does.
    EXPECT_EQ(csv, shown);

    const QString out = dir.file("osszetevok.xlsx");
    zendorDb({"export", path, "osszetevok", "--out", out});
    const test::WorkbookSheet sheet = test::readWorkbook(out).value(0);
    QStringList workbook;
    // Row 1 is skipped like the CSV's first line, and the first row without a cell in column A
    // ends the table.
    for (int r = 2; sheet.cells.contains("A" + QString::number(r)); ++r) {
        QStringList fields;
        // The same fields as from the CSV, with column B left out for its field 1; after the gap
        // the indexes in `fields` run from 0 to 5.
        for (const char* column : {"A", "C", "D", "E", "F", "G"}) {
            fields << sheet.cells.value(column + QString::number(r)).value;
        }
        workbook << QStringList{fields[0], fields[1], fields[2], fields[3],
                                fields[4] + ' ' + fields[5]}
                        .join('|');
    }
    workbook.sort();
    EXPECT_EQ(workbook, shown);
}

}  // namespace
