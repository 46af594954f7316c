// Two programs on one file, the second a process of its own: a save or a
// deletion over a row that the other program changed or deleted since the
// window read it is refused with the typing and the editing kept, nothing is
// written over the other program's row, and "Mégsem" reads the rows again.

#include <QProcess>

#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmKesztermekArak.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

const QString kRowChanged =
    "A sort időközben egy másik program módosította vagy törölte. A módosítás nem menthető.";

class TwoProgramsTest : public test::BomTest {
  protected:
    forms::frmAlapanyagok& materials = windows->alapanyagok();

    // The other program changes field FIELD of the row KEY of TABLE to VALUE,
    // or deletes the row when FIELD is negative, through its own record set.
    void otherProgram(const QString& table, int key, int field = -1, const QString& value = {}) {
        QStringList args = {path, table, QString::number(key)};
        args << (field < 0 ? QStringList{"delete"}
                           : QStringList{"set", QString::number(field), value});
        QProcess child;
        child.start(CHANGE_CHILD_PATH, args);
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.readAllStandardOutput().trimmed(), "done");
    }
    // The refusal, and nothing else, was shown as an OK box with the
    // application's title.
    void expectRefused() {
        ASSERT_EQ(boxes.shown().size(), 1u);
        const ui::ShownMessage& box = boxes.shown()[0];
        EXPECT_EQ(box.text, kRowChanged);
        EXPECT_EQ(box.title, "ZENDOR");
        EXPECT_EQ(box.buttons, ui::MsgButtons::Ok);
        EXPECT_EQ(box.icon, ui::MsgIcon::None);
        boxes.clear();
    }
    bool editing() const {
        return materials.cmdOK->isVisible() && materials.txtNEV->isEnabled() &&
               !materials.list->isEnabled();
    }
    QStringList bors() { return rows("select NEV, MIN_KESZLET from Alapanyag where A_ID = 5"); }
};

// Names in order: Árpa, Bors (5, in no bill of materials), Cukor, Méz, Zab.
TEST_F(TwoProgramsTest, EditOverARowTheOtherProgramChangedOrDeletedIsRefused) {
    const struct {
        const char* name;
        int field;  // -1: the other program deletes the row
        QStringList stored;
        QStringList entries;  // after "Mégsem"
    } cases[] = {
        {"changed", 1, {"Fekete bors|0"}, {"Árpa", "Cukor", "Fekete bors", "Méz", "Zab"}},
        {"deleted", -1, {}, {"Árpa", "Cukor", "Méz", "Zab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from Alapanyag where A_ID = 5");
        db.exec("insert into Alapanyag values (5, 'Bors', '', 1, 0, 0, '0904', 0.25, null)");
        boxes.clear();
        withEditor(materials, [&] {
            doubleClickEntry(materials.list, 1);
            selectAndType(materials.txtNEV, "Őrölt bors");
            selectAndType(materials.mebMIN_KESZLET, "9");
            otherProgram("Alapanyag", 5, c.field, "Fekete bors");
            click(materials.cmdOK);
            expectRefused();
            EXPECT_TRUE(editing());
            EXPECT_EQ(materials.txtNEV->text(), "Őrölt bors");
            EXPECT_EQ(materials.mebMIN_KESZLET->value(), "9");
            EXPECT_EQ(bors(), c.stored);
            // A second OK meets the same row.
            click(materials.cmdOK);
            expectRefused();
            EXPECT_TRUE(editing());

            click(materials.cmdMegsem);
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_FALSE(editing());
            EXPECT_EQ(entries(materials.list), c.entries);
            if (c.field >= 0) {
                EXPECT_EQ(materials.list->listIndex(), 2);
                EXPECT_EQ(materials.txtNEV->text(), "Fekete bors");
                // The row as read again is saved.
                doubleClickEntry(materials.list, 2);
                selectAndType(materials.mebMIN_KESZLET, "9");
                click(materials.cmdOK);
                EXPECT_TRUE(messages().isEmpty());
            }
        });
        EXPECT_EQ(bors(), c.field >= 0 ? QStringList{"Fekete bors|9"} : QStringList{});
    }
}

TEST_F(TwoProgramsTest, DeletionOfARowTheOtherProgramChangedIsRefusedAndTheRowsReadAgain) {
    withEditor(materials, [&] {
        clickEntry(materials.list, 1);
        otherProgram("Alapanyag", 5, 5, "3");
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(materials.list);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text, kRowChanged);
        EXPECT_EQ(entries(materials.list), QStringList({"Árpa", "Bors", "Cukor", "Méz", "Zab"}));
        EXPECT_EQ(materials.list->listIndex(), 1);
        EXPECT_EQ(materials.mebMIN_KESZLET->value(), "3");
    });
    EXPECT_EQ(bors(), QStringList{"Bors|3"});
}

// A single-row write of a window: the price of a pair whose price row the
// other program deleted.
TEST_F(TwoProgramsTest, PriceOverAPriceRowTheOtherProgramDeletedIsRefused) {
    forms::frmAlapanyagArak& prices = windows->alapanyagArak();
    db.exec(
        "insert into Beszállítók values (7, 'Malom Kft.', '6000', 'Kecskemét', '', '', "
        "'1234567890', '', '123456781234567812345678', '', '', 'Nagy Lajos')");
    db.exec("insert into AlapanyagÁrak values (1, 3, 7, 185.5)");
    withEditor(materials, [&] {
        clickEntry(materials.list, 0);  // Árpa
        inModal(materials.cmdArak, [&](QWidget*) {
            clickEntry(prices.lstSzallitok, 1);
            doubleClickEntry(prices.lstSzallitok, 1);
            selectAndType(prices.mebAR, "190");
            otherProgram("AlapanyagÁrak", 1);
            click(prices.cmdHozzarendel);
            expectRefused();
            EXPECT_TRUE(prices.mebAR->isEnabled());
            EXPECT_EQ(prices.mebAR->value(), "190.00");
            click(prices.cmdMegsem);
            EXPECT_FALSE(prices.mebAR->isEnabled());
            EXPECT_EQ(prices.mebAR->value(), "0");
            EXPECT_EQ(prices.mebAR->tag(), "");
        });
    });
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList());
}

// Price tiers over a product the other program changed: "Mégsem" shows the
// tiers as stored; over a product it deleted, the window closes.
TEST_F(TwoProgramsTest, PriceTiersOverAProductTheOtherProgramChangedAreRefused) {
    forms::frmKesztermekArak& tiers = windows->kesztermekArak();
    for (const int field : {8, -1}) {
        SCOPED_TRACE(field);
        boxes.clear();
        withEditor(products, [&] {
            clickEntry(products.list, 2);  // Üres, in no bill of materials
            inModal(products.cmdArak, [&](QWidget* window) {
                click(tiers.cmdModosit);
                selectAndType(tiers.mebAR, "100");
                otherProgram("Késztermék", 3, field, "250");
                click(tiers.cmdOK);
                expectRefused();
                EXPECT_TRUE(tiers.cmdOK->isVisible());
                EXPECT_EQ(tiers.mebAR->value(), "100.00");
                click(tiers.cmdMegsem);
                EXPECT_EQ(window->isVisible(), field >= 0);
                if (field >= 0) {
                    EXPECT_EQ(tiers.mebAR->value(), "250.00");
                    EXPECT_FALSE(tiers.cmdOK->isVisible());
                }
            });
            EXPECT_EQ(entries(products.list), field >= 0 ? QStringList({"Keksz", "Szelet", "Üres"})
                                                         : QStringList({"Keksz", "Szelet"}));
        });
        EXPECT_TRUE(messages().isEmpty());
    }
    EXPECT_EQ(rows("select count(*) from Késztermék where K_ID = 3"), QStringList{"0"});
}

}  // namespace
