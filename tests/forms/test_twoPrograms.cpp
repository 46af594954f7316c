// Two programs on one file, the second a process of its own: a save or a
// deletion over a row that the other program changed or deleted since the
// window read it is refused with the typing and the editing kept, nothing is
// written over the other program's row, and "Mégsem" reads the rows again.

#include <QProcess>

#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKOsszetevok.h"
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
    // The other program adds a row as this one does, after a look-up that
    // decides on it: in one write transaction it holds the row KEY of
    // TABLE, runs INSERT with VALUES, and commits HOLD_MS after saying so.
    // Returns once it holds the row; finished() waits for its commit.
    std::unique_ptr<QProcess> otherProgramAdding(const QString& table, int key,
                                                 const QString& insert, const QStringList& values,
                                                 int holdMs = 400) {
        auto child = std::make_unique<QProcess>();
        child->start(CHANGE_CHILD_PATH, QStringList{path, "hold", table, QString::number(key),
                                                    QString::number(holdMs), insert} +
                                            values);
        EXPECT_TRUE(child->waitForReadyRead(30000));
        EXPECT_EQ(child->readLine().trimmed(), "held");
        return child;
    }
    static void finished(QProcess& child) {
        // The window's own event loop may have seen it end already.
        if (child.state() != QProcess::NotRunning) {
            ASSERT_TRUE(child.waitForFinished(30000));
        }
        EXPECT_EQ(child.exitCode(), 0);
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
    // Another workstation posts a document of TYPE moving the item KIND/ID
    // by QUANTITY (zendor-ledger-child), and has ended when this returns.
    void otherWorkstationPosts(const QString& type, const QString& kind, int id,
                               const QString& quantity) {
        QProcess child;
        child.start(LEDGER_CHILD_PATH, {path, type, kind, QString::number(id), quantity, "1"});
        ASSERT_TRUE(child.waitForReadyRead(30000));
        EXPECT_EQ(child.readLine().trimmed(), "ready");
        child.write("go\n");
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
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
        db.exec(
            "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) values (5, 'Bors', '', 1, 0, 0, '0904', 0.25, null)");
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

// The three stock-item editors, each on an item in no bill of materials.
struct StockItemCase {
    const char* name;
    forms::MasterEditor& editor;
    int entry;
    const char* postedAs;  // the document type another workstation posts
    const char* kind;
    int id;
    const char* select;  // the item's name and stock
};

class TwoProgramsOnStockTest : public TwoProgramsTest {
  protected:
    forms::frmCsomagolo& packaging = windows->csomagolo();
    std::vector<StockItemCase> items() {
        return {
            {"raw material", materials, 1, "BE", "A", 5,
             "select NEV, KESZLET from Alapanyag where A_ID = 5"},
            {"packaging", packaging, 2, "BE", "C", 3,
             "select DESCRIPTION, KESZLET from Csomagoló where CS_ID = 3"},
            {"finished product", products, 2, "KO", "K", 3,
             "select NEV, KESZLET from Késztermék where K_ID = 3"},
        };
    }
    ui::TextBox* nameBox(const StockItemCase& c) {
        if (&c.editor == &materials) {
            return materials.txtNEV;
        }
        if (&c.editor == &packaging) {
            return packaging.txtNEV;
        }
        return products.txtNEV;
    }
};

// A posting on another workstation moves the stock of the item being
// edited, which no editor writes: the save goes through and keeps the stock
// the posting left; the other program's change to a column the editor
// writes is still refused (EditOverARowTheOtherProgramChangedOrDeletedIsRefused).
TEST_F(TwoProgramsOnStockTest, AStockMovedByAPostingElsewhereRefusesNoSave) {
    for (const StockItemCase& c : items()) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        withEditor(c.editor, [&] {
            doubleClickEntry(c.editor.list, c.entry);
            selectAndType(nameBox(c), "Új név");
            otherWorkstationPosts(c.postedAs, c.kind, c.id, "7.5");
            click(c.editor.cmdOK);
            EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
            EXPECT_FALSE(c.editor.cmdOK->isVisible());
            EXPECT_TRUE(c.editor.list->isEnabled());
        });
        EXPECT_EQ(rows(c.select), QStringList{"Új név|7.5"});
    }
}

// An item with stock moves is not deleted: its own message names its
// documents, also when the move was posted on another workstation after the
// window read the item; the list and the row stay.
TEST_F(TwoProgramsOnStockTest, DeletingAnItemWithStockMovesIsRefusedNamingItsDocuments) {
    int serial = 0;
    for (const StockItemCase& c : items()) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QStringList before = rows(c.select);
        withEditor(c.editor, [&] {
            const QStringList listed = entries(c.editor.list);
            clickEntry(c.editor.list, c.entry);
            otherWorkstationPosts(c.postedAs, c.kind, c.id, "2");
            if (c.editor.config().asksBeforeDelete) {
                boxes.answer(ui::MsgAnswer::Yes);
            }
            pressDelete(c.editor.list);
            const QString number =
                QString("%1-%2/%3")
                    .arg(c.postedAs)
                    .arg(QDate::currentDate().year())
                    .arg(QString(c.postedAs) == "BE" ? ++serial : 1, 5, 10, QChar('0'));
            ASSERT_FALSE(boxes.shown().empty());
            const ui::ShownMessage& box = boxes.shown().back();
            EXPECT_EQ(box.text,
                      "A tétel nem törölhető, mert készletmozgása van: bizonylatai "
                      "nyilvántartják (" +
                          number + ").\rA bizonylatok nem törölhetők, a tétel ezért megmarad.");
            EXPECT_EQ(box.title, "ZENDOR");
            EXPECT_EQ(box.buttons, ui::MsgButtons::Ok);
            EXPECT_EQ(entries(c.editor.list), listed);
            EXPECT_EQ(c.editor.list->listIndex(), c.entry);
            EXPECT_EQ(nameBox(c)->text(), before.value(0).section('|', 0, 0));
        });
        EXPECT_EQ(rows(c.select).size(), 1);
    }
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

// Two programs give the first price of one pair at once: the look-up "one
// row per pair" and the insert are one step, so the second program meets
// the first one's row and is refused; so is a price for a supplier the
// other program deleted meanwhile. "Mégsem" shows the pair as stored.
TEST_F(TwoProgramsTest, AFirstPriceThatAnotherProgramGaveOrWhoseSupplierItDeletedIsRefused) {
    forms::frmAlapanyagArak& prices = windows->alapanyagArak();
    const struct {
        const char* name;
        bool adds;  // else the other program deletes the supplier
        QStringList stored;
        const char* shownAfter;
    } cases[] = {{"the other program gives the price", true, {"50|3|7|222"}, "222"},
                 {"the other program deletes the supplier", false, {}, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("delete from AlapanyagÁrak");
        db.exec("delete from Beszállítók where B_ID = 7");
        db.exec(
            "insert into Beszállítók values (7, 'Malom Kft.', '6000', 'Kecskemét', '', '', "
            "'1234567890', '', '123456781234567812345678', '', '', 'Nagy Lajos')");
        withEditor(materials, [&] {
            clickEntry(materials.list, 0);  // Árpa
            inModal(materials.cmdArak, [&](QWidget*) {
                doubleClickEntry(prices.lstSzallitok, 1);
                EXPECT_EQ(prices.mebAR->tag(), "");
                selectAndType(prices.mebAR, "111");
                std::unique_ptr<QProcess> other;
                if (c.adds) {
                    other = otherProgramAdding("Alapanyag", 3,
                                               "INSERT INTO AlapanyagÁrak VALUES (?, ?, ?, ?)",
                                               {"50", "3", "7", "222"});
                } else {
                    otherProgram("Beszállítók", 7);
                }
                click(prices.cmdHozzarendel);
                if (other) {
                    finished(*other);
                }
                expectRefused();
                EXPECT_TRUE(prices.mebAR->isEnabled());
                EXPECT_EQ(prices.mebAR->value(), "111.00");
                click(prices.cmdMegsem);
                EXPECT_EQ(prices.mebAR->value(), c.shownAfter);
                EXPECT_EQ(prices.mebAR->tag(), c.adds ? "50" : "");
            });
        });
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(rows("select * from AlapanyagÁrak"), c.stored);
    }
}

// A price the other program changed since the window showed it is not
// written over; the price as read again is.
TEST_F(TwoProgramsTest, APriceTheOtherProgramChangedIsNotWrittenOver) {
    forms::frmAlapanyagArak& prices = windows->alapanyagArak();
    db.exec(
        "insert into Beszállítók values (7, 'Malom Kft.', '6000', 'Kecskemét', '', '', "
        "'1234567890', '', '123456781234567812345678', '', '', 'Nagy Lajos')");
    db.exec("insert into AlapanyagÁrak values (1, 3, 7, 420)");
    withEditor(materials, [&] {
        clickEntry(materials.list, 0);  // Árpa
        inModal(materials.cmdArak, [&](QWidget*) {
            doubleClickEntry(prices.lstSzallitok, 1);
            EXPECT_EQ(prices.mebAR->value(), "420");
            selectAndType(prices.mebAR, "444");
            otherProgram("AlapanyagÁrak", 1, 3, "333");
            click(prices.cmdHozzarendel);
            expectRefused();
            EXPECT_TRUE(prices.mebAR->isEnabled());
            EXPECT_FALSE(prices.lstSzallitok->isEnabled());
            EXPECT_EQ(prices.mebAR->value(), "444.00");
            EXPECT_EQ(rows("select AR from AlapanyagÁrak"), QStringList{"333"});

            click(prices.cmdMegsem);
            EXPECT_EQ(prices.mebAR->value(), "333");
            doubleClickEntry(prices.lstSzallitok, 1);
            selectAndType(prices.mebAR, "444");
            click(prices.cmdHozzarendel);
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_FALSE(prices.mebAR->isEnabled());
        });
    });
    EXPECT_EQ(rows("select * from AlapanyagÁrak"), QStringList{"1|3|7|444"});
}

// Two programs add the same item to one product's bill of materials at once:
// the second gets the dialog's own notice and nothing is stored twice.
TEST_F(TwoProgramsTest, AComponentTheOtherProgramAddsMeanwhileIsNotStoredTwice) {
    forms::frmKOsszetevok& bom = windows->kOsszetevok();
    const struct {
        const char* name;
        int tab;
        forms::ComponentDialog& dialog;
        int steps;  // down the combo from its first entry
        const char* insert;
        QStringList values;
        const char* notice;
        const char* components;
    } cases[] = {
        {"raw material",
         0,
         windows->addKAlapanyag(),
         0,
         "INSERT INTO KésztermékAlapanyag VALUES (?, ?, ?, ?)",
         {"50", "1", "3", "9"},
         "Az az alapanyag már szerepel az összetevők között!",
         "select A_ID, MENNYISEG from KésztermékAlapanyag where K_ID = 1 order by KA_ID"},
        {"packaging",
         1,
         windows->addKCsomagolo(),
         1,
         "INSERT INTO KésztermékCsomagoló VALUES (?, ?, ?, ?)",
         {"50", "1", "2", "9"},
         "Az a csomagoló anyag már szerepel az összetevők között!",
         "select CS_ID, MENNYISEG from KésztermékCsomagoló where K_ID = 1 order by KCS_ID"},
    };
    const QStringList stored[] = {{"1|3", "2|2.5", "3|9"}, {"1|12.5", "2|9"}};
    for (int i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        withBom(0, [&] {  // Keksz
            bom.sstKOsszetevok->setCurrentIndex(c.tab);
            inModal(c.tab == 0 ? bom.cmdHozzaadA : bom.cmdHozzaadCs, [&](QWidget* dialog) {
                pick(c.dialog.itemCombo, c.steps);
                selectAndType(c.dialog.mebMennyiseg, "5");
                const std::unique_ptr<QProcess> other =
                    otherProgramAdding("Késztermék", 1, c.insert, c.values);
                click(c.dialog.cmdOK);
                finished(*other);
                EXPECT_FALSE(dialog->isVisible());
            });
        });
        EXPECT_EQ(messages(), QStringList{c.notice});
        boxes.clear();
        EXPECT_EQ(rows(c.components), stored[i]);
    }
    EXPECT_EQ(scalar("select LAST_ID from Seq where \"table\" = 'KésztermékAlapanyag'").toInt(), 4);
}

// A quantity the other program changed since the bill of materials showed
// it is not written over; "Mégsem" shows the stored one. A quantity stored
// as Null (by another tool) is changed as shown.
TEST_F(TwoProgramsTest, AQuantityTheOtherProgramChangedIsNotWrittenOver) {
    forms::frmKOsszetevok& bom = windows->kOsszetevok();
    forms::frmAddKAlapanyag& dialog = windows->addKAlapanyag();
    withBom(0, [&] {  // Keksz: Zab 3, Cukor 2.5
        inModal([&] { doubleClickRow(bom.fxgOsszetevokA, 1); },
                [&](QWidget* window) {
                    selectAndType(dialog.mebMennyiseg, "5");
                    otherProgram("KésztermékAlapanyag", 1, 3, "4");
                    click(dialog.cmdOK);
                    expectRefused();
                    EXPECT_TRUE(window->isVisible());
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "5.00");
                    click(dialog.cmdMegsem);
                });
        EXPECT_EQ(gridRows(bom.fxgOsszetevokA), QStringList({"1|Zab|4 Kg", "2|Cukor|2.5 Kg"}));

        db.exec("update KésztermékAlapanyag set MENNYISEG = null where KA_ID = 2");
        bom.FeltoltAlapanyagok();
        inModal([&] { doubleClickRow(bom.fxgOsszetevokA, 2); },
                [&](QWidget* window) {
                    selectAndType(dialog.mebMennyiseg, "6");
                    click(dialog.cmdOK);
                    EXPECT_FALSE(window->isVisible());
                });
    });
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rows("select KA_ID, MENNYISEG from KésztermékAlapanyag where K_ID = 1"),
              QStringList({"1|4", "2|6"}));
}

}  // namespace
