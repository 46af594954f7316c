// Tables beyond 32,767 rows: keys and positions past 16 bits in every window
// that lists a table.

#include <QSet>
#include <QTest>

#include "forms/base/PartnerEditor.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "forms/frmRaktar.h"
#include "tests/forms/FormsFixture.h"

using namespace zendor;

namespace {

// Above 32,767 but below 65,536: cut to a signed 16-bit number, 40000 would become -25536, so a
// narrowed key or position shows up as a wrong value.
constexpr int kRows = 40000;

// One editor and its table; a stock-item editor opens on the row its
// DefaultID names, a partner editor on its first entry.
struct EditorCase {
    QString table;
    QString key;
    QString nameColumn;
    // A plain function pointer, which the captureless lambdas in the case table convert to; the
    // window is looked up only when its case runs.
    forms::MasterEditor& (*editor)(forms::ProgramWindows&);
    ui::TextBox* (*nameBox)(forms::MasterEditor&);
    // True only for editors derived from StockItemEditor, because the test then casts to that type
    // to set DefaultID.
    bool preselects = true;
};

// The cast is unchecked, so a case must pair nameOf<Editor> with a function that returns that same
// Editor.
template <class Editor>
ui::TextBox* nameOf(forms::MasterEditor& editor) {
    return static_cast<Editor&>(editor).txtNEV;
}

// Both partner editors take their name box from PartnerEditor, so one function serves the two.
ui::TextBox* partnerNameOf(forms::MasterEditor& editor) {
    return static_cast<forms::PartnerEditor&>(editor).txtB_NEV;
}

// Fills the five tables by SQL, each with the keys 1 to kRows, before a test opens any editor or
// report.
class ScaleTest : public test::FormsTest {
  protected:
    ScaleTest() {
        // A common prefix for the inserts: n counts from 1 and stops at kRows, giving one row per
        // number.
        const QString numbers = QString(
                                    "with recursive n(i) as (select 1 union all select i + 1 "
                                    "from n where i < %1) ")
                                    .arg(kRows);
        // Names in an order of their own, not the keys'.
        const QString name = "'Tétel ' || ((i * 7919) % 100003)";
        db.exec(numbers +
                "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
                "AFA_KAT, MEMO) select i, " +
                name + ", '', 1, 0, 5, '1701', 0.25, null from n");
        db.exec(numbers +
                "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
                "KESZLET, MIN_KESZLET) select i, " +
                name + ", null, 1, 12, 2, 0, 5 from n");
        db.exec(numbers +
                "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, "
                "MEMO, AR, AR2, AR3, AR4, AR5) select i, " +
                name + ", '', 1, 0, '2106', 0.25, null, 1, 2, 3, 4, 5 from n");
        for (const char* partners : {"Beszállítók", "Megrendelők"}) {
            // No column list here, so the twelve values must stand in the order of the table's
            // columns, which both partner tables share.
            db.exec(numbers + "insert into " + partners + " select i, " + name +
                    ", '6724', 'Szeged, Fő utca 1.', '6728', 'Szeged, Ipar utca 2.', "
                    "'2458913706', 'OTP Bank', '117350052051234500000000', '+36 62 555 0140', "
                    "'', 'Kovács Anna' from n");
        }
        // The inserts bypass the program's key counter, so it is moved to the last key used.
        db.exec(QString("update Seq set LAST_ID = %1 where \"table\" in ('Alapanyag', "
                        "'Csomagoló', 'Késztermék', 'Beszállítók', 'Megrendelők')")
                    .arg(kRows));
    }
};

// Each editor opens on its first entry or on the row past 32,767 that
// DefaultID names, lists every row, selects the last entry, saves an edit of
// it and deletes it.
TEST_F(ScaleTest, EveryEditorListsSelectsEditsAndDeletesPast32767Rows) {
    const EditorCase cases[] = {
        {"Alapanyag", "A_ID", "NEV",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.alapanyagok(); },
         nameOf<forms::frmAlapanyagok>},
        {"Csomagoló", "CS_ID", "DESCRIPTION",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.csomagolo(); },
         nameOf<forms::frmCsomagolo>},
        {"Késztermék", "K_ID", "NEV",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.kesztermekek(); },
         nameOf<forms::frmKesztermekek>},
        {"Beszállítók", "B_ID", "B_NEV",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.beszallitok(); },
         partnerNameOf, false},
        {"Megrendelők", "M_ID", "B_NEV",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.megrendelok(); },
         partnerNameOf, false},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const QString nameOfKey =
            QString("select %1 from %2 where %3 = ").arg(c.nameColumn, c.table, c.key);
        // The inserted keys start at 1; a supplier row with key 0 is not one of them and must not
        // enter the final count.
        const QString othersWhere = c.table == "Beszállítók" ? " where B_ID <> 0" : "";
        forms::MasterEditor& ed = c.editor(*windows);
        if (c.preselects) {
            // 39999 is past 16 bits yet not the highest key, and it must be set before the editor
            // opens, which is when it is used.
            static_cast<forms::StockItemEditor&>(ed).DefaultID = kRows - 1;
        }
        // Declared outside the lambda because the checks after the editor has closed need it too.
        qint32 key = 0;
        withEditor(ed, [&] {
            ui::TextBox* name = c.nameBox(ed);
            ASSERT_EQ(ed.list->listCount(), kRows);
            const qint32 first = c.preselects ? kRows - 1 : ed.list->itemData(0);
            EXPECT_EQ(ed.list->itemData(ed.list->listIndex()), first);
            EXPECT_EQ(name->text(), scalar(nameOfKey + QString::number(first)).toString());

            ed.list->setFocus();
            QTest::keyClick(ed.list, Qt::Key_End);
            const int last = kRows - 1;
            ASSERT_EQ(ed.list->listIndex(), last);
            // The names decide which row comes last, so its key has to be read from the list.
            key = ed.list->itemData(last);
            EXPECT_EQ(name->text(), ed.list->itemText(last));
            EXPECT_EQ(name->text(), scalar(nameOfKey + QString::number(key)).toString());

            doubleClickEntry(ed.list, last);
            selectAndType(name, "Átnevezett");
            click(ed.cmdOK);
            // Looked up by key, since the new name may belong at another place in the list.
            EXPECT_EQ(scalar(nameOfKey + QString::number(key)).toString(), "Átnevezett");

            if (ed.config().asksBeforeDelete) {
                // Queued before the key press, as the question comes up inside pressDelete; an
                // editor that does not ask gets no answer queued.
                boxes.answer(ui::MsgAnswer::Yes);
            }
            pressDelete(ed.list);
            ASSERT_EQ(ed.list->listCount(), kRows - 1);
            // The refill selects DefaultID's entry again, and shows its row.
            const int selected = ed.list->listIndex();
            ASSERT_GE(selected, 0);
            if (c.preselects) {
                // If the deleted row was DefaultID's own, 39999, the selection falls back to the
                // first entry; otherwise it is on 39999 again.
                EXPECT_EQ(ed.list->itemData(selected),
                          key == kRows - 1 ? ed.list->itemData(0) : kRows - 1);
            } else {
                EXPECT_EQ(selected, 0);
            }
            EXPECT_EQ(name->text(), ed.list->itemText(selected));
            for (int i = 0; i < ed.list->listCount(); ++i) {
                ASSERT_NE(ed.list->itemData(i), key);
            }
        });
        EXPECT_EQ(messages(), ed.config().asksBeforeDelete ? QStringList{ed.config().deleteQuestion}
                                                           : QStringList{});
        EXPECT_EQ(
            scalar(QString("select count(*) from %1 where %2 = %3").arg(c.table, c.key).arg(key))
                .toInt(),
            0);
        // Exactly one row fewer: 39999 are left, so the delete touched no other key.
        EXPECT_EQ(scalar("select count(*) from " + c.table + othersWhere).toInt(), kRows - 1);
        // messages() is compared as a whole list, so one case's question must not remain for the
        // next.
        boxes.clear();
    }
}

// Each stock report lists every row; a double click on the last one opens
// its editor with that row's item selected.
TEST_F(ScaleTest, EveryReportListsAndOpensItsItemsPast32767Rows) {
    struct Case {
        forms::frmRaktar& report;
        forms::StockItemEditor& editor;
    };
    const Case cases[] = {{windows->raktarA(), windows->alapanyagok()},
                          {windows->raktarCs(), windows->csomagolo()},
                          {windows->raktarT(), windows->kesztermekek()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.config().formName.toStdString());
        // The checks run only inside the modal callback; without this flag a report that never
        // opened would pass unnoticed.
        bool shown = false;
        test::onNextModal([&](QWidget* window) {
            shown = true;
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            ui::Grid* grid = c.report.fxgRaktarA;
            // Row 0 is the header, so the data are in rows 1 to 40000.
            ASSERT_EQ(grid->rows(), kRows + 1);
            // A set, so that two rows showing the same key make it smaller than kRows.
            QSet<int> keys;
            for (int r = 1; r < grid->rows(); ++r) {
                keys.insert(grid->textMatrix(r, 0).toInt());
            }
            EXPECT_EQ(keys.size(), kRows);
            EXPECT_TRUE(keys.contains(kRows));

            const int last = kRows;
            const qint32 key = grid->textMatrix(last, 0).toInt();
            // The model does not count the header: grid row 40000 is model row 39999.
            const QModelIndex cell = grid->model()->index(last - 1, 1);
            // The cell must be scrolled into view first, or its rectangle lies outside the
            // viewport and the clicks miss it.
            grid->scrollTo(cell);
            const QRect r = grid->visualRect(cell);
            bool opened = false;
            // Registered before the double click, which does not return until the editor it opens
            // is closed.
            test::onNextModal([&](QWidget* w) {
                opened = true;
                EXPECT_EQ(w, c.editor.window());
                ASSERT_EQ(c.editor.list->listCount(), kRows);
                EXPECT_EQ(c.editor.list->itemData(c.editor.list->listIndex()), key);
                EXPECT_EQ(c.editor.list->itemText(c.editor.list->listIndex()),
                          grid->textMatrix(last, 1));
                click(c.editor.cmdKilep);
            });
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            EXPECT_TRUE(opened);
            // Closes the report, which lets the Show call below return.
            click(c.report.cmdKilep);
        });
        c.report.Show(nullptr);
        EXPECT_TRUE(shown) << "the report did not open";
        EXPECT_EQ(messages(), QStringList{});
    }
}

}  // namespace
