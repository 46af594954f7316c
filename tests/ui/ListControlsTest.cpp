// List and combo boxes: when click() is raised (mouse, keys, code), the
// Delete key's code, item data, and filling many entries at once.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <limits>
#include <stdexcept>

#include "tests/ui/UiTest.h"
#include "ui/Controls.h"

namespace zendor::ui {
namespace {

using test::HostWindow;

// Builds a list box or combo box inside a host window and writes its signals down as strings, so a
// test compares one ordered log with the log it expects. Each SetUp fills the control before it
// connects the recorders, so the log starts with what the test itself does. Tests that only set
// values from code leave the window hidden, while those that send mouse or key input first show it
// and wait for the focus. Where a test needs a selection to start from, it sets one and then
// clears the log, because setting it clicks too.
class ListBoxTest : public testing::Test {
  protected:
    // The keys run in step with the rows: row r carries 11 + r, so row 2, "Cukor", has 13.
    void SetUp() override {
        list = new ListBox(host.get(), QStringLiteral("lstAlapanyagok"));
        list->setGeometry(10, 10, 200, 300);
        list->addItems({"Alma", "Banán", "Cukor", "Dió", "Eper"}, {11, 12, 13, 14, 15});
        // The index is read while the signal is being handled, so "click 2" also shows that
        // listIndex() already had its new value when click() was raised.
        QObject::connect(list, &ListBox::click, list,
                         [this] { events << QStringLiteral("click %1").arg(list->listIndex()); });
        QObject::connect(list, &ListBox::dblClick, list, [this] { events << "dblClick"; });
        QObject::connect(list, &ListBox::keyDown, list,
                         [this](int code, Qt::KeyboardModifiers mods) {
                             keys.append({code, mods});
                         });
    }
    // Activation and focus arrive through the event loop, so both are waited for before input is
    // sent. A failed ASSERT leaves only this helper, and the calling test carries on.
    void showList() {
        ASSERT_TRUE(host.showActive());
        list->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return list->hasFocus(); }));
    }
    // The point is in the viewport's coordinates, so mouse events for it go to list->viewport()
    // and not to the list.
    QPoint entry(int row) const { return list->entryRect(row).center(); }

    HostWindow host;
    ListBox* list = nullptr;
    QStringList events;
    QVector<QPair<int, Qt::KeyboardModifiers>> keys;
};

// Setting an index from code clicks even when the index stays the same, and -1 is a valid value
// that drops the selection and clicks as well.
TEST_F(ListBoxTest, SettingTheIndexFromCodeAlwaysClicks) {
    EXPECT_EQ(list->listIndex(), -1);
    list->setListIndex(2);
    list->setListIndex(2);
    list->setListIndex(-1);
    EXPECT_EQ(events, (QStringList{"click 2", "click 2", "click -1"}));
    EXPECT_EQ(list->listIndex(), -1);
    list->setListIndex(1);
    events.clear();
    // With five entries the accepted range is -1 to 4. 5 and -2 lie just outside it, and both are
    // ignored: no click, and row 1 stays selected.
    list->setListIndex(5);
    list->setListIndex(-2);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(list->listIndex(), 1);
}

TEST_F(ListBoxTest, EveryMouseClickOnAnEntryClicksOnce) {
    showList();
    test::mouseClick(list->viewport(), entry(3));
    EXPECT_EQ(events, QStringList{"click 3"});
    test::mouseClick(list->viewport(), entry(3));
    EXPECT_EQ(events, (QStringList{"click 3", "click 3"}));
    // Ctrl does not take the selection away, and the press is still a click.
    test::mouseClick(list->viewport(), entry(3), Qt::ControlModifier);
    EXPECT_EQ(list->listIndex(), 3);
    EXPECT_EQ(events.size(), 3);

    events.clear();
    // A point 5 pixels above the lower edge lies under the five short rows. The indexAt() check
    // proves that no entry is there before the click is judged.
    const QPoint belowEntries(20, list->viewport()->height() - 5);
    ASSERT_FALSE(list->indexAt(belowEntries).isValid());
    test::mouseClick(list->viewport(), belowEntries);
    EXPECT_TRUE(events.isEmpty());
    // A press on the empty area neither clicks nor drops the selection.
    EXPECT_EQ(list->listIndex(), 3);

    // A right press that moves the selection reports it too.
    test::mouseClick(list->viewport(), entry(1), {}, Qt::RightButton);
    EXPECT_EQ(events, QStringList{"click 1"});
}

TEST_F(ListBoxTest, KeysThatMoveTheSelectionClick) {
    list->setListIndex(0);
    events.clear();
    showList();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(events, QStringList{"click 1"});
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(events.last(), QStringLiteral("click 4"));
    events.clear();
    // Row 4 is the last one, so Down cannot move the selection and nothing is raised. Keys click
    // only on a move here, unlike the mouse and setListIndex(), which click for the same row
    // again.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(events.isEmpty());
    // Typing a first letter finds the entry.
    QTest::keyClicks(list, QStringLiteral("c"));
    // The search ignores case and reaches entries above the current one: from row 4, "c" finds
    // "Cukor" in row 2.
    EXPECT_EQ(events, QStringList{"click 2"});
}

TEST_F(ListBoxTest, FocusAloneSelectsNothing) {
    showList();
    // A list that gets the focus must stay at -1, or a click handler would take the focus for a
    // choice of the first entry.
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ListBoxTest, DoubleClickFollowsTheClickOfItsFirstPress) {
    showList();
    test::mouseDoubleClick(list->viewport(), entry(2));
    // The second press of the pair raises dblClick alone, so a handler sees one click with the row
    // already selected and then the double click.
    EXPECT_EQ(events, (QStringList{"click 2", "dblClick"}));
}

TEST_F(ListBoxTest, DeleteKeyIsCode46WithItsShiftKeys) {
    list->setListIndex(0);
    showList();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    // QTest sends the modifier keys as key presses of their own around the Delete, which is why
    // the recorded list is filtered below.
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_F2);
    // The shift keys are reported on their own as well; they are left out here.
    QVector<QPair<int, Qt::KeyboardModifiers>> seen;
    for (const auto& k : keys) {
        if (k.first != Qt::Key_Shift && k.first != Qt::Key_Control && k.first != Qt::Key_Alt) {
            seen.append(k);
        }
    }
    // Three Deletes and one F2 remain. Delete is reported as 46, while F2 keeps its Qt key code.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], qMakePair(46, Qt::KeyboardModifiers()));
    EXPECT_EQ(seen[1], qMakePair(46, Qt::KeyboardModifiers(Qt::ShiftModifier)));
    EXPECT_EQ(seen[2], qMakePair(46, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(seen[3].first, static_cast<int>(Qt::Key_F2));
    // The list still handles its keys after reporting them.
    keys.clear();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(list->listIndex(), 1);
}

// The Delete handler of an editor clears and refills the list.
TEST_F(ListBoxTest, KeyHandlerMayRefillTheList) {
    // The last row is chosen on purpose: after the refill there are only rows 0 and 1, so row 4 no
    // longer exists when the list goes on handling the key.
    list->setListIndex(4);
    QObject::connect(list, &ListBox::keyDown, list, [this](int code) {
        if (code == kDeleteKeyCode) {
            // This runs inside the list's own key handling, so the entries change under it while
            // the Delete is still being processed.
            list->clearList();
            list->addItems({"Alma", "Banán"}, {11, 12});
            list->setListIndex(0);
        }
    });
    showList();
    events.clear();
    QTest::keyClick(list, Qt::Key_Delete);
    // The one click comes from the handler's setListIndex(0). Clearing, refilling and the rest of
    // the key handling add none.
    EXPECT_EQ(events, QStringList{"click 0"});
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->listIndex(), 0);
}

TEST_F(ListBoxTest, EntriesCarry32BitItemData) {
    EXPECT_EQ(list->itemData(2), 13);
    const int added = list->addItem(QStringLiteral("Fahéj"));
    // addItem() returns the new row. Rows 0 to 4 are taken, so it is 5.
    EXPECT_EQ(added, 5);
    // Both ends of the 32-bit range and the values -1 and 0 must come back unchanged, so none of
    // them may serve as a marker inside the list.
    for (qint32 key :
         {std::numeric_limits<qint32>::min(), -1, 0, std::numeric_limits<qint32>::max()}) {
        list->setItemData(added, key);
        EXPECT_EQ(list->itemData(added), key);
    }
    list->setItemText(added, QStringLiteral("Fahéj őrölt"));
    EXPECT_EQ(list->itemText(added), QStringLiteral("Fahéj őrölt"));
    // Entries stay in the order they were added, data missing counts as 0.
    list->addItems({"Ánizs", "Zab"}, {99});
    // "Ánizs" stays in row 6, behind the six entries already there, so the list does not sort. Its
    // key 99 is the only one given, which leaves "Zab" in row 7 with 0.
    EXPECT_EQ(list->itemText(6), QStringLiteral("Ánizs"));
    EXPECT_EQ(list->itemData(6), 99);
    EXPECT_EQ(list->itemData(7), 0);
    // A row past the end gives 0 and an empty text, so a 0 alone does not tell whether the row
    // exists.
    EXPECT_EQ(list->itemData(100), 0);
    EXPECT_EQ(list->itemText(100), QString());
}

// Renaming an entry to a longer, a shorter or an empty text, removing one
// and adding more keep every other entry's text and key.
TEST_F(ListBoxTest, RenamesAndRemovalsKeepTheOtherEntries) {
    // Takes every row as "text=key", so one comparison shows a text or a key that has slipped to a
    // neighbouring row.
    const auto entries = [this] {
        QStringList texts;
        for (int i = 0; i < list->listCount(); ++i) {
            texts << QString("%1=%2").arg(list->itemText(i)).arg(list->itemData(i));
        }
        return texts;
    };
    list->setItemText(1, QStringLiteral("Banán érett"));
    list->setItemText(3, QStringLiteral("D"));
    list->setItemText(0, QString());
    EXPECT_EQ(entries(), (QStringList{"=11", "Banán érett=12", "Cukor=13", "D=14", "Eper=15"}));
    // The name was set from a null QString, yet it reads back as empty and not null.
    EXPECT_FALSE(list->itemText(0).isNull());
    list->removeEntry(1);
    // Rows move up after a removal: with "Banán érett" gone, row 3 is "Eper" and no longer "D".
    list->removeEntry(3);
    EXPECT_EQ(entries(), (QStringList{"=11", "Cukor=13", "D=14"}));
    // This overload takes a count and asks the function for each text, with i counting from 0
    // within the new entries and not from the list's first row.
    list->addItems(2, [](int i) { return QStringLiteral("Új %1").arg(i); }, {21, 22});
    list->addItem(QStringLiteral("Zab"));
    EXPECT_EQ(entries(), (QStringList{"=11", "Cukor=13", "D=14", "Új 0=21", "Új 1=22", "Zab=0"}));
    // A text that fails while filling leaves the entries as they were.
    EXPECT_THROW(list->addItems(3,
                                [](int i) -> QString {
                                    // The first two texts have already been delivered when the
                                    // third one throws, so the list must drop them again to stay
                                    // at six entries.
                                    if (i == 2) {
                                        throw std::runtime_error("no text");
                                    }
                                    return QStringLiteral("x");
                                },
                                {}),
                 std::runtime_error);
    EXPECT_EQ(list->listCount(), 6);
    EXPECT_EQ(list->itemText(5), QStringLiteral("Zab"));
    // Renaming the last entry after the failed fill shows that the list can still be changed and
    // reads back correctly.
    list->setItemText(5, QStringLiteral("Zabpehely"));
    EXPECT_EQ(list->itemText(5), QStringLiteral("Zabpehely"));
    EXPECT_TRUE(events.isEmpty());
}

// A name too long for the list ends at its edge in every list alike: the
// entries span the visible width, with or without a vertical scroll bar,
// whether the first entry is short or long, and nothing scrolls sideways.
TEST_F(ListBoxTest, LongNamesEndAtTheListsEdgeWhateverComesFirst) {
    const QString longName(200, QChar(u'W'));
    // Both orders are tried, because the row width must not depend on how long the first entry is.
    for (const bool longFirst : {false, true}) {
        SCOPED_TRACE(longFirst);
        list->clearList();
        QStringList names;
        // Holds the entries' data and hides the fixture's record of pressed keys inside this loop.
        QVector<qint32> keys;
        // Sixty rows are more than 300 pixels can show, which brings up the vertical scroll bar.
        for (int i = 0; i < 60; ++i) {
            // With longFirst only row 0 gets the long name; without it row 0 is "Só 0" and all the
            // others are long. Row 1 is then made long in both cases.
            names << ((i == 0) == longFirst ? longName : QStringLiteral("Só %1").arg(i));
            keys << i;
        }
        names[1] = longName;
        list->addItems(names, keys);
        showList();
        QApplication::processEvents();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());
        for (int row : {0, 1, 2}) {
            EXPECT_EQ(list->entryRect(row).width(), list->viewport()->width()) << row;
        }
    }
}

TEST_F(ListBoxTest, ClearingRaisesNoClick) {
    list->setListIndex(3);
    events.clear();
    list->clearList();
    // The index falls from 3 to -1 in silence here, while setListIndex(-1) would click.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(list->listIndex(), -1);
}

TEST_F(ListBoxTest, FiftyThousandEntriesKeepTextAndData) {
    list->clearList();
    QStringList texts;
    QVector<qint32> data;
    for (int i = 0; i < 50000; ++i) {
        texts << QStringLiteral("Tétel %1").arg(i);
        data << i * 3;
    }
    list->addItems(texts, data);
    ASSERT_EQ(list->listCount(), 50000);
    EXPECT_EQ(list->itemText(49999), QStringLiteral("Tétel 49999"));
    // Each key is three times its row, so the last one is 49999 * 3 = 149997.
    EXPECT_EQ(list->itemData(49999), 149997);
    EXPECT_TRUE(events.isEmpty());
    showList();
    list->setListIndex(40000);
    // Selecting a row far down must also scroll it into view.
    EXPECT_TRUE(list->entryRect(40000).intersects(list->viewport()->rect()));
}

// The entries' own model, through every change the list makes to it.
TEST_F(ListBoxTest, ModelPassesTheModelTester) {
    const auto failures = test::modelTesterFailures(list->model(), [&] {
        list->setListIndex(2);
        list->addItem(QStringLiteral("Fahéj"));
        list->addItems({"Ánizs", "Zab"}, {21, 22});
        // Adding nothing, and removing row 99 further down, are calls without effect that must
        // still leave the model consistent.
        list->addItems({}, {});
        // Five entries, then "Fahéj" in row 5, put "Ánizs" in row 6.
        list->setItemText(6, QStringLiteral("Ánizs őrölt"));
        list->setItemData(6, -5);
        list->removeEntry(2);
        list->removeEntry(0);
        list->removeEntry(99);
        list->clearList();
        list->addItems({"Alma"}, {1});
        list->setListIndex(0);
    });
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(list->model()->data(list->model()->index(0, 0)).toString(), QStringLiteral("Alma"));
    EXPECT_EQ(list->model()->data(list->model()->index(0, 0), Qt::UserRole).toInt(), 1);
}

// Fixture for the combo box. Its keys are the row plus one, so "db" in row 1 has key 2.
class ComboBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        combo = new ComboBox(host.get(), QStringLiteral("cmbEGYSEG"));
        combo->setGeometry(10, 10, 150, 24);
        for (auto [text, key] : {std::pair{"kg", 1}, std::pair{"db", 2}, std::pair{"l", 3}}) {
            combo->setItemData(combo->addItem(QString::fromUtf8(text)), key);
        }
        QObject::connect(combo, &ComboBox::click, combo,
                         [this] { events << QStringLiteral("click %1").arg(combo->listIndex()); });
    }

    HostWindow host;
    ComboBox* combo = nullptr;
    QStringList events;
};

TEST_F(ComboBoxTest, FilledWithoutSelectionAndEverySetIndexClicks) {
    EXPECT_EQ(combo->listCount(), 3);
    EXPECT_EQ(combo->listIndex(), -1);
    EXPECT_EQ(combo->text(), QString());
    EXPECT_TRUE(events.isEmpty());
    combo->setListIndex(1);
    combo->setListIndex(1);
    EXPECT_EQ(events, (QStringList{"click 1", "click 1"}));
    EXPECT_EQ(combo->text(), QStringLiteral("db"));
    EXPECT_EQ(combo->itemData(combo->listIndex()), 2);
    combo->clearList();
    EXPECT_EQ(combo->listCount(), 0);
    EXPECT_EQ(combo->listIndex(), -1);
    // Still the two clicks from setListIndex(): clearing the combo box raises none, just as in the
    // list box.
    EXPECT_EQ(events.size(), 2);
}

TEST_F(ComboBoxTest, UserChoiceClicksAlsoForTheSameEntry) {
    combo->setListIndex(0);
    events.clear();
    ASSERT_TRUE(host.showActive());
    combo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo->hasFocus(); }));
    // With the list closed, Down moves the selection directly from row 0 to row 1.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(events, QStringList{"click 1"});

    // Choosing the selected entry again in the open list.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    EXPECT_EQ(view->currentIndex().row(), 1);
    // Return confirms row 1, which is already selected. The index does not change, so the click
    // must come from the choice and not from a change of index.
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    EXPECT_EQ(events, (QStringList{"click 1", "click 1"}));
    EXPECT_EQ(combo->text(), QStringLiteral("db"));
}

}  // namespace
}  // namespace zendor::ui
