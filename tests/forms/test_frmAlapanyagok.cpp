/*
 * Drives the raw material editor with simulated keys and clicks, then compares its controls, its
 * message boxes and the rows in the database. The fixture stores four raw materials; a test opens
 * the window through withEditor, acts inside the lambda while the window is modal, and mostly
 * queries the table after it has closed. Answers to a question box are queued before the key that
 * raises it, because the box is answered while that key is still being handled. Several tests make
 * the database refuse or interrupt a statement, to check that the typed text, the list and the
 * current row still agree afterwards.
 */
#include <QProcess>
#include <QTest>

#include "shell/Global.h"

#include "data/FaultInjection.h"
#include "forms/frmAlapanyagok.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/LedgerSetUp.h"

using namespace zendor;
using zendor::forms::frmAlapanyagok;

namespace {

// Two tests compare this with the whole text of the box, so the carriage return between the two
// sentences is part of the match.
const QString kRefused =
    "A rekord nem törölhető, mert kapcsolódik valamely késztermék rekordhoz!\r"
    "Ha törölni szeretné először szüntesse meg a kapcsolatot. (Késztermékek menü)";

// GoogleTest builds a new object of this class for each test, so rows, queued answers and a
// DefaultID set in one test do not reach the next.
class AlapanyagokTest : public test::FormsTest {
  protected:
    // Refers into windows, a base class member built before this one and destroyed after it, so
    // the reference holds for the whole test.
    frmAlapanyagok& ed = windows->alapanyagok();

    // The keys do not follow the names. The list shows ábécé, Cukor, csokoládé, Zab, so entries 0,
    // 1, 2, 3 of the unchanged list are keys 11, 12, 13, 10; a test that clicks entry 1 therefore
    // looks for A_ID 12 in the table.
    AlapanyagokTest() {
        db.exec(
            "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) values "
            "(10, 'Zab', 'pelyhes', 1, 100, 50, '1104 12', 0.25, null),"
            "(11, 'ábécé', '', 2, 5, 10, '2106 90', 0.12, 'megjegyzés'),"
            "(12, 'Cukor', 'kristály', 1, 40, 0.5, '1701 99', 0.25, null),"
            "(13, 'csokoládé', '', 3, 3, 7.25, '1806 32', 0.25, 'étcsoki')");
        // The rows above carry explicit keys, so the counter has to be moved to the highest one by
        // hand. The next new row then gets 14, the key the tests query; with a lower counter it
        // could meet a key already in use.
        db.exec("update Seq set LAST_ID = 13 where \"table\" = 'Alapanyag'");
    }

    // The unit appears twice, as the combo's text and as the label's, so a comparison also catches
    // a label that did not follow the combo. The stock, KESZLET, is not among these texts; tests
    // read it from the table.
    QStringList shownFields() const {
        return {ed.txtNEV->text(),     ed.txtEXTRA_ATTR->text(),   ed.cmbEGYSEG->text(),
                ed.lblEGYSEG->text(),  ed.mebMIN_KESZLET->value(), ed.txtVTSZ->text(),
                ed.cmbAFA_KAT->text(), ed.txtMEMO->text()};
    }
    // Needs the open window: in Qt isVisible() is false for a child of a hidden window, so outside
    // withEditor this is false whatever the mode is.
    bool editing() const {
        return ed.cmdOK->isVisible() && !ed.cmdUj->isVisible() && !ed.list->isEnabled() &&
               !ed.cmdKilep->isEnabled() && ed.txtNEV->isEnabled() && !ed.cmdArak->isEnabled();
    }
    // Not the plain opposite of editing(): a window that switched only some of its controls fails
    // both. cmdArak is left out because in browse mode it depends on there being a current row;
    // with an empty table it is disabled and this still holds.
    bool browsing() const {
        return !ed.cmdOK->isVisible() && !ed.cmdMegsem->isVisible() && ed.cmdUj->isVisible() &&
               ed.list->isEnabled() && ed.cmdKilep->isEnabled() && !ed.txtNEV->isEnabled() &&
               !ed.mebMIN_KESZLET->isEnabled() && !ed.cmbAFA_KAT->isEnabled() &&
               !ed.txtMEMO->isEnabled();
    }
    // A snapshot of every column, in key order so that two snapshots can be compared whatever
    // order the engine returns rows in.
    QStringList table() { return rows("select * from Alapanyag order by A_ID"); }
};

// Hungarian treats "cs" as a letter of its own after "c", so Cukor stands before csokoládé, and
// "á" sorts with "a" regardless of case. Plain character order would put ábécé last.
TEST_F(AlapanyagokTest, OpensInHungarianOrderOnTheFirstRowInBrowseMode) {
    withEditor(ed, [&] {
        EXPECT_EQ(ed.window()->windowTitle(), "[Alapanyag adatok]");
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zab"}));
        EXPECT_EQ(ed.list->listIndex(), 0);
        // Row 11 stores unit 2 and VAT 0.12; the window shows them as "db" and "12 %".
        EXPECT_EQ(shownFields(),
                  QStringList({"ábécé", "", "db", "db", "10", "2106 90", "12 %", "megjegyzés"}));
        EXPECT_TRUE(browsing());
        EXPECT_EQ(QApplication::focusWidget(), ed.list);
        EXPECT_TRUE(ed.cmdArak->isEnabled());
        EXPECT_EQ(ed.cmdOK->text(), "&OK");
        EXPECT_TRUE(ed.cmdOK->tag().isEmpty());
        EXPECT_TRUE(messages().isEmpty());

        clickEntry(ed.list, 3);
        // The memo of Zab is Null in the table and is shown as an empty text.
        EXPECT_EQ(shownFields(),
                  QStringList({"Zab", "pelyhes", "kg", "kg", "50", "1104 12", "25 %", ""}));
        QTest::keyClick(ed.list, Qt::Key_Up);
        EXPECT_EQ(ed.txtNEV->text(), "csokoládé");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "7.25");
        // Typing a name's first letters jumps to it.
        QTest::keyClicks(ed.list, "cu");
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtNEV->text(), "Cukor");
    });
}

// Keys 0 and 999 match no row, and the editor then falls back to the first entry. The second half
// closes the window with its own button and opens it again: DefaultID is still 13 and selects
// entry 2.
TEST_F(AlapanyagokTest, DefaultIdSelectsItsRowAndOutlivesTheWindow) {
    struct Case {
        qint32 id;
        QString name;
    };
    for (const Case& c : {Case{0, "ábécé"}, Case{12, "Cukor"}, Case{999, "ábécé"}}) {
        SCOPED_TRACE(c.id);
        ed.DefaultID = c.id;
        withEditor(ed, [&] { EXPECT_EQ(ed.txtNEV->text(), c.name); });
    }
    ed.DefaultID = 13;
    withEditor(ed, [&] { click(ed.cmdKilep); });
    EXPECT_EQ(ed.DefaultID, 13);
    withEditor(ed, [&] {
        EXPECT_EQ(ed.list->listIndex(), 2);
        EXPECT_EQ(ed.txtNEV->text(), "csokoládé");
    });
}

TEST_F(AlapanyagokTest, NewRowIsStoredAsTypedAndAppendedToTheList) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        EXPECT_TRUE(editing());
        // The tag tells OK what to do: "U" makes it insert a new row, an empty tag makes it update
        // the current one. It has to be empty again after a save or a cancel, or the next edit
        // would be inserted as a second row.
        EXPECT_EQ(ed.cmdOK->tag(), "U");
        EXPECT_EQ(QApplication::focusWidget(), ed.txtNEV);
        // A new row starts from the first entry of both combos and a minimum stock of 0, not from
        // the values of the row shown before.
        EXPECT_EQ(shownFields(), QStringList({"", "", "kg", "kg", "0", "", "25 %", ""}));

        // The blanks around the name are typed to show that they are stored and listed as they
        // are; the check for an empty name does not trim what is saved.
        type(ed.txtNEV, "  Árpa ");
        // Two steps down from "kg" pass "db" and end on "l", stored as unit 3. One step in the VAT
        // combo below goes from 25 % to 12 %.
        pick(ed.cmbEGYSEG, 2);
        EXPECT_EQ(ed.lblEGYSEG->text(), "l");
        selectAndType(ed.mebMIN_KESZLET, "7.250");
        type(ed.txtVTSZ, "1003 90");
        pick(ed.cmbAFA_KAT, 1);
        // A memo of blanks alone is stored as Null, as the row check below shows, unlike the name,
        // which keeps its blanks.
        type(ed.txtMEMO, "   ");
        click(ed.cmdOK);

        EXPECT_TRUE(browsing());
        EXPECT_TRUE(ed.cmdOK->tag().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), ed.list);
        // The new entry goes to the end instead of its place in the name order; the list is sorted
        // again when it is next filled.
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zab", "  Árpa "}));
        EXPECT_EQ(ed.list->listIndex(), 4);
        EXPECT_EQ(ed.txtNEV->text(), "  Árpa ");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "7.25");
    });
    EXPECT_EQ(rows("select * from Alapanyag where A_ID = 14"),
              QStringList({"14|  Árpa ||3|0|7.25|1003 90|0.12|NULL|NULL"}));
    // An extra attribute left empty is stored as an empty text, not as Null, whereas the empty
    // memo becomes Null.
    EXPECT_EQ(
        scalar("select " + storedType("EXTRA_ATTR") + " from Alapanyag where A_ID = 14").toString(),
        "text");
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'Alapanyag'").toInt(), 14);
    // The storage classes are checked as well as the values, because a number saved as text could
    // look the same in the row comparison above.
    EXPECT_EQ(rows("select " +
                   QStringList{storedType("EGYSEG"), storedType("KESZLET"),
                               storedType("MIN_KESZLET"), storedType("AFA_KAT"), storedType("MEMO")}
                       .join(", ") +
                   " from Alapanyag where A_ID = 14"),
              QStringList({"integer|real|real|real|null"}));
    EXPECT_TRUE(messages().isEmpty());
}

// A number as long as the box takes is shown whole when its row is
// selected, and an edit of another field saves it back unchanged.
TEST_F(AlapanyagokTest, LongestMinimumStockSurvivesShowingAndSaving) {
    withEditor(ed, [&] {
        // The digits go in first and the point is put in front of them afterwards. Typed from the
        // left, "0." would be turned back to "0" at once, as the test of the box's normalising
        // shows.
        doubleClickEntry(ed.list, 0);
        selectAndType(ed.mebMIN_KESZLET, "1234567");
        QTest::keyClick(ed.mebMIN_KESZLET, Qt::Key_Home);
        type(ed.mebMIN_KESZLET, ".");
        click(ed.cmdOK);
        clickEntry(ed.list, 0);
        // The box was given ".1234567", eight characters, but shows the stored value with a
        // leading zero, nine characters. The second save must not cut that longer text, so the
        // final check compares the number exactly.
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0.1234567");
        doubleClickEntry(ed.list, 0);
        type(ed.txtMEMO, "!");
        click(ed.cmdOK);
    });
    EXPECT_EQ(scalar("select MIN_KESZLET from Alapanyag where A_ID = 11").toDouble(), 0.1234567);
}

// A minimum stock nobody typed goes back to the file as it was stored, even
// one whose digits the box cannot all show, and a Null stays Null; leaving
// the box without typing only rewrites its text.
TEST_F(AlapanyagokTest, StoredMinimumStockNobodyTypedIsSavedBackUnchanged) {
    // In double arithmetic 0.1 + 0.2 gives 0.30000000000000004, which the box shows as 0.3. If the
    // save took the shown text, the query at the end, which repeats the same sum, would no longer
    // find the row.
    db.exec("update Alapanyag set MIN_KESZLET = 0.1 + 0.2 where A_ID = 10");
    db.exec("update Alapanyag set MIN_KESZLET = null where A_ID = 12");
    withEditor(ed, [&] {
        clickEntry(ed.list, 3);
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0.3");
        doubleClickEntry(ed.list, 3);
        leave(ed.mebMIN_KESZLET);
        // Leaving the box drops the leading zero. That rewrite changes the text without counting
        // as typing, so the stored number must still survive the OK below.
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), ".3");
        type(ed.txtMEMO, "!");
        click(ed.cmdOK);

        clickEntry(ed.list, 1);
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0");
        // The Null row is first left through the box and cancelled, then edited in another field
        // and saved. Neither path may turn the Null, shown as "0", into a stored 0.
        doubleClickEntry(ed.list, 1);
        leave(ed.mebMIN_KESZLET);
        click(ed.cmdMegsem);
        doubleClickEntry(ed.list, 1);
        selectAndType(ed.txtVTSZ, "1701 91");
        click(ed.cmdOK);
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag where A_ID = 10 and MIN_KESZLET = 0.1 + 0.2 "
                     "and MEMO = '!'")
                  .toInt(),
              1);
    EXPECT_EQ(rows("select " + storedType("MIN_KESZLET") + ", VTSZ from Alapanyag where A_ID = 12"),
              QStringList({"null|1701 91"}));
}

// A new key of 0 (the counter row is missing) is never used: the save is
// refused and nothing is written, the typed values and the edit mode stay.
TEST_F(AlapanyagokTest, ANewRowWithoutItsCounterIsRefusedAndNothingIsWritten) {
    // Without this row there is nothing to draw the next key from. The save must not create the
    // counter itself either: at the end the test still counts 0 rows for it.
    db.exec("delete from Seq where \"table\" = 'Alapanyag'");
    withEditor(ed, [&] {
        click(ed.cmdUj);
        type(ed.txtNEV, "Méz");
        type(ed.txtVTSZ, "0409");
        selectAndType(ed.mebMIN_KESZLET, "12.5");
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList({"Az új sor nem menthető: a 'Seq' táblából hiányzik az "
                                           "'Alapanyag' számláló sora.\rHelyreállítás: "
                                           "zendor-db check --repair"}));
        EXPECT_TRUE(editing());
        EXPECT_EQ(ed.txtNEV->text(), "Méz");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "12.5");
        EXPECT_EQ(ed.list->listCount(), 4);
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from Seq where \"table\" = 'Alapanyag'").toInt(), 0);
}

// The name is checked before the VTSZ, so the second case, with both empty, gets the message about
// the name. Blanks alone count as empty in both fields.
TEST_F(AlapanyagokTest, FailedCheckKeepsTheTypingAndFocusesTheControl) {
    struct Case {
        QString name;
        QString vtsz;
        QString message;
        const char* focus;
    };
    const Case cases[] = {
        {"   ", "1001", "A megnevezés megadása kötelező!", "txtNEV"},
        {"", "", "A megnevezés megadása kötelező!", "txtNEV"},
        {" Búza", "  ", "A VTSZ nincs kitöltve!", "txtVTSZ"},
    };
    const QStringList before = table();
    withEditor(ed, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString() + " / " + c.focus);
            // Boxes pile up over the cases; clearing them lets each case expect exactly one.
            boxes.clear();
            click(ed.cmdUj);
            type(ed.txtNEV, c.name);
            type(ed.txtVTSZ, c.vtsz);
            click(ed.cmdOK);
            // A failed ASSERT returns from the lambda only. withEditor still goes on to close the
            // window, and the checks after it still run.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::None);
            EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
            EXPECT_TRUE(editing());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
            EXPECT_EQ(ed.txtNEV->text(), c.name);
            EXPECT_EQ(ed.txtVTSZ->text(), c.vtsz);
            // Returns to browse mode, since cmdUj is hidden while a row is being edited and the
            // next case has to click it.
            click(ed.cmdMegsem);
        }
    });
    EXPECT_EQ(table(), before);
    // A refused check takes no key: the counter is still 13 after three attempts.
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'Alapanyag'").toInt(), 13);
}

// Cancel is tried on both paths, first from a new row and then from an edit that touches five
// controls. The starting point is entry 2, so that falling back to the first entry would be
// noticed.
TEST_F(AlapanyagokTest, CancelGivesBackExactlyWhatWasShownAndWritesNothing) {
    const QStringList before = table();
    withEditor(ed, [&] {
        clickEntry(ed.list, 2);
        const QStringList shown = shownFields();
        ASSERT_EQ(shown[0], "csokoládé");

        click(ed.cmdUj);
        type(ed.txtNEV, "Valami");
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
        EXPECT_TRUE(browsing());
        EXPECT_TRUE(ed.cmdOK->tag().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), ed.list);

        doubleClickEntry(ed.list, 2);
        EXPECT_TRUE(editing());
        EXPECT_EQ(QApplication::focusWidget(), ed.txtNEV);
        type(ed.txtNEV, " átírva");
        // One step up from "l" selects "db", so the cancel has a changed combo and label to put
        // back.
        pick(ed.cmbEGYSEG, -1);
        pick(ed.cmbAFA_KAT, 1);
        selectAndType(ed.mebMIN_KESZLET, "99");
        type(ed.txtMEMO, " és még");
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
        EXPECT_TRUE(browsing());
        // A cancelled new row leaves the tag empty: the next OK updates.
        doubleClickEntry(ed.list, 2);
        click(ed.cmdOK);
    });
    // The OK just before did run an update, but of a row nobody changed; every column, the empty
    // extra attribute included, comes back as it was.
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AlapanyagokTest, UpdateWritesTheFieldsKeepsTheStockAndTheOldListText) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 3);
        ed.txtNEV->selectAll();
        type(ed.txtNEV, "Zabpehely");
        // The box keeps the text while it is being typed and reduces it to its leading number, 12,
        // when the focus leaves.
        selectAndType(ed.mebMIN_KESZLET, "12abc");
        leave(ed.mebMIN_KESZLET);
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "12");
        ed.txtEXTRA_ATTR->clear();
        type(ed.txtMEMO, "friss");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        // The entry keeps the old name after the save although the name box shows the new one;
        // entries are rewritten only when the list is filled again.
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zab"}));
        EXPECT_EQ(ed.txtNEV->text(), "Zabpehely");
    });
    // The stock stays at 100 although the row was updated, and the cleared extra attribute is
    // stored as an empty text.
    EXPECT_EQ(rows("select * from Alapanyag where A_ID = 10"),
              QStringList({"10|Zabpehely||1|100|12|1104 12|0.25|friss|NULL"}));
    // Opened again, the list shows the new name.
    withEditor(ed, [&] {
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zabpehely"}));
    });
}

// With No the question is the only box, the entry stays selected and the table is unchanged. The
// answer has to be queued before the key is pressed.
TEST_F(AlapanyagokTest, DeleteAsksAndNoChangesNothing) {
    const QStringList before = table();
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::No);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Valóban törölni szeretné a alapanyag adatait?");
        EXPECT_EQ(boxes.shown()[0].title, "Alapanyag törlése");
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Question);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::MsgButtons::YesNo);
        EXPECT_EQ(entries(ed.list).size(), 4);
        EXPECT_EQ(ed.list->listIndex(), 1);
        // Other keys do nothing.
        QTest::keyClick(ed.list, Qt::Key_Backspace);
        EXPECT_EQ(boxes.shown().size(), 1u);
    });
    EXPECT_EQ(table(), before);
}

TEST_F(AlapanyagokTest, DeleteYesRemovesTheRowAndRefillsTheList) {
    // Key 13 is neither the deleted row nor the first one, so the selection after the refill shows
    // that DefaultID was used.
    ed.DefaultID = 13;
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::Yes);
        // Delete works with Shift held as well.
        QTest::keyClick(ed.list, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "csokoládé", "Zab"}));
        // The refill selects the DefaultID row again.
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtNEV->text(), "csokoládé");
        EXPECT_TRUE(browsing());
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag where A_ID = 12").toInt(), 0);
}

// A row renamed or added while the window is open stands in the list as it
// was entered; the refill after a delete shows every row as the statement
// gives it.
TEST_F(AlapanyagokTest, DeleteAfterARenameAndANewRowRefillsInNameOrder) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 3);
        // Saving leaves the entry as "Zab", and "Bab" is then added at the end. The refill after
        // the delete shows "Árpa" and sorts both: "Árpa" follows "ábécé" because b comes before r,
        // and "Bab" comes before "csokoládé".
        selectAndType(ed.txtNEV, "Árpa");
        click(ed.cmdOK);
        click(ed.cmdUj);
        type(ed.txtNEV, "Bab");
        type(ed.txtVTSZ, "0713");
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zab", "Bab"}));
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Árpa", "Bab", "csokoládé"}));
        // DefaultID was not set in this test, so the refill selects the first entry.
        EXPECT_EQ(ed.list->listIndex(), 0);
        EXPECT_EQ(ed.txtNEV->text(), "ábécé");
    });
}

TEST_F(AlapanyagokTest, RawMaterialInABillOfMaterialsCannotBeDeleted) {
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values (1, 'Müzli', '', 2, 0, '1904', 0.25, null, 0, 0, 0, 0, 0)");
    // Ties raw material 12, Cukor, to the product; this row is what makes the delete fail.
    db.exec("insert into KésztermékAlapanyag values (1, 1, 12, 5.5)");
    const QStringList before = table();
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        // The question comes first and the refusal second: the use in a product is reported only
        // after the user has said Yes.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text, kRefused);
        EXPECT_EQ(boxes.shown()[1].icon, ui::MsgIcon::Critical);
        EXPECT_EQ(boxes.shown()[1].title, "");
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "Cukor", "csokoládé", "Zab"}));
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtNEV->text(), "Cukor");
        EXPECT_TRUE(browsing());
        // The current row is the selected entry's: an edit lands on it.
        doubleClickEntry(ed.list, 1);
        selectAndType(ed.mebMIN_KESZLET, "3");
        click(ed.cmdOK);
    });
    EXPECT_EQ(scalar("select MIN_KESZLET from Alapanyag where A_ID = 12").toDouble(), 3.0);
    EXPECT_EQ(table().size(), before.size());
}

// A raw material goes with its prices, and one that a bill of materials
// uses keeps them: the row and its prices go together or not at all.
TEST_F(AlapanyagokTest, DeletingARawMaterialDeletesItsPricesOrNothing) {
    db.exec("insert into Beszállítók (B_ID, B_NEV) values (7, 'Malom Kft.')");
    // The second value is the raw material's key: prices 1 and 2 belong to Cukor, price 3 to
    // csokoládé. The last one must outlive the delete, which shows that only the deleted row's
    // prices go.
    db.exec("insert into AlapanyagÁrak values (1, 12, 7, 185), (2, 12, 0, 190), (3, 13, 7, 50)");
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values (1, 'Müzli', '', 2, 0, '1904', 0.25, null, 0, 0, 0, 0, 0)");
    db.exec("insert into KésztermékAlapanyag values (1, 1, 12, 5.5)");
    const QString prices = "select * from AlapanyagÁrak order by AR_ID";
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);  // Cukor
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(messages(),
                  QStringList({"Valóban törölni szeretné a alapanyag adatait?", kRefused}));
        EXPECT_EQ(rows(prices), QStringList({"1|12|7|185", "2|12|0|190", "3|13|7|50"}));

        // With the product's row gone nothing holds Cukor back. The refusal left it selected, so
        // the next Delete key acts on the same entry.
        db.exec("delete from KésztermékAlapanyag");
        boxes.clear();
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(messages(), QStringList({"Valóban törölni szeretné a alapanyag adatait?"}));
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "csokoládé", "Zab"}));
    });
    EXPECT_EQ(rows(prices), QStringList({"3|13|7|50"}));
    EXPECT_EQ(table().size(), 3);
}

// A row that another program deleted is gone from the record set at the next
// requery; its entry then finds nothing and the controls keep their content.
TEST_F(AlapanyagokTest, EntryWhoseRowHasVanishedIsNotFound) {
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values (1, 'Müzli', '', 2, 0, '1904', 0.25, null, 0, 0, 0, 0, 0)");
    // Makes the delete of Cukor below fail. The test needs that refusal because it brings the
    // requery with it while all four entries stay in the list.
    db.exec("insert into KésztermékAlapanyag values (1, 1, 12, 5.5)");
    withEditor(ed, [&] {
        // Deletes Zab behind the editor's back. Its entry, number 3, stays in the list.
        db.exec("delete from Alapanyag where A_ID = 10");
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);  // refused; the record set is requeried
        boxes.clear();
        clickEntry(ed.list, 3);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Nem találtam...");
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::None);
        EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
        // The selection is on Zab but the controls still show Cukor, so an edit allowed here would
        // write Cukor's values without a matching row.
        EXPECT_EQ(ed.txtNEV->text(), "Cukor");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0.5");
        EXPECT_FALSE(ed.cmdArak->isEnabled());

        // No row is current: an edit or a delete of the entry shown as
        // not found is refused, so the first row is never overwritten or
        // deleted in its place: the delete asks nothing.
        boxes.clear();
        doubleClickEntry(ed.list, 3);
        EXPECT_TRUE(browsing());
        pressDelete(ed.list);
        // The double click helper and the Delete key together give three messages, and the delete
        // question is not among them. No answer is queued for one.
        EXPECT_EQ(messages(), QStringList(3, "Nem találtam..."));

        // A found entry makes its row current again.
        clickEntry(ed.list, 0);
        EXPECT_EQ(ed.txtNEV->text(), "ábécé");
        EXPECT_TRUE(ed.cmdArak->isEnabled());
    });
    EXPECT_EQ(table(), QStringList({"11|ábécé||2|5|10|2106 90|0.12|megjegyzés|NULL",
                                    "12|Cukor|kristály|1|40|0.5|1701 99|0.25|NULL|NULL",
                                    "13|csokoládé||3|3|7.25|1806 32|0.25|étcsoki|NULL"}));
}

// The requery after a delete fails while the delete itself went through:
// the failure is reported as what it is, and the list, the record set and
// the file agree that the row is gone.
TEST_F(AlapanyagokTest, DeleteWhoseRefillFailsReportsTheRefillAndDropsOnlyThatEntry) {
    // The braces end the fault before the edit further down, which has to reach the database.
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        {
            // The raw material goes with its prices in one transaction.
            data::FailAfterNext failing(db.db(), "COMMIT");
            boxes.answer(ui::MsgAnswer::Yes);
            pressDelete(ed.list);
        }
        ASSERT_EQ(boxes.shown().size(), 2u);
        // The text begins with the engine's error number; 9 is SQLite's code for an interrupted
        // statement.
        EXPECT_TRUE(boxes.shown()[1].text.startsWith("9:   "))
            << boxes.shown()[1].text.toStdString();
        // The list could not be read again, so the editor takes out the one entry itself. Entry 1
        // is now csokoládé, key 13, and the edit that follows has to change that row.
        EXPECT_EQ(entries(ed.list), QStringList({"ábécé", "csokoládé", "Zab"}));
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtNEV->text(), "csokoládé");
        EXPECT_TRUE(browsing());
        // The row shown is the current one: an edit lands on it.
        doubleClickEntry(ed.list, 1);
        selectAndType(ed.mebMIN_KESZLET, "9");
        click(ed.cmdOK);
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag where A_ID = 12").toInt(), 0);
    EXPECT_EQ(scalar("select MIN_KESZLET from Alapanyag where A_ID = 13").toDouble(), 9.0);
    EXPECT_EQ(scalar("select count(*) from Alapanyag").toInt(), 3);
}

// A stored text longer than its box's maximum survives showing and saving.
TEST_F(AlapanyagokTest, LongStoredTextsAreSavedBackWhole) {
    const QString name = QString(150, QChar(u'n'));
    const QString note = QString(2500, QChar(u'm'));
    db.exec("update Alapanyag set NEV = ?, MEMO = ? where A_ID = 12", {name, note});
    withEditor(ed, [&] {
        // The row was renamed before the window opened, so its place in the name order has changed
        // and is looked up instead of assumed.
        const int entry = entries(ed.list).indexOf(name);
        ASSERT_GE(entry, 0);
        clickEntry(ed.list, entry);
        EXPECT_EQ(ed.txtNEV->text(), name);
        EXPECT_EQ(ed.txtMEMO->text(), note);
        doubleClickEntry(ed.list, entry);
        // Only the VTSZ is typed. Both long texts are written back from what the window holds, and
        // a limit applied on showing or on saving would shorten them.
        selectAndType(ed.txtVTSZ, "1701 91");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
    });
    EXPECT_EQ(scalar("select NEV from Alapanyag where A_ID = 12").toString(), name);
    EXPECT_EQ(scalar("select MEMO from Alapanyag where A_ID = 12").toString(), note);
    EXPECT_EQ(scalar("select VTSZ from Alapanyag where A_ID = 12").toString(), "1701 91");
}

// Deleting the last row ends in the state of an empty table: the message about missing data
// follows the question, the prices button goes off and the fields fall back to empty and "0".
TEST_F(AlapanyagokTest, DeletingTheOnlyRowLeavesAnEmptyList) {
    db.exec("delete from Alapanyag where A_ID <> 12");
    withEditor(ed, [&] {
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text, "Az 'Alapanyag' tábla még nem tartalmaz adatokat!");
        EXPECT_EQ(boxes.shown()[1].icon, ui::MsgIcon::Information);
        EXPECT_EQ(boxes.shown()[1].title, "");
        EXPECT_EQ(ed.list->listCount(), 0);
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        EXPECT_EQ(ed.txtNEV->text(), "");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0");
        // Delete on the empty list does nothing.
        pressDelete(ed.list);
        EXPECT_EQ(boxes.shown().size(), 2u);
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag").toInt(), 0);
}

// An empty table is reported but, unlike an empty units table, does not keep the window closed.
// The prices button stays off until the first row is stored, as there is no row to hand over.
TEST_F(AlapanyagokTest, EmptyTableOpensForTheFirstEntry) {
    db.exec("delete from Alapanyag");
    withEditor(ed, [&] {
        ASSERT_EQ(messages(), QStringList({"Az 'Alapanyag' tábla még nem tartalmaz adatokat!"}));
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
        EXPECT_EQ(boxes.shown()[0].title, "");
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        EXPECT_EQ(ed.list->listCount(), 0);
        doubleClickEntry(ed.list, 0);  // nothing to edit
        EXPECT_TRUE(browsing());
        click(ed.cmdUj);
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        type(ed.txtNEV, "Só");
        type(ed.txtVTSZ, "2501");
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"Só"}));
        EXPECT_TRUE(ed.cmdArak->isEnabled());
    });
    EXPECT_EQ(rows("select NEV, KESZLET, MIN_KESZLET from Alapanyag"), QStringList({"Só|0|0"}));
}

TEST_F(AlapanyagokTest, EmptyUnitsTableKeepsTheWindowClosed) {
    db.exec("delete from Alapegységek");
    // Show is called directly because withEditor counts it as a failure when no window opens,
    // which is what is expected here.
    ed.Show(nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Üres az 'Alapegységek' tábla. Amíg a tábla nem\r"
              "tartalmaz adatokat, addig a felvitel nem működik!");
    EXPECT_EQ(boxes.shown()[0].title, "Alapegységek hiba");
    EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Critical);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Row 11 is the first entry, so both messages come while the window opens. An OK without any
// typing then replaces unit 77 with 1 and VAT 0.2 with 0.25, because the combos had fallen back to
// their first entries.
TEST_F(AlapanyagokTest, UnknownUnitAndVatAreReportedAndSavedAsTheFirstEntries) {
    db.exec("update Alapanyag set EGYSEG = 77, AFA_KAT = 0.2 where A_ID = 11");
    withEditor(ed, [&] {
        EXPECT_EQ(messages(),
                  QStringList({"A rekordhoz tartozó alapegység nem szerepel a nyílvántartásban!",
                               "A rekordhoz tartozó áfa kategória nem szerepel a "
                               "nyílvántartásban!!"}));
        EXPECT_EQ(ed.cmbEGYSEG->text(), "kg");
        EXPECT_EQ(ed.cmbAFA_KAT->text(), "25 %");
        doubleClickEntry(ed.list, 0);
        click(ed.cmdOK);
    });
    EXPECT_EQ(rows("select EGYSEG, AFA_KAT from Alapanyag where A_ID = 11"),
              QStringList({"1|0.25"}));
}

// zendor-db check names as an error exactly the rows whose unit or VAT
// category the editor cannot show (and refuses with its message).
TEST_F(AlapanyagokTest, CheckNamesExactlyTheRowsTheEditorCannotShow) {
    // A VAT category has to match: 0.1200001 is refused although it is close to 0.12. The text
    // '0.25' is accepted because it reads as a number, while '12 %' does not.
    const struct {
        QString set;
        bool refused;
    } cases[] = {
        {"AFA_KAT = 0.25", false},   {"AFA_KAT = 0.12", false},  {"AFA_KAT = 0.27", true},
        {"AFA_KAT = NULL", true},    {"AFA_KAT = '12 %'", true}, {"AFA_KAT = 0.1200001", true},
        {"AFA_KAT = '0.25'", false}, {"EGYSEG = 3", false},      {"EGYSEG = 77", true},
        {"EGYSEG = NULL", true},
    };
    // The fixture's stocks as the ledger's opening balance: check names
    // here only what the editor cannot show.
    test::bookStocksAsOpening(db.db());
    for (const auto& c : cases) {
        // A text in a number column: a file can hold one, the server refuses it.
        if (test::onServer() && c.set == "AFA_KAT = '12 %'") {
            continue;
        }
        // Puts both columns back to good values first, so each case differs from a correct row in
        // one column only.
        db.exec("update Alapanyag set EGYSEG = 2, AFA_KAT = 0.12 where A_ID = 11");
        db.exec("update Alapanyag set " + c.set + " where A_ID = 11");
        // The boxes are not cleared between cases, so a refusal shows as a growth in their number.
        const qsizetype shown = messages().size();
        withEditor(ed, [&] { EXPECT_EQ(ed.txtNEV->text(), "ábécé"); });
        const bool editorRefused = messages().size() > shown;
        QProcess check;
        // A separate process reads the same database once the editor has closed. Its exit code is
        // 1 when it finds an error and 0 otherwise, so an accepted case also requires that nothing
        // else in the database is reported.
        check.start(ZENDOR_DB_PATH, {"check", path});
        ASSERT_TRUE(check.waitForFinished(30000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        EXPECT_EQ(editorRefused, c.refused) << c.set.toStdString();
        EXPECT_EQ(out.contains("'Alapanyag' tábla ábécé (11) sorának"), c.refused)
            << c.set.toStdString() << ": " << out.toStdString();
        EXPECT_EQ(check.exitCode(), c.refused ? 1 : 0) << c.set.toStdString();
    }
}

TEST_F(AlapanyagokTest, MinimumStockBoxNormalisesWhatIsTyped) {
    struct Case {
        QString typed;
        QString whileTyping;
        QString afterLeaving;
    };
    // A text that gives no number, or gives zero, becomes "0" while it is still being typed.
    // Anything else stays until the focus leaves and is then cut to the number it starts with; the
    // comma in "1,5" ends that number, leaving 1.
    const Case cases[] = {
        {"0.", "0", "0"},
        {"abc", "0", "0"},
        {"7.250", "7.250", "7.25"},
        {"12abc", "12abc", "12"},
        {"1,5", "1,5", "1"},
        {"-", "0", "0"},
        {"1E+20", "1E+20", "1E+20"},
    };
    withEditor(ed, [&] {
        click(ed.cmdUj);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            selectAndType(ed.mebMIN_KESZLET, c.typed);
            EXPECT_EQ(ed.mebMIN_KESZLET->value(), c.whileTyping);
            leave(ed.mebMIN_KESZLET);
            EXPECT_EQ(ed.mebMIN_KESZLET->value(), c.afterLeaving);
        }
        // A value below 1: its digits first, then the point in front.
        selectAndType(ed.mebMIN_KESZLET, "50");
        QTest::keyClick(ed.mebMIN_KESZLET, Qt::Key_Home);
        QTest::keyClicks(ed.mebMIN_KESZLET, ".");
        leave(ed.mebMIN_KESZLET);
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), ".5");
        // Setting the text from code follows the same rule.
        ed.mebMIN_KESZLET->setValue("");
        EXPECT_EQ(ed.mebMIN_KESZLET->value(), "0");
        // Getting the focus puts the caret at the start.
        ed.mebMIN_KESZLET->setValue("123");
        ed.txtEXTRA_ATTR->setFocus();
        // The box is reached with the Tab key through the unit combo, as a user would get there.
        QTest::keyClick(ed.txtEXTRA_ATTR, Qt::Key_Tab);
        QTest::keyClick(ed.cmbEGYSEG, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ed.mebMIN_KESZLET);
        EXPECT_EQ(ed.mebMIN_KESZLET->selStart(), 0);
        EXPECT_EQ(ed.mebMIN_KESZLET->selLength(), 0);
        click(ed.cmdMegsem);
    });
}

TEST_F(AlapanyagokTest, TabMovesDownTheFieldsAndAccessKeysWork) {
    withEditor(ed, [&] {
        // J starts a new row, M cancels it, O saves and K closes the window; each letter is
        // checked by the mode or the state it leads to.
        accessKey(Qt::Key_J);
        ASSERT_TRUE(editing());
        // The walk starts at the name box, where the new row put the focus. It presses Tab after
        // the seventh control too, so the next access key is sent from wherever the focus went.
        EXPECT_EQ(tabOrder(7), QStringList({"txtNEV", "txtEXTRA_ATTR", "cmbEGYSEG",
                                            "mebMIN_KESZLET", "txtVTSZ", "cmbAFA_KAT", "txtMEMO"}));
        accessKey(Qt::Key_M);
        EXPECT_TRUE(browsing());
        accessKey(Qt::Key_J);
        type(ed.txtNEV, "Méz");
        type(ed.txtVTSZ, "0409");
        accessKey(Qt::Key_O);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(ed.list->listCount(), 5);
        accessKey(Qt::Key_K);
        EXPECT_FALSE(ed.window()->isVisible());
    });
    EXPECT_EQ(scalar("select NEV from Alapanyag where A_ID = 14").toString(), "Méz");
}

TEST_F(AlapanyagokTest, PricesButtonHandsOverTheSelectedRawMaterial) {
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        pressAndLeave(ed.cmdArak, "frmAlapanyagArak");
        // A_ID is how the chosen key reaches the prices window; it keeps its value after both
        // windows have closed.
        EXPECT_EQ(ed.A_ID, 12);
    });
    EXPECT_EQ(ed.A_ID, 12);
}

TEST_F(AlapanyagokTest, EngineFailureOnSaveIsShownAndNothingTypedIsLost) {
    refuse("tele", "insert", "Alapanyag", "betelt a lemez");
    withEditor(ed, [&] {
        click(ed.cmdUj);
        type(ed.txtNEV, "Méz");
        type(ed.txtVTSZ, "0409");
        click(ed.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // 19 is SQLite's code for a broken constraint.
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(editing());
        EXPECT_EQ(ed.txtNEV->text(), "Méz");
        EXPECT_EQ(ed.list->listCount(), 4);
        allow("tele", "Alapanyag");
        // The second OK follows without retyping anything. It must still insert, so the failed
        // attempt has to leave the tag and the typed values in place; the count of 1 at the end
        // shows that only one row came of it.
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(entries(ed.list).last(), "Méz");
        EXPECT_EQ(ed.txtNEV->text(), "Méz");
    });
    EXPECT_EQ(scalar("select count(*) from Alapanyag where NEV = 'Méz'").toInt(), 1);
}

// "Mégsem" after a failed save leaves the stored row current, not the
// values that were not saved: the prices button hands over the row's key.
TEST_F(AlapanyagokTest, CancelAfterAFailedSaveLeavesTheStoredRowCurrent) {
    // Both kinds of save are refused: the first half cancels a failed insert, the second a failed
    // update. Only the update is allowed again later.
    refuse("tele", "insert", "Alapanyag", "betelt a lemez");
    refuse("zarolt", "update", "Alapanyag", "zárolt rekord");
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        click(ed.cmdUj);
        type(ed.txtNEV, "Méz");
        type(ed.txtVTSZ, "0409");
        click(ed.cmdOK);
        click(ed.cmdMegsem);
        EXPECT_TRUE(browsing());
        pressAndLeave(ed.cmdArak, "frmAlapanyagArak");
        // Key 12 is Cukor, the row selected before the new one was begun.
        EXPECT_EQ(ed.A_ID, 12);

        doubleClickEntry(ed.list, 1);
        selectAndType(ed.txtNEV, "Nád");
        click(ed.cmdOK);
        click(ed.cmdMegsem);
        EXPECT_EQ(ed.txtNEV->text(), "Cukor");
        // An edit after the cancel starts from the stored row.
        allow("zarolt", "Alapanyag");
        doubleClickEntry(ed.list, 1);
        selectAndType(ed.txtVTSZ, "1701 91");
        click(ed.cmdOK);
    });
    // One message for each failed save; neither cancel adds another.
    EXPECT_EQ(messages().size(), 2);
    // "Nád" was refused and cancelled, so the later update of the VTSZ must not carry that name
    // along.
    EXPECT_EQ(rows("select NEV, VTSZ from Alapanyag where A_ID = 12"),
              QStringList({"Cukor|1701 91"}));
    EXPECT_EQ(scalar("select count(*) from Alapanyag").toInt(), 4);
}

}  // namespace

namespace {

// The lots' column after the table's own columns (a new database has it):
// the editor reads and writes its own columns by name and position as
// before, and leaves the lot-tracking mark as it was stored.
TEST_F(AlapanyagokTest, TheLotColumnAfterTheTablesOwnColumnsIsKeptByTheEditor) {
    // SARZSOS is the last column in the row comparison below. Row 10 has to keep its 1 through an
    // edit, while a row added in the editor gets Null there.
    db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 10");
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 3);
        ed.txtNEV->selectAll();
        type(ed.txtNEV, "Zabpehely");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        click(ed.cmdUj);
        type(ed.txtNEV, "Árpa");
        type(ed.txtVTSZ, "1003 90");
        click(ed.cmdOK);
        // Prints the collected messages on failure, since a refused save would leave the window in
        // edit mode.
        EXPECT_TRUE(browsing()) << messages().join('\n').toStdString();
    });
    EXPECT_EQ(rows("select * from Alapanyag where A_ID in (10, 14) order by A_ID"),
              QStringList({"10|Zabpehely|pelyhes|1|100|50|1104 12|0.25|NULL|1",
                           "14|Árpa||1|0|0|1003 90|0.25|NULL|NULL"}));
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
