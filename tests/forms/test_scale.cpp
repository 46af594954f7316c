// Tables beyond 32,767 rows: keys and positions past 16 bits in every window
// that lists a table.

#include <QTest>

#include "forms/frmAlapanyagok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "tests/forms/FormsFixture.h"

using namespace zendor;

namespace {

constexpr int kRows = 40000;

// One stock-item editor and its table.
struct EditorCase {
    QString table;
    QString key;
    forms::StockItemEditor& (*editor)(forms::Forms&);
    ui::TextBox* (*nameBox)(forms::StockItemEditor&);
};

template <class Editor>
ui::TextBox* nameOf(forms::StockItemEditor& editor) {
    return static_cast<Editor&>(editor).txtNEV;
}

class ScaleTest : public test::FormsTest {
  protected:
    ScaleTest() {
        const QString numbers = QString(
                                    "with recursive n(i) as (select 1 union all select i + 1 "
                                    "from n where i < %1) ")
                                    .arg(kRows);
        // Names in an order of their own, not the keys'.
        const QString name = "'Tétel ' || ((i * 7919) % 100003)";
        db.exec(numbers + "insert into Alapanyag select i, " + name +
                ", '', 1, 0, 5, '1701', 0.25, null from n");
        db.exec(numbers + "insert into Csomagoló select i, " + name +
                ", null, 1, 12, 2, 0, 5 from n");
        db.exec(numbers + "insert into Késztermék select i, " + name +
                ", '', 1, 0, '2106', 0.25, null, 1, 2, 3, 4, 5 from n");
        db.exec(QString("update Seq set LAST_ID = %1 where \"TABLE\" in ('Alapanyag', "
                        "'Csomagoló', 'Késztermék')")
                    .arg(kRows));
    }
};

// Each editor opens on the row past 32,767 that DefaultID names, lists every
// row, selects the last entry, saves an edit of it and deletes it.
TEST_F(ScaleTest, EveryEditorListsSelectsEditsAndDeletesPast32767Rows) {
    const EditorCase cases[] = {
        {"Alapanyag", "A_ID",
         [](forms::Forms& f) -> forms::StockItemEditor& { return f.alapanyagok(); },
         nameOf<forms::frmAlapanyagok>},
        {"Csomagoló", "CS_ID",
         [](forms::Forms& f) -> forms::StockItemEditor& { return f.csomagolo(); },
         nameOf<forms::frmCsomagolo>},
        {"Késztermék", "K_ID",
         [](forms::Forms& f) -> forms::StockItemEditor& { return f.kesztermekek(); },
         nameOf<forms::frmKesztermekek>},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const QString nameColumn = c.table == "Csomagoló" ? "DESCRIPTION" : "NEV";
        const QString nameOfKey =
            QString("select %1 from %2 where %3 = ").arg(nameColumn, c.table, c.key);
        forms::StockItemEditor& ed = c.editor(*windows);
        ed.DefaultID = kRows - 1;
        qint32 key = 0;
        withEditor(ed, [&] {
            ui::TextBox* name = c.nameBox(ed);
            ASSERT_EQ(ed.list->listCount(), kRows);
            EXPECT_EQ(ed.list->itemData(ed.list->listIndex()), kRows - 1);
            EXPECT_EQ(name->text(), scalar(nameOfKey + QString::number(kRows - 1)).toString());

            ed.list->setFocus();
            QTest::keyClick(ed.list, Qt::Key_End);
            const int last = kRows - 1;
            ASSERT_EQ(ed.list->listIndex(), last);
            key = ed.list->itemData(last);
            EXPECT_EQ(name->text(), ed.list->itemText(last));
            EXPECT_EQ(name->text(), scalar(nameOfKey + QString::number(key)).toString());

            doubleClickEntry(ed.list, last);
            selectAndType(name, "Átnevezett");
            click(ed.cmdOK);
            EXPECT_EQ(scalar(nameOfKey + QString::number(key)).toString(), "Átnevezett");

            if (c.table != "Késztermék") {
                boxes.answer(ui::MsgAnswer::Yes);
            }
            pressDelete(ed.list);
            ASSERT_EQ(ed.list->listCount(), kRows - 1);
            // The refill selects DefaultID's entry again, and shows its row.
            const int selected = ed.list->listIndex();
            ASSERT_GE(selected, 0);
            EXPECT_EQ(ed.list->itemData(selected),
                      key == kRows - 1 ? ed.list->itemData(0) : kRows - 1);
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
        EXPECT_EQ(scalar("select count(*) from " + c.table).toInt(), kRows - 1);
        boxes.clear();
    }
}

}  // namespace
