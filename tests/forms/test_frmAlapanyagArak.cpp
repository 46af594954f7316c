/*
 * These tests cover entering one price per pair of raw material and supplier. withPrices opens the
 * raw material editor, selects a material there and opens the price window above it, since the
 * price window works on the material that is current in the editor. Selecting a supplier shows the
 * stored price, a double-click starts editing, and OK or cancel returns to browsing. The outcome
 * is then read from AlapanyagÁrak, which the fixture seeds with a single row so that inserts and
 * updates can be told apart by key.
 */
#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

class AlapanyagArakTest : public test::BomTest {
  protected:
    forms::frmAlapanyagok& materials = windows->alapanyagok();
    forms::frmAlapanyagArak& prices = windows->alapanyagArak();

    // Árpa (key 3) gets a price of 185.5 from supplier 7 under price key 1. The other pairs have
    // no price, so saving one of them has to insert a row.
    AlapanyagArakTest() {
        db.exec(
            "insert into Beszállítók values "
            "(7, 'Malom Kft.', '6000', 'Kecskemét', '', '', '1234567890', '', "
            "'123456781234567812345678', '', '', 'Nagy Lajos')");
        db.exec("insert into AlapanyagÁrak values (1, 3, 7, 185.5)");
        // The counter has to match the highest key in use: with LAST_ID at 1 the next new price
        // takes key 2.
        db.exec("update Seq set LAST_ID = 1 where \"table\" = 'AlapanyagÁrak'");
    }

    // The price window for the raw material at list entry `entry` (name order:
    // Árpa, Bors, Cukor, Méz, Zab).
    void withPrices(int entry, const std::function<void()>& body) {
        withEditor(materials, [&] {
            clickEntry(materials.list, entry);
            inModal(materials.cmdArak, [&](QWidget*) { body(); });
        });
    }
    QStringList suppliers() const { return entries(prices.lstSzallitok); }
    // The OK button is left out on purpose: in browse mode it is enabled or not depending on the
    // price shown, so it does not tell the mode.
    bool browsing() const {
        return !prices.mebAR->isEnabled() && !prices.cmdMegsem->isEnabled() &&
               prices.cmdKilep->isEnabled() && prices.lstSzallitok->isEnabled();
    }
};

TEST_F(AlapanyagArakTest, ListsEverySupplierAndShowsEachPairsPrice) {
    withPrices(0, [&] {
        EXPECT_EQ(prices.window()->windowTitle(), "Alapanyag árak megadása");
        EXPECT_EQ(materials.A_ID, 3);
        ASSERT_EQ(suppliers().size(), 2);
        EXPECT_EQ(prices.lstSzallitok->itemData(0), 0);  // the own company
        EXPECT_EQ(prices.lstSzallitok->listIndex(), 0);
        // A pair without a row shows "0" and has an empty tag; a pair with a stored price carries
        // that row's AR_ID in the tag.
        EXPECT_EQ(prices.mebAR->value(), "0");
        EXPECT_EQ(prices.mebAR->tag(), "");
        EXPECT_FALSE(prices.cmdHozzarendel->isEnabled());
        clickEntry(prices.lstSzallitok, 1);
        EXPECT_EQ(prices.mebAR->value(), "185.5");
        EXPECT_EQ(prices.mebAR->tag(), "1");
        // A stored price enables OK in browse mode; OK writes it back.
        EXPECT_TRUE(prices.cmdHozzarendel->isEnabled());
        EXPECT_TRUE(browsing());
    });
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AlapanyagArakTest, FirstPriceOfAPairInsertsThenUpdatesTheSameRow) {
    withPrices(2, [&] {  // Cukor, no price yet
        doubleClickEntry(prices.lstSzallitok, 1);
        EXPECT_TRUE(prices.mebAR->isEnabled());
        EXPECT_FALSE(prices.cmdKilep->isEnabled());
        EXPECT_FALSE(prices.lstSzallitok->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), prices.mebAR);
        // The "0" of a pair without a price is no price to store: OK waits
        // for one, as it does when 0 is typed.
        EXPECT_FALSE(prices.cmdHozzarendel->isEnabled());
        type(prices.mebAR, "12.5");
        click(prices.cmdHozzarendel);
        EXPECT_TRUE(browsing());
        EXPECT_FALSE(prices.cmdHozzarendel->isEnabled());
        // Clicking OK takes the focus from the box, which rewrites "12.5" in the two-decimal form.
        EXPECT_EQ(prices.mebAR->value(), "12.50");
        doubleClickEntry(prices.lstSzallitok, 1);
        // The tag now holds the key given to the inserted row, so the next save updates row 2
        // instead of adding another.
        EXPECT_EQ(prices.mebAR->tag(), "2");
        // A negative price is accepted; zero is the value that keeps OK disabled.
        selectAndType(prices.mebAR, "-3");
        click(prices.cmdHozzarendel);
        // The own company may be given a price like any supplier.
        doubleClickEntry(prices.lstSzallitok, 0);
        type(prices.mebAR, "99");
        click(prices.cmdHozzarendel);
    });
    // Row 2 was inserted with 12.5 and then updated to -3, and the own company's price took the
    // next key: 2 and 3 are used once each, and the seeded row is untouched.
    EXPECT_EQ(rows("select * from AlapanyagÁrak order by AR_ID"),
              QStringList({"1|3|7|185.5", "2|2|7|-3", "3|2|0|99"}));
}

TEST_F(AlapanyagArakTest, BoxFormsAndCancelWritesNothing) {
    struct Case {
        const char* typed;
        const char* shown;
        bool ok;
    };
    // A text without a number becomes zero and disables OK, while a space inside the digits is
    // dropped, so "1 234" is read as 1234 and not as 1.
    const Case cases[] = {{"12.5", "12.50", true},
                          {"7", "7.00", true},
                          {"abc", "0.00", false},
                          {"1 234", "1234.00", true}};
    withPrices(0, [&] {
        doubleClickEntry(prices.lstSzallitok, 1);
        for (const Case& c : cases) {
            selectAndType(prices.mebAR, c.typed);
            leave(prices.mebAR);
            EXPECT_EQ(prices.mebAR->value(), c.shown) << c.typed;
            EXPECT_EQ(prices.cmdHozzarendel->isEnabled(), c.ok) << c.typed;
        }
        click(prices.cmdMegsem);
        EXPECT_TRUE(browsing());
        // Cancel ends the editing but leaves the last text in the box; the stored price comes back
        // when the supplier is selected again.
        EXPECT_EQ(prices.mebAR->value(), "1234.00");
        clickEntry(prices.lstSzallitok, 1);
        EXPECT_EQ(prices.mebAR->value(), "185.5");
    });
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList({"1|3|7|185.5"}));
}

TEST_F(AlapanyagArakTest, FailedWriteIsShownAndKeepsTheTypedPriceAndEditing) {
    refuse("tele", "update", "AlapanyagÁrak", "betelt a lemez");
    withPrices(0, [&] {
        doubleClickEntry(prices.lstSzallitok, 1);
        selectAndType(prices.mebAR, "200");
        click(prices.cmdHozzarendel);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(prices.mebAR->value(), "200.00");
        EXPECT_TRUE(prices.mebAR->isEnabled());
        EXPECT_FALSE(prices.cmdKilep->isEnabled());
        // With the refusal lifted, the second click saves the text that was kept, without any
        // retyping.
        allow("tele", "AlapanyagÁrak");
        click(prices.cmdHozzarendel);
        EXPECT_TRUE(browsing());
    });
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList({"1|3|7|200"}));
}

// A stored price nobody typed is never rounded on its way back: leaving the
// box pads it to two decimals at most, and OK writes it back as stored.
TEST_F(AlapanyagArakTest, StoredPriceNobodyTypedKeepsEveryDecimal) {
    db.exec("update AlapanyagÁrak set AR = 185.125 where AR_ID = 1");
    // In floating point 0.1 + 0.2 is 0.30000000000000004, so a save that went through the shown
    // text "0.3" would store a different number.
    db.exec("insert into AlapanyagÁrak values (2, 3, 0, 0.1 + 0.2)");
    withPrices(0, [&] {
        clickEntry(prices.lstSzallitok, 1);
        EXPECT_EQ(prices.mebAR->value(), "185.125");
        doubleClickEntry(prices.lstSzallitok, 1);
        EXPECT_EQ(prices.mebAR->selectedText(), "185.125");
        leave(prices.mebAR);
        EXPECT_EQ(prices.mebAR->value(), "185.125");
        click(prices.cmdHozzarendel);
        EXPECT_TRUE(browsing());
        doubleClickEntry(prices.lstSzallitok, 0);
        EXPECT_EQ(prices.mebAR->value(), "0.3");
        click(prices.cmdHozzarendel);
        // The click on OK made the box lose the focus and pad its text; the stored number is
        // checked separately below.
        EXPECT_EQ(prices.mebAR->value(), "0.30");
    });
    // The comparison is made by the database on the full numbers, so the count reaches 2 only if
    // neither price was rounded.
    EXPECT_EQ(scalar("select count(*) from AlapanyagÁrak where (AR_ID = 1 and AR = 185.125) or "
                     "(AR_ID = 2 and AR = 0.1 + 0.2)")
                  .toInt(),
              2);
}

// A price too large to store is not 0: OK refuses it, the typed text and the
// editing stay, and nothing is written.
TEST_F(AlapanyagArakTest, PriceTooLargeIsRefusedAndKeptAsTyped) {
    withPrices(0, [&] {
        doubleClickEntry(prices.lstSzallitok, 1);
        // The largest double is about 1.8e308, so 1e309 has the form of a number but no finite
        // value.
        selectAndType(prices.mebAR, "1e309");
        leave(prices.mebAR);
        EXPECT_EQ(prices.mebAR->value(), "1e309");
        // OK stays enabled for such a text, so the refusal has to come from the click itself.
        EXPECT_TRUE(prices.cmdHozzarendel->isEnabled());
        click(prices.cmdHozzarendel);
        EXPECT_EQ(messages(), QStringList({"A megadott szám túl nagy, nem tárolható!"}));
        EXPECT_EQ(QApplication::focusWidget(), prices.mebAR);
        EXPECT_EQ(prices.mebAR->value(), "1e309");
        EXPECT_FALSE(browsing());
    });
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList({"1|3|7|185.5"}));
}

TEST_F(AlapanyagArakTest, NewPriceWithoutItsCounterIsRefusedAndNothingIsWritten) {
    db.exec("delete from Seq where \"table\" = 'AlapanyagÁrak'");
    // Entry 2 is Cukor, which has no price: only an insert needs a new key, so an update would not
    // meet the deleted counter.
    withPrices(2, [&] {
        doubleClickEntry(prices.lstSzallitok, 1);
        type(prices.mebAR, "12.5");
        click(prices.cmdHozzarendel);
        EXPECT_EQ(messages(), QStringList({"Az új sor nem menthető: a 'Seq' táblából hiányzik az "
                                           "'AlapanyagÁrak' számláló sora.\rHelyreállítás: "
                                           "zendor-db check --repair"}));
        EXPECT_TRUE(prices.mebAR->isEnabled());
        EXPECT_FALSE(prices.cmdKilep->isEnabled());
        EXPECT_EQ(prices.mebAR->value(), "12.50");
    });
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList({"1|3|7|185.5"}));
    // The refused save must not create the counter row by itself; that is left to the repair
    // command named in the message.
    EXPECT_EQ(scalar("select count(*) from Seq where \"table\" = 'AlapanyagÁrak'").toInt(), 0);
}

TEST_F(AlapanyagArakTest, NoSupplierAtAll) {
    db.exec("delete from Beszállítók");
    withPrices(0, [&] {
        EXPECT_EQ(messages(), QStringList({"Az 'Beszállítók' tábla még nem tartalmaz adatokat!"}));
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
        EXPECT_EQ(boxes.shown()[0].title, "");
        EXPECT_EQ(prices.lstSzallitok->listCount(), 0);
        EXPECT_EQ(prices.mebAR->value(), "0");
        EXPECT_FALSE(prices.cmdHozzarendel->isEnabled());
        // The list has no entry to aim at, so the double-click goes to its empty area, and it must
        // not start an edit without a supplier.
        QTest::mouseDClick(prices.lstSzallitok->viewport(), Qt::LeftButton);
        EXPECT_FALSE(prices.mebAR->isEnabled());
        EXPECT_TRUE(prices.cmdKilep->isEnabled());
    });
}

}  // namespace
