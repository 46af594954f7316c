// The grid: header and alignment from the format string, rows with the
// header counted, the current cell under mouse and keys, cell colours, column
// widths, and the model checked by Qt's model tester.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/Grid.h"

namespace zendor::ui {
namespace {

using test::HostWindow;

// Drives the grid through its own row numbers, where 0 is the header and data starts at 1, and
// compares the result with the Qt model beneath it, where the first data row is 0. The fixture
// makes a grid of three columns from this format string, and its fill() and cell() do the
// conversion between the two numberings. The tests follow the current cell through clicks, keys,
// code, shrinking and refilling, since colouring and the double-click handler depend on it. The
// last two run long series of changes through the model.
const QString kFormat = QStringLiteral(">Azonosító|<Alapanyag|>Mennyiség");

class GridTest : public testing::Test {
  protected:
    void SetUp() override {
        grid = new Grid(host.get(), QStringLiteral("fxgOsszetevokA"), kFormat);
        grid->setGeometry(10, 10, 400, 300);
    }
    // One row more than the data, because the header is counted. Each cell gets its own
    // coordinates as text, so row 2, column 1 holds "2,1" and a shifted cell shows at once.
    void fill(int dataRows) {
        grid->setRows(dataRows + 1);
        for (int r = 1; r <= dataRows; ++r) {
            for (int c = 0; c < grid->cols(); ++c) {
                grid->setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
            }
        }
    }
    // Takes a grid row of 1 or more; the model has no header row, hence the minus one. The point
    // is in viewport coordinates, so clicks have to be sent to the viewport.
    QPoint cell(int row, int col) const {
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    }

    HostWindow host;
    Grid* grid = nullptr;
};

TEST_F(GridTest, FormatStringGivesHeadersAndAlignment) {
    EXPECT_EQ(grid->cols(), 3);
    // A new grid has the header and one empty data row.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("Azonosító"));
    EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("Alapanyag"));
    EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral("Mennyiség"));
    QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Alapanyag"));
    const Qt::Alignment expected[] = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight};
    for (int c = 0; c < 3; ++c) {
        const auto header =
            Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        const auto data = Qt::Alignment(model->index(0, c).data(Qt::TextAlignmentRole).toInt());
        // The mask removes the vertical part of the alignment, which is not tested here. In the
        // format string ">" means right and "<" left, for heading and cells alike.
        EXPECT_EQ(header & Qt::AlignHorizontal_Mask, expected[c]) << c;
        EXPECT_EQ(data & Qt::AlignHorizontal_Mask, expected[c]) << c;
    }
    // The header row is the view's header; no row numbers at the side.
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(model->rowCount(), 1);

    // Without a mark in front, a column is aligned left.
    Grid plain(nullptr, QStringLiteral("fxgRaktarA"), QStringLiteral("Név|<VTSZ"));
    EXPECT_EQ(plain.textMatrix(0, 0), QStringLiteral("Név"));
    EXPECT_EQ(plain.gridModel()->alignment(0), Qt::AlignLeft);
}

TEST_F(GridTest, RowCountIncludesTheHeaderAndKeepsCellsThatFit) {
    fill(4);
    EXPECT_EQ(grid->rows(), 5);
    // Rows 1 and 2 stay, rows 3 and 4 go. Reading a row that is gone gives an empty text, not an
    // error.
    grid->setRows(3);
    EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("2,1"));
    EXPECT_EQ(grid->textMatrix(3, 1), QString());
    // Growing again adds empty rows and does not bring the dropped ones back.
    grid->setRows(6);
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("1,0"));
    EXPECT_EQ(grid->textMatrix(5, 2), QString());
    grid->setRows(1);
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("Azonosító"));
    // The header cannot be removed, so 0 is taken as 1.
    grid->setRows(0);
    EXPECT_EQ(grid->rows(), 1);

    // Row 0 addresses the header; cells outside the grid are not written.
    grid->setTextMatrix(0, 2, QStringLiteral("Mennyiség (Kg)"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Mennyiség (Kg)"));
    // With only the header left, data row 1 does not exist, and column 3 is one past the last;
    // both writes are dropped.
    grid->setTextMatrix(1, 0, QStringLiteral("x"));
    grid->setTextMatrix(0, 3, QStringLiteral("x"));
    EXPECT_EQ(grid->textMatrix(1, 0), QString());
    EXPECT_EQ(grid->textMatrix(0, 3), QString());
}

TEST_F(GridTest, CurrentCellFollowsMouseKeysAndCode) {
    fill(5);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 0);
    ASSERT_TRUE(host.showActive());
    test::mouseClick(grid->viewport(), cell(3, 2));
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->row(), 4);
    grid->setRow(2);
    grid->setCol(1);
    // Grid row 2 is model row 1.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    EXPECT_EQ(grid->row(), 2);
    // Rows out of the grid are not taken; a shrinking grid moves the row in.
    grid->setRow(9);
    EXPECT_EQ(grid->row(), 2);
    grid->setRow(5);
    grid->setRows(3);
    // After shrinking, the last row is 2, and the current row may not point beyond it. With the
    // header alone it becomes 0.
    EXPECT_LE(grid->row(), 2);
    grid->setRows(1);
    EXPECT_EQ(grid->row(), 0);
}

TEST_F(GridTest, CellColourIsTheCurrentCellsOnly) {
    fill(3);
    grid->setRow(2);
    grid->setCol(1);
    // The colour goes to the cell that is current at the time of the call. Moving to column 2
    // afterwards must leave column 1 red, so (2,1) and (2,2) are red in the end.
    grid->setCellForeColor(QColor(255, 0, 0));
    grid->setCol(2);
    grid->setCellForeColor(QColor(255, 0, 0));
    GridModel* model = grid->gridModel();
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const bool red = r == 2 && c >= 1;
            // An invalid QColor stands for "no colour of its own".
            EXPECT_EQ(model->foreColor(r, c), red ? QColor(255, 0, 0) : QColor()) << r << c;
        }
    }
    // The view's delegate draws the text in that colour.
    struct Probe : QStyledItemDelegate {
        // initStyleOption is protected, and a derived delegate can reach it. It moves the model's
        // foreground colour into the palette, so this checks the path by which a cell is painted,
        // not just the stored value.
        QColor textColour(const QModelIndex& index) {
            QStyleOptionViewItem option;
            initStyleOption(&option, index);
            return option.palette.color(QPalette::Text);
        }
    } probe;
    EXPECT_EQ(probe.textColour(grid->model()->index(1, 1)), QColor(255, 0, 0));
    EXPECT_NE(probe.textColour(grid->model()->index(1, 0)), QColor(255, 0, 0));
}

// A report fills its grid from fetched rows in one pass and colours cells by
// their coordinates; the current cell stays and no row is left highlighted.
TEST_F(GridTest, FillIsOneResetAndColouringByCoordinatesKeepsTheCurrentCell) {
    fill(5);
    ASSERT_TRUE(host.showActive());
    test::mouseClick(grid->viewport(), cell(3, 1));
    ASSERT_TRUE(grid->selectionModel()->hasSelection());
    // Set only to show later that the refill clears it.
    grid->setCellForeColor(2, 2, Qt::red);

    // The spies start after the preparation and so count only what the refill sends. One reset
    // instead of a signal per cell or row keeps the view from updating for each of them.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(grid->model(), &QAbstractItemModel::rowsInserted);
    // A full row, a short one, one with a value too many and an empty one. The surplus "x" has no
    // column and is dropped.
    grid->fill({{"17", "Akácméz", "3 Kg"}, {"5", "Kristálycukor"}, {"9", "Zab", "1 Kg", "x"}, {}});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(grid->rows(), 5);
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("Akácméz"));
    EXPECT_EQ(grid->textMatrix(2, 2), QString());  // a short row leaves its cells empty
    EXPECT_EQ(grid->textMatrix(3, 2), QStringLiteral("1 Kg"));
    EXPECT_EQ(grid->textMatrix(4, 0), QString());
    EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("Alapanyag"));
    EXPECT_EQ(grid->gridModel()->foreColor(2, 2), QColor());  // colours of the old rows go
    // A model reset makes a Qt view forget its current cell, so the grid has to set it again, and
    // without selecting anything. Row 3 still exists among the four new rows and is kept.
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    EXPECT_FALSE(grid->selectionModel()->hasSelection());

    grid->setCellForeColor(3, 1, QColor(255, 0, 0));
    grid->setCellForeColor(1, 2, QColor(255, 0, 0));
    EXPECT_EQ(grid->gridModel()->foreColor(3, 1), QColor(255, 0, 0));
    EXPECT_EQ(grid->gridModel()->foreColor(1, 2), QColor(255, 0, 0));
    EXPECT_EQ(grid->gridModel()->foreColor(1, 1), QColor());
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    // The keys go on from the current cell.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->row(), 4);

    // The current row was 4 and moves to the only data row; with no data at all it falls back to
    // the header, 0.
    grid->fill({{"1"}});
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->row(), 1);
    grid->fill({});
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_EQ(grid->row(), 0);
}

TEST_F(GridTest, ColumnWidthsInTwips) {
    const int widths[] = {1000, 2500, 1000};
    for (int c = 0; c < 3; ++c) {
        grid->setColWidthTwips(c, widths[c]);
    }
    // 1000 / 15 is 66.7 and becomes 67 pixels, 2500 / 15 is 166.7 and becomes 167.
    EXPECT_EQ(grid->columnWidth(0), 67);
    EXPECT_EQ(grid->columnWidth(1), 167);
    // The width is returned as it was set. Calculated back from the pixels it would be 167 * 15 =
    // 2505.
    EXPECT_EQ(grid->colWidthTwips(1), 2500);
    // A width changed in pixels, as by dragging the header, replaces the one set in twips: 100 *
    // 15 = 1500.
    grid->setColumnWidth(2, 100);
    EXPECT_EQ(grid->colWidthTwips(2), 1500);
}

TEST_F(GridTest, DoubleClickOnACellAfterItsRowBecameCurrent) {
    fill(3);
    int doubleClicks = 0;
    int rowSeen = -1;
    // The row is read inside the handler, because a window's handler relies on the clicked row
    // being current already when the signal arrives.
    QObject::connect(grid, &Grid::dblClick, grid, [&] {
        ++doubleClicks;
        rowSeen = grid->row();
    });
    ASSERT_TRUE(host.showActive());
    test::mouseDoubleClick(grid->viewport(), cell(3, 0));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(rowSeen, 3);
    const QPoint belowRows(20, grid->viewport()->height() - 5);
    // Makes sure that the point really is below the last row; otherwise the next check would test
    // nothing.
    ASSERT_FALSE(grid->indexAt(belowRows).isValid());
    test::mouseDoubleClick(grid->viewport(), belowRows);
    EXPECT_EQ(doubleClicks, 1);
}

// Ctrl+C copies the header and the selected rows, or every row when none is
// selected, as tab-separated lines a spreadsheet takes.
TEST_F(GridTest, CtrlCCopiesTheSelectedRowsOrAllWithTheHeadings) {
    grid->fill({{"1", "Liszt", "2.5"}, {"2", "Cukor\tfinom", "3"}, {"3", "Só", "0.25"}});
    ASSERT_TRUE(host.showActive());
    // The key press is handled by the grid only while it has the focus. Nothing is selected yet,
    // so every row is copied.
    grid->setFocus();
    const QString header = QStringLiteral("Azonosító\tAlapanyag\tMennyiség\n");
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // The tab inside "Cukor\tfinom" becomes a space, as it would otherwise split the cell into two
    // columns.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              header + "1\tLiszt\t2.5\n2\tCukor finom\t3\n3\tSó\t0.25\n");

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(3, 1));
    // Row 3 is clicked first and row 1 added with Ctrl, yet the copy lists them in the grid's
    // order. One clicked cell is enough for its whole row to be taken.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1, 0));
    EXPECT_EQ(grid->row(), 1);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), header + "1\tLiszt\t2.5\n3\tSó\t0.25\n");
}

TEST_F(GridTest, ModelPassesTheModelTester) {
    // The changes run while Qt's tester watches the model's signals: growing, shrinking, a new
    // heading, colouring and refilling, also with no rows. The new format string has two columns
    // instead of three while rows are present.
    const auto failures = test::modelTesterFailures(grid->gridModel(), [&] {
        fill(20);
        grid->setRow(4);
        grid->setCellForeColor(Qt::red);
        grid->setRows(8);
        grid->setRows(30);
        grid->setTextMatrix(0, 1, QStringLiteral("Csomagoló"));
        grid->gridModel()->setFormatString(QStringLiteral(">Azonosító|<Csomagoló"));
        grid->setRows(1);
        grid->setRows(3);
        grid->fill({{"1", "Doboz"}, {"2", "Fólia", "12.5 Db"}});
        grid->setCellForeColor(2, 1, Qt::red);
        grid->fill({});
        grid->fill({{"3"}});
    });
    // The first failure is read only when the check fails, so an empty list does no harm here.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(GridTest, FiftyThousandRowsOfSevenColumns) {
    Grid report(
        host.get(), QStringLiteral("fxgRaktarA"),
        QStringLiteral(">Azonosító|<Alapanyag|<VTSZ|>Készlet|<Egység|>Min. készlet|<Egység"));
    report.setGeometry(10, 10, 500, 300);
    ASSERT_TRUE(host.showActive());
    // All rows are made at once and then filled cell by cell while the window is shown, 350000
    // writes in all. The test sets no time limit; a slow setter shows in its running time.
    report.setRows(50001);
    for (int r = 1; r <= 50000; ++r) {
        for (int c = 0; c < 7; ++c) {
            report.setTextMatrix(r, c, QString::number(r * 10 + c));
        }
    }
    // The last cell holds 50000 * 10 + 6 = 500006.
    EXPECT_EQ(report.textMatrix(50000, 6), QStringLiteral("500006"));
    EXPECT_EQ(report.model()->rowCount(), 50000);
}

}  // namespace
}  // namespace zendor::ui
