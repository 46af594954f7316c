/*
 * Seeds the tables behind the product bills of materials, then drives the modal windows that show
 * them. The constructor writes the rows, and withBom nests the editor, the chosen entry and the
 * window behind its button before running a test's body. Inside that body the grid helpers read
 * and click rows by grid number, which starts at 1 because row 0 is skipped.
 */
#pragma once

#include <QTest>

#include "forms/frmKesztermekek.h"
#include "tests/forms/FormsFixture.h"
#include "ui/Grid.h"

namespace zendor::test {

// Two products with their bills of materials; raw material 4 has a unit the
// units table lacks, so it drops out of every join with the units.
class BomTest : public FormsTest {
  protected:
    // Initialised before the constructor body, so the form is fetched before the rows below exist.
    forms::frmKesztermekek& products = windows->kesztermekek();

    BomTest() {
        db.exec(
            "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) values "
            "(1, 'Zab', '', 1, 0, 0, '1104', 0.12, null),"
            "(2, 'Cukor', '', 1, 0, 0, '1701', 0.12, null),"
            "(3, 'Árpa', '', 1, 0, 0, '1003', 0.12, null),"
            "(4, 'Méz', '', 9, 0, 0, '0409', 0.12, null),"
            "(5, 'Bors', '', 1, 0, 0, '0904', 0.25, null)");
        db.exec(
            "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) values "
            "(1, 'Doboz', null, 2, 1, 2, 0, 0),"
            "(2, 'Címke', null, 2, 1, 2, 0, 0),"
            "(3, 'Fólia', null, 2, 1, 2, 0, 0)");
        db.exec(
            "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) values "
            "(1, 'Keksz', '', 2, 0, '1905', 0.25, null, 489, 469, 449.5, 0, 0),"
            "(2, 'Szelet', '', 2, 0, '1905', 0.12, null, 0, 0, 0, 0, 0),"
            "(3, 'Üres', '', 2, 0, '1905', 0.12, null, 0, 0, 0, 0, 0)");
        // No column list, so the values follow the table's own column order. Material 5 and
        // product 3 appear in no row, which leaves product 3 with an empty bill.
        db.exec(
            "insert into KésztermékAlapanyag values (1, 1, 1, 3), (2, 1, 2, 2.5), (3, 2, 3, 7), "
            "(4, 2, 4, 1)");
        db.exec("insert into KésztermékCsomagoló values (1, 1, 1, 12.5), (2, 2, 2, 1000)");
        // The rows above carry explicit ids, so the counters are set by hand; 5 covers the highest
        // ids inserted, which are 5, 3 and 3.
        for (const char* table : {"Alapanyag", "Csomagoló", "Késztermék"}) {
            db.exec("update Seq set LAST_ID = 5 where \"table\" = ?", {QString(table)});
        }
        db.exec("update Seq set LAST_ID = 4 where \"table\" = 'KésztermékAlapanyag'");
        db.exec("update Seq set LAST_ID = 2 where \"table\" = 'KésztermékCsomagoló'");
    }

    // Runs open, which opens a modal window, and body on that window; the
    // window is closed afterwards if body left it open.
    static void inModal(const std::function<void()>& open,
                        const std::function<void(QWidget*)>& body) {
        bool ran = false;
        // Registered before open() runs, since a modal window blocks there until it closes. The
        // handler holds ran and body by reference, so it must run before this function returns.
        onNextModal([&](QWidget* window) {
            ran = true;
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            body(window);
            if (window->isVisible()) {
                // The cast is unchecked: the modal must be a ui::Window.
                static_cast<ui::Window*>(window)->closeWindow();
            }
        });
        open();
        // Without this, a test whose window never opened would skip its body and still pass.
        EXPECT_TRUE(ran) << "no window opened";
    }
    static void inModal(QWidget* button, const std::function<void(QWidget*)>& body) {
        inModal([button] { click(button); }, body);
    }

    // The finished-product editor on its entry `product`, then "Összetevők...".
    void withBom(int product, const std::function<void()>& body) {
        withEditor(products, [&] {
            clickEntry(products.list, product);
            inModal(products.cmdOsszetevok, [&](QWidget*) { body(); });
        });
    }

    static QStringList gridRows(ui::Grid* grid) {
        QStringList rows;
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c) {
                cells << grid->textMatrix(r, c);
            }
            rows << cells.join('|');
        }
        return rows;
    }
    static QPoint cellCenter(ui::Grid* grid, int row) {
        // Grid row 1 is model row 0. The point is in viewport coordinates, so clicks go to
        // grid->viewport().
        return grid->visualRect(grid->gridModel()->index(row - 1, 1)).center();
    }
    static void clickRow(ui::Grid* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, row));
    }
    static void doubleClickRow(ui::Grid* grid, int row) {
        clickRow(grid, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, row));
    }
};

}  // namespace zendor::test
