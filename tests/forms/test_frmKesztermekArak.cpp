/*
 * Checks the window with a product's five prices, which is reached from the product editor.
 * withTiers opens that editor, selects a product, presses its price button and runs the test body
 * inside the nested modal window; when it returns, both windows are closed and the stored row can
 * be compared. The tests keep three things apart: the text in a box, the number behind it and the
 * value in the table. A typed price is brought to two decimals when its box is left, while an
 * untouched one goes back to the table exactly as it was read.
 */
#include "forms/frmKesztermekArak.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

class KesztermekArakTest : public test::BomTest {
  protected:
    forms::frmKesztermekArak& tiers = windows->kesztermekArak();

    // product is the zero-based place in the list, not the key: the tests pass 0 for the product
    // with K_ID 1 and 1 for K_ID 2.
    void withTiers(int product, const std::function<void()>& body) {
        withEditor(products, [&] {
            clickEntry(products.list, product);
            inModal(products.cmdArak, [&](QWidget*) { body(); });
        });
    }
    QStringList shown() const {
        return {tiers.mebAR->value(), tiers.mebAR2->value(), tiers.mebAR3->value(),
                tiers.mebAR4->value(), tiers.mebAR5->value()};
    }
    // True when all the signs of modify mode agree; the third box stands for the five. A false
    // result therefore just says that one of them differs, which is why some tests check single
    // controls as well. isVisible() is also false in a closed window, so call this while it is
    // open.
    bool modifying() const {
        return tiers.cmdOK->isVisible() && tiers.cmdMegsem->isVisible() &&
               !tiers.cmdModosit->isVisible() && !tiers.cmdKilep->isEnabled() &&
               tiers.mebAR3->isEnabled();
    }
    // One string for a row, its columns joined by "|". Numbers come without padding here: 449.5,
    // where the box shows 449.50.
    QStringList stored(int id) {
        return rows(
            QString("select AR, AR2, AR3, AR4, AR5 from Késztermék where K_ID = %1").arg(id));
    }
};

TEST_F(KesztermekArakTest, ShowsTheCurrentProductsTiersInTwoDecimals) {
    withTiers(0, [&] {
        EXPECT_EQ(tiers.window()->windowTitle(), "Késztermék árak");
        EXPECT_EQ(shown(), QStringList({"489.00", "469.00", "449.50", "0.00", "0.00"}));
        EXPECT_FALSE(tiers.mebAR->isEnabled());
        EXPECT_FALSE(tiers.cmdOK->isVisible());
    });
    EXPECT_EQ(products.K_ID, 1);
}

TEST_F(KesztermekArakTest, ModifyTypeAndOkStoresTheShownNumbers) {
    struct Case {
        QWidget* box;
        const char* typed;
        const char* shown;
    };
    withTiers(1, [&] {
        click(tiers.cmdModosit);
        EXPECT_TRUE(modifying());
        EXPECT_EQ(QApplication::focusWidget(), tiers.mebAR);
        // The boxes take what can be read as a number: 12.346 is rounded to 12.35, "abc" gives 0,
        // "7abc" its leading 7, the blank in "1 234" is skipped, and a negative price is accepted.
        const Case cases[] = {{tiers.mebAR, "12.346", "12.35"},
                              {tiers.mebAR2, "abc", "0.00"},
                              {tiers.mebAR3, "7abc", "7.00"},
                              {tiers.mebAR4, "1 234", "1234.00"},
                              {tiers.mebAR5, "-5", "-5.00"}};
        for (const Case& c : cases) {
            selectAndType(c.box, c.typed);
            // The text is formatted on leaving the box, so the focus has to move on before the
            // value is compared.
            leave(c.box);
            EXPECT_EQ(static_cast<ui::MaskedEdit*>(c.box)->value(), c.shown) << c.typed;
        }
        // Tabbing into a box selects its whole text.
        tiers.mebAR2->setFocus();
        QTest::keyClick(tiers.mebAR2, Qt::Key_Tab);
        EXPECT_EQ(tiers.mebAR3->selectedText(), "7.00");
        click(tiers.cmdOK);
        EXPECT_FALSE(modifying());
        EXPECT_TRUE(tiers.cmdModosit->isVisible());
        EXPECT_FALSE(tiers.mebAR->isEnabled());
    });
    EXPECT_EQ(stored(2), QStringList({"12.35|0|7|1234|-5"}));
}

// Prices nobody typed are shown with every decimal they have (two at least)
// and stored back unchanged, also after the focus has passed through them.
TEST_F(KesztermekArakTest, StoredPricesNobodyTypedAreNeverRounded) {
    // In double arithmetic 0.1 + 0.2 is 0.30000000000000004. The box shows 0.30, so storing the
    // shown text would change the row; 489.125 would likewise become 489.13 if it were rounded
    // like a typed price.
    db.exec("update Késztermék set AR = 489.125, AR4 = 0.1 + 0.2 where K_ID = 1");
    withTiers(0, [&] {
        EXPECT_EQ(shown(), QStringList({"489.125", "469.00", "449.50", "0.30", "0.00"}));
        click(tiers.cmdModosit);
        // Modify puts the focus in the first box, so five Tabs pass through all five boxes and
        // leave the last.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(shown(), QStringList({"489.125", "469.00", "449.50", "0.30", "0.00"}));
        click(tiers.cmdOK);
        EXPECT_FALSE(modifying());
    });
    // Compared inside the database, where the full double counts and not its printed form.
    EXPECT_EQ(scalar("select count(*) from Késztermék where K_ID = 1 and AR = 489.125 and "
                     "AR2 = 469 and AR3 = 449.5 and AR4 = 0.1 + 0.2 and AR5 = 0")
                  .toInt(),
              1);
}

TEST_F(KesztermekArakTest, CancelKeepsTheTypedTextsAndWritesNothing) {
    withTiers(0, [&] {
        click(tiers.cmdModosit);
        selectAndType(tiers.mebAR, "1");
        click(tiers.cmdMegsem);
        EXPECT_FALSE(modifying());
        // Cancel leaves the typed 1 in the box, formatted as 1.00. The stored 489.00 returns when
        // the window is opened again.
        EXPECT_EQ(tiers.mebAR->value(), "1.00");
    });
    EXPECT_EQ(stored(1), QStringList({"489|469|449.5|0|0"}));
    withTiers(0, [&] { EXPECT_EQ(tiers.mebAR->value(), "489.00"); });
}

TEST_F(KesztermekArakTest, FailedSaveKeepsTypedPricesAndModifyMode) {
    refuse("tele", "update", "Késztermék", "betelt a lemez");
    withTiers(0, [&] {
        click(tiers.cmdModosit);
        selectAndType(tiers.mebAR4, "10");
        click(tiers.cmdOK);
        // A failed ASSERT leaves just this lambda; the check after withTiers still runs.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(modifying());
        EXPECT_EQ(shown(), QStringList({"489.00", "469.00", "449.50", "10.00", "0.00"}));
        allow("tele", "Késztermék");
        // Nothing is typed again: the second OK saves the texts that survived the failure.
        click(tiers.cmdOK);
        EXPECT_FALSE(modifying()) << messages().join(" / ").toStdString();
    });
    EXPECT_EQ(stored(1), QStringList({"489|469|449.5|10|0"}));
}

// A price too large to read is not taken for 0: it stays as typed, OK
// refuses it with the box focused and modify mode kept, and nothing is
// written until it is mended.
TEST_F(KesztermekArakTest, PriceTooLargeIsRefusedAndKeptAsTyped) {
    withTiers(0, [&] {
        click(tiers.cmdModosit);
        // The largest double is about 1.8e308, so 1e309 overflows.
        selectAndType(tiers.mebAR2, "1e309");
        selectAndType(tiers.mebAR4, "12");
        EXPECT_EQ(tiers.mebAR2->value(), "1e309");
        click(tiers.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A megadott szám túl nagy, nem tárolható!"}));
        EXPECT_EQ(QApplication::focusWidget(), tiers.mebAR2);
        EXPECT_TRUE(modifying());
        // The valid 12 in the fourth box is held back too: the five prices are saved together or
        // not at all.
        EXPECT_EQ(stored(1), QStringList({"489|469|449.5|0|0"}));
        // Cleared so that the empty list below speaks for the second OK alone.
        boxes.clear();
        selectAndType(tiers.mebAR2, "470");
        click(tiers.cmdOK);
        EXPECT_TRUE(messages().isEmpty());
    });
    EXPECT_EQ(stored(1), QStringList({"489|470|449.5|12|0"}));
}

}  // namespace
