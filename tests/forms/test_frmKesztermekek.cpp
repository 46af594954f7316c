/*
 * Drives the finished-product editor through its widgets against a seeded database and checks both
 * what the window shows and what the table holds. The fixture stores three products; a test may
 * alter them before withEditor opens the window, because the editor reads the table on opening.
 * The body passed to withEditor clicks and types while the window is open, and stored rows are
 * read back after it closes. Message boxes are recorded, so tests that count them first clear
 * notices raised by merely selecting a product.
 */
#include <QTest>

#include "forms/frmKesztermekek.h"
#include "tests/forms/FormsFixture.h"

using namespace zendor;
using zendor::forms::frmKesztermekek;

namespace {

class KesztermekekTest : public test::FormsTest {
  protected:
    // Bound before the constructor body inserts the rows, which works because the table is read
    // when the editor opens, not here.
    frmKesztermekek& ed = windows->kesztermekek();

    KesztermekekTest() {
        // Product 3 has a VAT rate of 0.2, which matches no entry of the VAT box, so selecting it
        // raises a notice.
        db.exec(
            "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) values "
            "(1, 'Málnaszörp', '0,7 l', 3, 20, '2009 89', 0.25, null, 900, 850, 800, 750, 700),"
            "(2, 'Baracklekvár', '', 1, 0, '2007 99', 0.12, 'cukor nélkül', 1200, 0, 0, 0, 0),"
            "(3, 'Meggybefőtt', '', 1, 5, '2008 60', 0.2, null, 0, 0, 0, 0, 0)");
        // Must equal the highest key inserted above: the next saved product then gets 4.
        db.exec("update Seq set LAST_ID = 3 where \"table\" = 'Késztermék'");
    }

    // The expected lists rely on this order, and the cancel test reads the unit as element 2.
    QStringList shownFields() const {
        return {ed.txtNEV->text(),  ed.txtEXTRA_ATTR->text(), ed.cmbEGYSEG->text(),
                ed.txtVTSZ->text(), ed.cmbAFA_KAT->text(),    ed.txtMEMO->text()};
    }
};

TEST_F(KesztermekekTest, ShowsVatByExactValueAndReportsAnyOther) {
    withEditor(ed, [&] {
        EXPECT_EQ(ed.window()->windowTitle(), "[Késztermék adatok]");
        EXPECT_EQ(shownFields(), QStringList({"Málnaszörp", "0,7 l", "l", "2009 89", "25 %", ""}));
        clickEntry(ed.list, 1);
        EXPECT_EQ(shownFields(),
                  QStringList({"Baracklekvár", "", "kg", "2007 99", "12 %", "cukor nélkül"}));
        EXPECT_TRUE(messages().isEmpty());
        clickEntry(ed.list, 2);
        EXPECT_EQ(messages(), QStringList({"A rekordhoz tartozó áfa kategória nem szerepel a "
                                           "nyílvántartásban!!"}));
        // After the failed lookup the box shows "25 %", not the "12 %" left from the product
        // before, while the record has moved on to key 3.
        EXPECT_EQ(ed.cmbAFA_KAT->text(), "25 %");
        EXPECT_EQ(ed.rsKesztermekek()->field(0).toInt(), 3);
    });
}

TEST_F(KesztermekekTest, NewProductStartsWithNoStockAndNoPrices) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        EXPECT_FALSE(ed.cmdOsszetevok->isEnabled());
        type(ed.txtNEV, "Szilvalekvár");
        // Blanks alone count as not filled in, so OK stops with a message and puts the focus back
        // here.
        type(ed.txtVTSZ, "   ");
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A VTSZ nincs kitöltve!"}));
        EXPECT_EQ(QApplication::focusWidget(), ed.txtVTSZ);
        // The text is added to the three blanks still in the field. The check ignores them, but
        // they are stored, hence "   2007" in the row below.
        type(ed.txtVTSZ, "2007");
        // The number is a step, not an index: the -1 in the update test takes the unit from 3 to
        // 2.
        pick(ed.cmbAFA_KAT, 1);
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list).last(), "Szilvalekvár");
        EXPECT_TRUE(ed.cmdArak->isEnabled());
        EXPECT_TRUE(ed.cmdOsszetevok->isEnabled());
        EXPECT_EQ(ed.rsKesztermekek()->field(0).toInt(), 4);
    });
    EXPECT_EQ(rows("select * from Késztermék where K_ID = 4"),
              QStringList({"4|Szilvalekvár||1|0|   2007|0.12|NULL|0|0|0|0|0|NULL"}));
}

TEST_F(KesztermekekTest, UpdateLeavesStockAndPricesAlone) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 0);
        type(ed.txtMEMO, "  ");
        pick(ed.cmbEGYSEG, -1);
        click(ed.cmdOK);
    });
    // Only the unit changes, from 3 to 2. The blank memo is stored as NULL, and stock 20 and the
    // five prices must survive, as the form has no say over them.
    EXPECT_EQ(rows("select * from Késztermék where K_ID = 1"),
              QStringList({"1|Málnaszörp|0,7 l|2|20|2009 89|0.25|NULL|900|850|800|750|700|NULL"}));
}

TEST_F(KesztermekekTest, DeleteKeyRemovesAtOnceAndRefills) {
    // Set before opening, this selects the product with key 3 instead of the first entry.
    ed.DefaultID = 3;
    withEditor(ed, [&] {
        ASSERT_EQ(ed.txtNEV->text(), "Meggybefőtt");
        // Product 3 has already raised its VAT notice, which would otherwise be taken for a
        // question about the deletion.
        boxes.clear();
        pressDelete(ed.list);
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(entries(ed.list), QStringList({"Málnaszörp", "Baracklekvár"}));
        EXPECT_EQ(ed.list->listIndex(), 0);
        EXPECT_EQ(ed.txtNEV->text(), "Málnaszörp");
    });
    EXPECT_EQ(scalar("select count(*) from Késztermék where K_ID = 3").toInt(), 0);
}

TEST_F(KesztermekekTest, RefusedDeletionIsShownAndTheWindowStaysConsistent) {
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values (1, 'Málna', '', 1, 0, 0, '0810', 0.25, null)");
    // This row refers to product 2, so the database refuses to delete that product.
    db.exec("insert into KésztermékAlapanyag values (1, 2, 1, 600)");
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("-2147467259:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::None);
        EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
        // List, selection, fields and record must all still agree on product 2 after the failure.
        EXPECT_EQ(entries(ed.list), QStringList({"Málnaszörp", "Baracklekvár", "Meggybefőtt"}));
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtNEV->text(), "Baracklekvár");
        EXPECT_EQ(ed.rsKesztermekek()->field(0).toInt(), 2);
        EXPECT_TRUE(ed.cmdUj->isVisible());
        EXPECT_TRUE(ed.list->isEnabled());
    });
    EXPECT_EQ(scalar("select count(*) from Késztermék").toInt(), 3);
}

TEST_F(KesztermekekTest, SideButtonsHandOverTheProductSelectedAtEachPress) {
    withEditor(ed, [&] {
        clickEntry(ed.list, 2);
        boxes.clear();
        pressAndLeave(ed.cmdOsszetevok, "frmKOsszetevok");
        // K_ID follows the selection at the moment of the press: 3 now, 1 after the next
        // selection.
        EXPECT_EQ(ed.K_ID, 3);
        clickEntry(ed.list, 0);
        pressAndLeave(ed.cmdArak, "frmKesztermekArak");
        EXPECT_EQ(ed.K_ID, 1);
    });
    EXPECT_EQ(ed.K_ID, 1);
}

// Browsing, Tab goes from the list through the buttons below it and on to
// "Új" and the side buttons beside it, then back to the list.
TEST_F(KesztermekekTest, TabReachesTheSideButtonsAfterNew) {
    withEditor(ed, [&] {
        ASSERT_EQ(QApplication::focusWidget(), ed.list);
        EXPECT_EQ(tabOrder(7), QStringList({"lstKesztermekek", "cmdKilep", "cmdHelp", "cmdUj",
                                            "cmdArak", "cmdOsszetevok", "lstKesztermekek"}));
    });
}

TEST_F(KesztermekekTest, CancelRestoresAndAMissingUnitIsReported) {
    db.exec("update Késztermék set EGYSEG = 42 where K_ID = 2");
    withEditor(ed, [&] {
        clickEntry(ed.list, 1);
        EXPECT_EQ(messages(),
                  QStringList({"A rekordhoz tartozó alapegység nem szerepel a nyílvántartásban!"}));
        const QStringList shown = shownFields();
        // Unit 42 does not exist, so the box shows "kg" although the record says otherwise.
        EXPECT_EQ(shown[2], "kg");
        doubleClickEntry(ed.list, 1);
        type(ed.txtNEV, "x");
        type(ed.txtVTSZ, "y");
        pick(ed.cmbAFA_KAT, -1);
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
        click(ed.cmdUj);
        click(ed.cmdMegsem);
        EXPECT_EQ(shownFields(), shown);
        EXPECT_TRUE(ed.cmdArak->isEnabled());
        EXPECT_TRUE(ed.cmdOsszetevok->isEnabled());
    });
    // The "kg" on display was a fallback and must not reach the table when editing is cancelled.
    EXPECT_EQ(scalar("select EGYSEG from Késztermék where K_ID = 2").toInt(), 42);
}

TEST_F(KesztermekekTest, EmptyTableDisablesBothSideButtons) {
    db.exec("delete from Késztermék");
    withEditor(ed, [&] {
        EXPECT_EQ(messages(), QStringList({"Az 'Késztermék' tábla még nem tartalmaz adatokat!"}));
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        EXPECT_FALSE(ed.cmdOsszetevok->isEnabled());
        click(ed.cmdUj);
        click(ed.cmdMegsem);
        // With no product to return to, cancelling leaves the buttons disabled, unlike in the
        // cancel test above.
        EXPECT_FALSE(ed.cmdArak->isEnabled());
        EXPECT_FALSE(ed.cmdOsszetevok->isEnabled());
    });
}

}  // namespace
