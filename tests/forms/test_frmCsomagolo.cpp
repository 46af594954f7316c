/*
 * Drives the packaging editor through its real widgets and checks both what the window shows and
 * what ends up in the database. A test puts its extra rows or locks in place, opens the editor
 * with withEditor, clicks and types inside the lambda, and usually reads the table back after the
 * editor has closed. Message boxes are recorded in boxes, which keeps old entries until cleared,
 * and answers to questions are queued before the action that asks them. The starting rows, and the
 * key counter that goes with them, are shared by the tests, so expected keys and list positions
 * depend on them.
 */
#include <QTest>
#include <memory>

#include "forms/frmCsomagolo.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/OtherProgram.h"

using namespace zendor;
using zendor::forms::frmCsomagolo;

namespace {

// Starts from three rows whose insertion order (5, 3, 8) differs from the key order in which the
// list shows them (3, 5, 8), so list index 0 is Doboz, 1 is Üveg and 2 is Címke. The tests address
// rows by these indexes.
class CsomagoloTest : public test::FormsTest {
  protected:
    // The base class is constructed before this member, so windows is ready to be used here.
    frmCsomagolo& ed = windows->csomagolo();

    CsomagoloTest() {
        db.exec(
            "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) values "
            "(5, 'Üveg 0,5 l', 'barna', 3, 0.5, 2, 120, 100),"
            "(3, 'Doboz', null, 2, 12, 2, 40, 50),"
            "(8, 'Címke', null, 2, 1, 2, 900, 0)");
        // The rows are inserted with explicit keys, so the counter has to be raised by hand to the
        // highest of them. The next row saved through the editor then gets key 9.
        db.exec("update Seq set LAST_ID = 8 where \"table\" = 'Csomagoló'");
    }

    // Each unit appears twice, once from its list and once from its label, so a comparison also
    // catches a label that no longer follows its list. The texts are read unaltered, leading
    // blanks included.
    QStringList shownFields() const {
        return {ed.txtNEV->text(),      ed.txtMEMO->text(),         ed.cmbT_EGYSEG->text(),
                ed.lblT_EGYSEG->text(), ed.mebT_MENNYISEG->value(), ed.cmbEGYSEG->text(),
                ed.lblEGYSEG->text(),   ed.mebMIN_KESZLET->value()};
    }
    // True when no row is being edited: New is offered, OK is hidden, the list and Exit respond
    // and the capacity box is locked. isVisible also depends on the window being shown, so this is
    // meaningful only inside withEditor.
    bool browsing() const {
        return ed.cmdUj->isVisible() && !ed.cmdOK->isVisible() && ed.list->isEnabled() &&
               ed.cmdKilep->isEnabled() && !ed.mebT_MENNYISEG->isEnabled();
    }
};

TEST_F(CsomagoloTest, OpensInTheStoredOrderWithNumbersInTheirBoxForm) {
    withEditor(ed, [&] {
        EXPECT_EQ(ed.window()->windowTitle(), "[Csomagoló adatok]");
        EXPECT_EQ(ed.cmdOK->text(), "OK");
        EXPECT_EQ(entries(ed.list), QStringList({"Doboz", "Üveg 0,5 l", "Címke"}));
        // A stored number shows with its leading blank until the box is left.
        EXPECT_EQ(shownFields(), QStringList({"Doboz", "", "db", "db", " 12", "db", "db", " 50"}));
        // The stored 0.5 shows as " .5": a leading blank and no zero before the point.
        clickEntry(ed.list, 1);
        EXPECT_EQ(shownFields(),
                  QStringList({"Üveg 0,5 l", "barna", "l", "l", " .5", "db", "db", " 100"}));
        EXPECT_TRUE(browsing());
        EXPECT_TRUE(messages().isEmpty());
    });
}

TEST_F(CsomagoloTest, NewRowStoresBothUnitsAndStartsWithNoStock) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        EXPECT_EQ(shownFields(), QStringList({"", "", "kg", "kg", "0", "kg", "kg", "0"}));
        // The trailing blank is deliberate: the name is expected to be stored and listed with it,
        // whereas the note made only of blanks further down is stored as NULL.
        type(ed.txtNEV, "Kupak ");
        pick(ed.cmbT_EGYSEG, 2);
        // A sign typed first would read as 0: it goes in front of the digits.
        selectAndType(ed.mebT_MENNYISEG, "2.50");
        // After typing, the caret stands behind "2.50". Home moves it to the front, so the minus
        // gives "-2.50", which is stored and shown as -2.5.
        QTest::keyClick(ed.mebT_MENNYISEG, Qt::Key_Home);
        QTest::keyClicks(ed.mebT_MENNYISEG, "-");
        pick(ed.cmbEGYSEG, 1);
        EXPECT_EQ(ed.lblT_EGYSEG->text(), "l");
        EXPECT_EQ(ed.lblEGYSEG->text(), "db");
        type(ed.txtMEMO, "  ");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(entries(ed.list).last(), "Kupak ");
        EXPECT_EQ(ed.list->listIndex(), 3);
        EXPECT_EQ(ed.mebT_MENNYISEG->value(), "-2.5");
    });
    // The third entry of the unit list is stored as 3 and the second as 2, so the row holds unit
    // keys, not list positions. The stock, which has no box among the shown fields, is written as
    // 0.
    EXPECT_EQ(rows("select * from Csomagoló where CS_ID = 9"),
              QStringList({"9|Kupak |NULL|3|-2.5|2|0|0|NULL"}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CsomagoloTest, CapacityThatReadsAsZeroIsRefused) {
    withEditor(ed, [&] {
        // Four ways of reading as zero: a plain zero, an empty box, text without digits, and
        // digits ending in a bare point.
        for (const QString& typed : {QString("0"), QString(""), QString("abc"), QString("0.")}) {
            SCOPED_TRACE(typed.toStdString());
            boxes.clear();
            click(ed.cmdUj);
            type(ed.txtNEV, "Fólia");
            selectAndType(ed.mebT_MENNYISEG, typed);
            click(ed.cmdOK);
            EXPECT_EQ(messages(), QStringList({"Az űrtartalom egysége nem lehet nulla!"}));
            EXPECT_EQ(QApplication::focusWidget(), ed.mebT_MENNYISEG);
            EXPECT_TRUE(ed.cmdOK->isVisible());
            // A refused save leaves the editor in entry mode, so the round has to cancel before
            // the next one can start a new row.
            click(ed.cmdMegsem);
        }
        // The name comes first.
        boxes.clear();
        click(ed.cmdUj);
        // Both the name and the capacity are invalid here, yet only the name is reported: checking
        // stops at the first failure.
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A megnevezés megadása kötelező!"}));
        EXPECT_EQ(QApplication::focusWidget(), ed.txtNEV);
        click(ed.cmdMegsem);
    });
    EXPECT_EQ(scalar("select count(*) from Csomagoló").toInt(), 3);
}

// 1e309 does not fit a double: it stays as typed, and OK says what is wrong
// with it instead of calling it zero or storing 0.
TEST_F(CsomagoloTest, NumberTooLargeIsRefusedAsSuchAndKeptAsTyped) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        type(ed.txtNEV, "Fólia");
        selectAndType(ed.mebT_MENNYISEG, "1e309");
        // Filling another box before reading the first one shows that moving on does not rewrite
        // the oversized number.
        selectAndType(ed.mebMIN_KESZLET, "5");
        EXPECT_EQ(ed.mebT_MENNYISEG->value(), "1e309");
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A megadott szám túl nagy, nem tárolható!"}));
        EXPECT_EQ(QApplication::focusWidget(), ed.mebT_MENNYISEG);
        EXPECT_EQ(ed.mebT_MENNYISEG->value(), "1e309");
        EXPECT_TRUE(ed.cmdOK->isVisible());
        boxes.clear();
        // 1e308 is still below the largest double, about 1.8e308, so the same entry is now
        // accepted without starting over.
        selectAndType(ed.mebT_MENNYISEG, "1e308");
        click(ed.cmdOK);
        EXPECT_TRUE(messages().isEmpty());
    });
    EXPECT_EQ(rows("select DESCRIPTION, T_MENNYISEG, MIN_KESZLET from Csomagoló where CS_ID = 9"),
              QStringList({"Fólia|1e+308|5"}));
}

// Another program holds the file, as a writer (the save cannot begin) or as
// a reader (the save cannot commit): within a second the user reads why, the
// window kept repainting meanwhile, the typing stays, and OK saves once the
// other program lets go, with the next key and no trace of the failed try
// (after the reader, the user cancels and enters another row instead).
TEST_F(CsomagoloTest, SaveWhileAnotherProgramHoldsTheFileIsToldAtOnceAndCanBeRetried) {
    ZENDOR_FILE_ONLY("another program's lock on the whole file");
    int expectedKey = 9;
    // BEGIN IMMEDIATE takes the write lock straight away. A plain BEGIN takes none, so the SELECT
    // after it is what acquires the read lock, which then lasts until the transaction ends.
    for (const QString hold : {"BEGIN IMMEDIATE", "BEGIN; SELECT count(*) FROM Csomagoló"}) {
        SCOPED_TRACE(hold.toStdString());
        const bool retry = hold == "BEGIN IMMEDIATE";
        const QString name = retry ? "Fólia" : "Kupak";
        auto other = std::make_unique<test::OtherProgram>(path);
        other->run(hold);
        boxes.clear();
        withEditor(ed, [&] {
            const int entriesBefore = ed.list->listCount();
            click(ed.cmdUj);
            type(ed.txtNEV, "Fólia");
            selectAndType(ed.mebT_MENNYISEG, "3");
            const test::WaitWatch wait([&] { click(ed.cmdOK); });
            EXPECT_LT(wait.waitedMs, 1000);
            EXPECT_GE(wait.ticks, 5) << "the event loop did not run during the wait";
            EXPECT_EQ(messages(),
                      QStringList({"5:   Az adatbázisfájlt egy másik program zárolja: " + path}));
            EXPECT_TRUE(ed.cmdOK->isVisible());
            EXPECT_EQ(ed.txtNEV->text(), "Fólia");
            EXPECT_EQ(ed.mebT_MENNYISEG->value(), "3");
            // The list must not gain an entry for a row that was never committed.
            EXPECT_EQ(ed.list->listCount(), entriesBefore);

            // Ending the other transaction releases the lock while the editor is still in entry
            // mode, so the first round can simply press OK again.
            other->run("ROLLBACK");
            boxes.clear();
            if (!retry) {
                // Abandoning the failed row and entering a differently named one would expose
                // leftovers of the first attempt, either as an extra row or as a skipped key.
                click(ed.cmdMegsem);
                click(ed.cmdUj);
                type(ed.txtNEV, name);
                selectAndType(ed.mebT_MENNYISEG, "3");
            }
            click(ed.cmdOK);
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(entries(ed.list).last(), name);
            EXPECT_EQ(ed.txtNEV->text(), name);
            EXPECT_EQ(ed.list->itemData(ed.list->listIndex()), expectedKey);
            EXPECT_EQ(ed.list->listCount(), entriesBefore + 1);
        });
        other.reset();
        EXPECT_EQ(rows("select DESCRIPTION, T_MENNYISEG from Csomagoló where CS_ID = " +
                       QString::number(expectedKey)),
                  QStringList({name + "|3"}));
        // The counter must have moved by one per round, to 9 and then 10. Had the failed try kept
        // its increment, it would be one ahead.
        EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'Csomagoló'").toInt(),
                  expectedKey);
        ++expectedKey;
    }
    // Three starting rows plus one saved in each of the two rounds.
    EXPECT_EQ(scalar("select count(*) from Csomagoló").toInt(), 5);
}

TEST_F(CsomagoloTest, CancelRestoresBothUnitListsAndTheNumbers) {
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        const QStringList shown = shownFields();
        doubleClickEntry(ed.list, 1);
        pick(ed.cmbT_EGYSEG, 1);
        pick(ed.cmbEGYSEG, 1);
        selectAndType(ed.mebMIN_KESZLET, "7");
        leave(ed.mebMIN_KESZLET);
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
        // New empties the fields, so this second cancel has to bring back the selected row and not
        // merely leave the boxes alone.
        click(ed.cmdUj);
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
    });
    EXPECT_EQ(rows("select * from Csomagoló where CS_ID = 5"),
              QStringList({"5|Üveg 0,5 l|barna|3|0.5|2|120|100|NULL"}));
}

// The note is second in the undo buffer and the row, but Tab reaches it last:
// it stands at the bottom of the window.
TEST_F(CsomagoloTest, TabFollowsTheFieldsDownTheWindow) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 0);
        EXPECT_EQ(tabOrder(6), QStringList({"txtNEV", "cmbT_EGYSEG", "mebT_MENNYISEG", "cmbEGYSEG",
                                            "mebMIN_KESZLET", "txtMEMO"}));
        click(ed.cmdMegsem);
    });
}

TEST_F(CsomagoloTest, RenamedRowKeepsItsOldNameInTheListUntilReopened) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 2);
        ed.txtNEV->selectAll();
        type(ed.txtNEV, "Matrica");
        // A minimum stock of zero is accepted, unlike a capacity of zero.
        selectAndType(ed.mebMIN_KESZLET, "0");
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"Doboz", "Üveg 0,5 l", "Címke"}));
    });
    EXPECT_EQ(rows("select * from Csomagoló where CS_ID = 8"),
              QStringList({"8|Matrica|NULL|2|1|2|900|0|NULL"}));
    // Opening the editor again reads the names from the table, so the new one appears.
    withEditor(ed, [&] { EXPECT_EQ(entries(ed.list).last(), "Matrica"); });
}

TEST_F(CsomagoloTest, PackagingInABillOfMaterialsCannotBeDeleted) {
    db.exec(
        "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) values (1, 'Sör', '', 2, 0, '2203', 0.25, null, 0, 0, 0, 0, 0)");
    // The 5 ties this entry to Üveg 0,5 l, the row the test then tries to delete.
    db.exec("insert into KésztermékCsomagoló values (1, 1, 5, 1000)");
    // Set before opening, this makes the editor start on the row with that key instead of the
    // first one.
    ed.DefaultID = 5;
    withEditor(ed, [&] {
        ASSERT_EQ(ed.txtNEV->text(), "Üveg 0,5 l");
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        // Asserted rather than expected, because the lines below index the second box.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].text, "Valóban törölni szeretné a csomagoló adatait?");
        EXPECT_EQ(boxes.shown()[0].title, "Csomagoló törlése");
        EXPECT_EQ(boxes.shown()[1].text,
                  "A rekord nem törölhető, mert kapcsolódik valamely késztermék rekordhoz!\r"
                  "Ha törölni szeretné először szüntesse meg a kapcsolatot. (Késztermékek menü)");
        EXPECT_EQ(boxes.shown()[1].icon, ui::MsgIcon::Critical);
        EXPECT_EQ(boxes.shown()[1].title, "");
        EXPECT_EQ(entries(ed.list), QStringList({"Doboz", "Üveg 0,5 l", "Címke"}));
        EXPECT_EQ(ed.list->listIndex(), 1);
        // Another row can still be deleted.
        clickEntry(ed.list, 2);
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(entries(ed.list), QStringList({"Doboz", "Üveg 0,5 l"}));
        // The deleted row was the last one, at index 2, so the selection moves to the new last
        // entry.
        EXPECT_EQ(ed.list->listIndex(), 1);
    });
    EXPECT_EQ(rows("select CS_ID from Csomagoló order by CS_ID"), QStringList({"3", "5"}));
}

TEST_F(CsomagoloTest, OtherDeleteFailureShowsTheEngineErrorAndKeepsTheList) {
    // The database itself now refuses the deletion, which leads to a different message from the
    // one for packaging still in use: the engine's own text, no icon and the program's title.
    refuse("zarolt", "delete", "Csomagoló", "zárolt rekord");
    withEditor(ed, [&] {
        clickEntry(ed.list, 2);
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.shown()[1].text.startsWith("19:   "))
            << boxes.shown()[1].text.toStdString();
        EXPECT_EQ(boxes.shown()[1].icon, ui::MsgIcon::None);
        EXPECT_EQ(boxes.shown()[1].title, "ZENDOR");
        EXPECT_EQ(entries(ed.list), QStringList({"Doboz", "Üveg 0,5 l", "Címke"}));
        EXPECT_EQ(ed.list->listIndex(), 2);
        EXPECT_EQ(ed.txtNEV->text(), "Címke");
        // No answer: nothing happens.
        boxes.clear();
        boxes.answer(ui::MsgAnswer::No);
        pressDelete(ed.list);
        // Only the question appears. Had the deletion been attempted, the refusal would have
        // produced a second box.
        EXPECT_EQ(boxes.shown().size(), 1u);
    });
    EXPECT_EQ(scalar("select count(*) from Csomagoló").toInt(), 3);
}

TEST_F(CsomagoloTest, CapacityBoxNormalisesOnLeavingAndLongNumbersSurvive) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 0);
        // The rounds replace the text of the same box in one edit, so 12345678 from the last round
        // is what OK stores.
        for (const auto& [typed, left] : {std::pair{"12abc", "12"}, std::pair{"7.250", "7.25"},
                                          std::pair{"12345678", "12345678"}}) {
            SCOPED_TRACE(typed);
            selectAndType(ed.mebT_MENNYISEG, typed);
            leave(ed.mebT_MENNYISEG);
            EXPECT_EQ(ed.mebT_MENNYISEG->value(), left);
        }
        click(ed.cmdOK);
        clickEntry(ed.list, 0);
        // Shown again with its leading blank: nine characters, all of them kept.
        EXPECT_EQ(ed.mebT_MENNYISEG->value(), " 12345678");
        doubleClickEntry(ed.list, 0);
        // Only the note changes in this second save, so the capacity is read back from its
        // displayed form with the leading blank and must still be stored as the same number.
        type(ed.txtMEMO, "új");
        click(ed.cmdOK);
    });
    EXPECT_EQ(rows("select T_MENNYISEG, " + storedType("T_MENNYISEG") +
                   ", MEMO from Csomagoló where CS_ID = 3"),
              QStringList({"12345678|real|új"}));
}

TEST_F(CsomagoloTest, EmptyTableAndMissingUnits) {
    db.exec("delete from Csomagoló");
    withEditor(ed, [&] {
        EXPECT_EQ(messages(), QStringList({"Az 'Csomagoló' tábla még nem tartalmaz adatokat!"}));
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
        EXPECT_EQ(ed.list->listCount(), 0);
        EXPECT_EQ(ed.mebT_MENNYISEG->value(), "0");
    });
    // Neither unit key, 9 nor 8, exists among the units, so opening the row reports the problem
    // once per unit. Both lists then show kg, the unit a new row also starts with.
    db.exec(
        "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, KESZLET, "
        "MIN_KESZLET) values (1, 'Zsák', null, 9, 25, 8, 0, 0)");
    boxes.clear();
    withEditor(ed, [&] {
        EXPECT_EQ(
            messages(),
            QStringList(2, "A rekordhoz tartozó alapegység nem szerepel a nyílvántartásban!"));
        EXPECT_EQ(ed.cmbT_EGYSEG->text(), "kg");
        EXPECT_EQ(ed.cmbEGYSEG->text(), "kg");
    });
}

}  // namespace
