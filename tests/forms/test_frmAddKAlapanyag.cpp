#include "data/FaultInjection.h"
#include "forms/frmAddKAlapanyag.h"
#include "forms/frmKOsszetevok.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

class AddKAlapanyagTest : public test::BomTest {
  protected:
    forms::frmKOsszetevok& bom = windows->kOsszetevok();
    forms::frmAddKAlapanyag& dialog = windows->addKAlapanyag();

    // The dialog opened by "Hozzáad" on the product at list entry `product`.
    void withAdd(int product, const std::function<void(QWidget*)>& body) {
        withBom(product, [&] { inModal(bom.cmdHozzaadA, body); });
    }
    QStringList comboEntries() const {
        QStringList texts;
        for (int i = 0; i < dialog.cmbAlapanyagok->listCount(); ++i) {
            dialog.cmbAlapanyagok->setListIndex(i);
            texts << dialog.cmbAlapanyagok->text() + "/" + dialog.lblEgyseg->text();
        }
        return texts;
    }
};

TEST_F(AddKAlapanyagTest, ListsRawMaterialsWithUnitsInNameOrder) {
    withAdd(0, [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Alapanyagok");
        EXPECT_TRUE(w->findChild<QWidget*>("Command1") != nullptr);
        // Méz has no unit in the units table and is not offered.
        EXPECT_EQ(comboEntries(), QStringList({"Árpa/kg", "Bors/kg", "Cukor/kg", "Zab/kg"}));
    });
}

TEST_F(AddKAlapanyagTest, OkFollowsTheParsedQuantityAndStoresItsNumber) {
    struct Case {
        const char* typed;
        bool ok;
    };
    const Case cases[] = {{"abc", false}, {"0", false}, {"-2", true}, {"7abc", true}};
    withAdd(0, [&](QWidget*) {
        for (const Case& c : cases) {
            selectAndType(dialog.mebMennyiseg, c.typed);
            EXPECT_EQ(dialog.cmdOK->isEnabled(), c.ok) << c.typed;
        }
        click(dialog.cmdOK);
    });
    // "7abc" was left as 7.00 when OK took the focus; the first entry is Árpa.
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where KA_ID = 5"), QStringList({"5|1|3|7"}));
}

TEST_F(AddKAlapanyagTest, QuantityBoxRewritesOnBothFocusChanges) {
    withAdd(0, [&](QWidget*) {
        selectAndType(dialog.mebMennyiseg, "1234.5x");
        leave(dialog.mebMennyiseg);
        EXPECT_EQ(dialog.mebMennyiseg->value(), "1234.50");
        dialog.mebMennyiseg->setValue("3");
        dialog.cmbAlapanyagok->setFocus();
        QTest::keyClick(dialog.cmbAlapanyagok, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.mebMennyiseg);
        EXPECT_EQ(dialog.mebMennyiseg->value(), "3.00");
        EXPECT_EQ(dialog.mebMennyiseg->selectedText(), "3.00");
        click(dialog.cmdMegsem);
    });
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
}

// A stored quantity nobody typed is shown whole, padded to two decimals
// where it has fewer, and OK writes it back unchanged; what is typed is
// written in the two-decimal form.
TEST_F(AddKAlapanyagTest, StoredQuantityNobodyTypedIsNeverRounded) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{"0.125", "0.125"}, {"2.5", "2.50"}, {"0.1 + 0.2", "0.30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        db.exec(
            QString("update KésztermékAlapanyag set MENNYISEG = %1 where KA_ID = 2").arg(c.stored));
        withBom(0, [&] {
            inModal([&] { doubleClickRow(bom.fxgOsszetevokA, 2); },
                    [&](QWidget* w) {
                        EXPECT_EQ(dialog.mebMennyiseg->value(), c.shown);
                        EXPECT_EQ(dialog.mebMennyiseg->selectedText(), c.shown);
                        click(dialog.cmdOK);
                        EXPECT_FALSE(w->isVisible());
                    });
        });
        EXPECT_EQ(scalar(QString("select count(*) from KésztermékAlapanyag where KA_ID = 2 and "
                                 "MENNYISEG = %1")
                             .arg(c.stored))
                      .toInt(),
                  1);
    }
    EXPECT_TRUE(messages().isEmpty());
}

// A quantity too large to store is refused, not stored as 0: the dialog
// stays open with the typed text, and nothing is written.
TEST_F(AddKAlapanyagTest, QuantityTooLargeIsRefusedAndKeptAsTyped) {
    withAdd(0, [&](QWidget* w) {
        selectAndType(dialog.mebMennyiseg, "1e309");
        EXPECT_TRUE(dialog.cmdOK->isEnabled());
        click(dialog.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A megadott szám túl nagy, nem tárolható!"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.mebMennyiseg);
        EXPECT_EQ(dialog.mebMennyiseg->value(), "1e309");
        click(dialog.cmdMegsem);
    });
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
}

TEST_F(AddKAlapanyagTest, NewComponentWithoutItsCounterIsRefusedAndNothingIsWritten) {
    db.exec("delete from Seq where \"table\" = 'KésztermékAlapanyag'");
    withAdd(0, [&](QWidget* w) {
        selectAndType(dialog.mebMennyiseg, "2");
        click(dialog.cmdOK);
        EXPECT_EQ(messages(), QStringList({"Az új sor nem menthető: a 'Seq' táblából hiányzik a "
                                           "'KésztermékAlapanyag' számláló sora.\rHelyreállítás: "
                                           "zendor-db check --repair"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dialog.mebMennyiseg->value(), "2.00");
        click(dialog.cmdMegsem);
    });
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from Seq where \"table\" = 'KésztermékAlapanyag'").toInt(),
              0);
}

TEST_F(AddKAlapanyagTest, DuplicateIsRefusedAndTheDialogCloses) {
    withAdd(0, [&](QWidget* w) {
        pick(dialog.cmbAlapanyagok, 3);  // Zab, already a component
        selectAndType(dialog.mebMennyiseg, "5");
        click(dialog.cmdOK);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(messages(), QStringList({"Az az alapanyag már szerepel az összetevők között!"}));
    EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(boxes.shown()[0].title, "");
    EXPECT_EQ(scalar("select count(*) from KésztermékAlapanyag").toInt(), 4);
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'KésztermékAlapanyag'").toInt(), 4);
}

TEST_F(AddKAlapanyagTest, EmptyItemTableLeavesOnlyCancel) {
    db.exec("delete from KésztermékAlapanyag");
    db.exec("delete from Alapanyag");
    withBom(0, [&] {
        boxes.clear();
        inModal(bom.cmdHozzaadA, [&](QWidget*) {
            EXPECT_EQ(messages(), QStringList({"Az 'Alapanyag' tábla üres!"}));
            EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Critical);
            EXPECT_EQ(boxes.shown()[0].title, "");
            EXPECT_FALSE(dialog.cmbAlapanyagok->isEnabled());
            EXPECT_FALSE(dialog.mebMennyiseg->isEnabled());
            EXPECT_FALSE(dialog.cmdOK->isEnabled());
            click(dialog.cmdMegsem);
        });
    });
}

// Méz is a component of the second product, but the combo cannot show it:
// OK stays disabled whatever is typed, so no zero is stored through a
// dialog that shows another item.
TEST_F(AddKAlapanyagTest, ChangeOfAnItemMissingFromTheComboStoresNoZero) {
    withBom(1, [&] {
        inModal([&] { doubleClickRow(bom.fxgOsszetevokA, 2); },
                [&](QWidget*) {
                    EXPECT_EQ(dialog.KAlap_ID, 4);
                    EXPECT_TRUE(dialog.cmbAlapanyagok->isEnabled());
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "");
                    EXPECT_FALSE(dialog.cmdOK->isEnabled());
                    click(dialog.cmdOK);
                    type(dialog.mebMennyiseg, "1.5");
                    EXPECT_FALSE(dialog.cmdOK->isEnabled());
                    click(dialog.cmdMegsem);
                });
    });
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where KA_ID = 4"), QStringList({"4|2|4|1"}));
}

TEST_F(AddKAlapanyagTest, FailedInsertIsShownAndKeepsTheDialogAndTheQuantity) {
    refuse("tele", "insert", "KésztermékAlapanyag", "betelt a lemez");
    withAdd(0, [&](QWidget* w) {
        selectAndType(dialog.mebMennyiseg, "2");
        click(dialog.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dialog.mebMennyiseg->value(), "2.00");
        allow("tele", "KésztermékAlapanyag");
        click(dialog.cmdOK);
        EXPECT_FALSE(w->isVisible());
    });
    // The refused insert took no key: its counter went back with it.
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where A_ID = 3 and K_ID = 1"),
              QStringList({"5|1|3|2"}));
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'KésztermékAlapanyag'").toInt(), 5);
}

// The insert is stored, then the window below cannot be refilled: the
// failure is shown, the dialog closes (a second OK would only meet the
// stored row), and the grid below shows no row it no longer holds.
TEST_F(AddKAlapanyagTest, StoredInsertWhoseRefillFailsClosesTheDialog) {
    withAdd(0, [&](QWidget* w) {
        selectAndType(dialog.mebMennyiseg, "2");
        {
            data::FailAfterNext failing(db.db(), "COMMIT");
            click(dialog.cmdOK);
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("9:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList());
    });
    EXPECT_EQ(rows("select * from KésztermékAlapanyag where KA_ID = 5"), QStringList({"5|1|3|2"}));
}

}  // namespace
