// The lots' fields of the item editors: the lot-tracked mark of raw
// materials and packaging, the shelf life of products, behind the
// receipts' setting.

#include <QCheckBox>

#include "forms/frmAlapanyagok.h"
#include "forms/frmBevetelezes.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKeret.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

// The boxes' texts are compared whole, so a change of wording in the editors has to be made here
// too.
const QString kRowChanged =
    "A sort időközben egy másik program módosította vagy törölte. A módosítás nem menthető.";
const QString kBadShelfLife =
    "Az eltarthatóságot egész napokban adja meg (0 vagy több), vagy hagyja üresen!";

// Opens the editors on the usual bill of materials data with the lot columns present and the
// setting on.
class LotFieldsTest : public test::BomTest {
  protected:
    forms::frmAlapanyagok& materials = windows->alapanyagok();
    forms::frmCsomagolo& packaging = windows->csomagolo();

    // Set before an editor is opened, because the setting decides whether the lot controls are
    // found in it. A test that wants it off changes it before its first withEditor.
    LotFieldsTest() { windows->keret().receiptsEnabled = true; }

    // Both signs are needed: during an edit the OK button is shown and the list is locked, so that
    // another row can't be picked.
    bool editing(const forms::MasterEditor& ed) const {
        return ed.cmdOK->isVisible() && !ed.list->isEnabled();
    }
    // Gives "key|mark" for the rows in key order. Null reads as "NULL", which keeps a mark never
    // set apart from a cleared one, "0".
    QStringList lotColumn(const QString& table, const QString& key) {
        return rows(QString("select %1, SARZSOS from %2 order by %1").arg(key, table));
    }
};

// The editors' lot fields, by the name of each editor's control.
struct LotField {
    // The form name by which editorNamed picks the window; it also labels failures.
    const char* editor;
    const char* control;
};
const LotField kLotFields[] = {{"frmAlapanyagok", "chkSARZSOS"},
                               {"frmCsomagolo", "chkSARZSOS"},
                               {"frmKesztermekek", "txtELTARTHATOSAG"}};

// The casts give the branches a common type, as the editors are different classes. Any name but
// the first two gives the products' editor, so a new entry in kLotFields for another editor needs
// a branch here.
forms::MasterEditor& editorNamed(forms::ProgramWindows& windows, const QString& name) {
    return name == "frmAlapanyagok" ? static_cast<forms::MasterEditor&>(windows.alapanyagok())
           : name == "frmCsomagolo" ? static_cast<forms::MasterEditor&>(windows.csomagolo())
                                    : windows.kesztermekek();
}

// Without the setting the editors are as they were: no lot field.
TEST_F(LotFieldsTest, WithoutTheSettingNoLotFieldIsShown) {
    // Undoes what the fixture's constructor set, before the first editor opens.
    windows->keret().receiptsEnabled = false;
    for (const LotField& f : kLotFields) {
        SCOPED_TRACE(f.editor);
        forms::MasterEditor& editor = editorNamed(*windows, f.editor);
        withEditor(editor, [&] {
            // The control must be absent, not just hidden: findChild would still find a hidden
            // one.
            EXPECT_EQ(editor.window()->findChild<QWidget*>(f.control), nullptr);
            EXPECT_EQ(editor.window()->findChild<QWidget*>("lblELTARTHATOSAG"), nullptr);
        });
    }
}

// A database made before the lots' columns (or by other tools), the
// program started on it with the setting.
struct OlderFolder {
    // The folder is declared before the database path because members are initialised in this
    // order and makeDatabase writes into it. The columns are dropped last, in the constructor's
    // body.
    test::TempDir folder;
    QString database = test::makeDatabase(folder, false, "regi.mdb");
    OlderFolder() { test::dropLotColumns(database); }
};

// The base order matters. OlderFolder comes first, so the file exists without its lot columns
// before FormsTest is given its path; on the way out FormsTest is destroyed first, while the
// folder is still there.
class OlderDatabaseTest : private OlderFolder, public test::FormsTest {
  protected:
    OlderDatabaseTest() : test::FormsTest(database) {
        windows->keret().receiptsEnabled = true;
        // The rows are written here by named columns, with no lot column among them.
        db.exec(
            "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) values (3, 'Árpa', '', 1, 0, 0, '1003', 0.12, null)");
        db.exec(
            "insert into Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) values (1, 'Keksz', '', 2, 0, '1905', 0.25, null, 489, 469, "
            "449.5, 0, 0)");
        db.exec(
            "insert into Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) values (1, 'Doboz', null, 2, 1, 2, 0, 0)");
    }
};

// There the editors show no lot field and save the table's own columns.
TEST_F(OlderDatabaseTest, TheEditorsShowNoLotFieldAndSaveAsBefore) {
    // The setting is on in this fixture, so it is the missing columns that must keep the lot
    // fields away.
    for (const LotField& f : kLotFields) {
        SCOPED_TRACE(f.editor);
        forms::MasterEditor& editor = editorNamed(*windows, f.editor);
        withEditor(editor,
                   [&] { EXPECT_EQ(editor.window()->findChild<QWidget*>(f.control), nullptr); });
    }
    forms::frmAlapanyagok& materials = windows->alapanyagok();
    withEditor(materials, [&] {
        // Entry 0 is the one material in the table; the double click starts the edit.
        doubleClickEntry(materials.list, 0);
        selectAndType(materials.mebMIN_KESZLET, "4");
        click(materials.cmdOK);
        // The OK button disappears when the save went through, as it belongs to the edit.
        EXPECT_FALSE(materials.cmdOK->isVisible());
    });
    forms::frmKesztermekek& products = windows->kesztermekek();
    withEditor(products, [&] {
        doubleClickEntry(products.list, 0);
        type(products.txtEXTRA_ATTR, "omlós");
        click(products.cmdOK);
        EXPECT_FALSE(products.cmdOK->isVisible());
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // "select *" also proves the table's shape: nine values and no tenth for a mark, with the new
    // minimum 4 in sixth place after the stock.
    EXPECT_EQ(rows("select * from Alapanyag where A_ID = 3"),
              QStringList({"3|Árpa||1|0|4|1003|0.12|NULL"}));
    // Thirteen values, the shelf life not among them; of these the edit changed just the third.
    EXPECT_EQ(rows("select * from Késztermék where K_ID = 1"),
              QStringList({"1|Keksz|omlós|2|0|1905|0.25|NULL|489|469|449.5|0|0"}));
}

// There a receipt is posted as before, a lot typed or not.
TEST_F(OlderDatabaseTest, AReceiptPostsWithOrWithoutALot) {
    db.exec("insert into Beszállítók (B_ID, B_NEV) values (7, 'Malom Kft.')");
    forms::frmAlapBev& receipts = windows->alapBev();
    bool ran = false;
    // Registered before Show, which does not return until the window is closed. The steps run
    // inside that call.
    test::onNextModal([&](QWidget* window) {
        ran = true;
        click(receipts.cmdUj);
        type(receipts.txtPARTNER_SZAM, "SZL-1");
        type(receipts.txtATVEVO, "Kovács Anna");
        receipts.cmbTetel->setListIndex(0);  // Árpa
        selectAndType(receipts.mebMennyiseg, "3");
        click(receipts.cmdHozzaad);
        // The same material again, now with a lot, must become a second line and not be added to
        // the first.
        selectAndType(receipts.mebMennyiseg, "2");
        type(receipts.txtSarzs, "A-1");
        click(receipts.cmdHozzaad);
        click(receipts.cmdVeglegesites);
        // A new receipt can be started again once this one has been posted.
        EXPECT_TRUE(receipts.cmdUj->isEnabled());
        // Ends the modal Show below; without it the test would hang there.
        static_cast<ui::Window*>(window)->closeWindow();
    });
    receipts.Show(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The typed lot is kept on the line even though the material's table has no mark for it. No
    // date was typed, so both best-before values are Null.
    EXPECT_EQ(rows("select TETEL_ID, MENNYISEG, SARZS, LEJARAT from BizonylatTétel order by BT_ID"),
              QStringList({"3|3|NULL|NULL", "3|2|A-1|NULL"}));
    // The stock started at 0 and both lines count: 3 + 2 = 5.
    EXPECT_EQ(rows("select KESZLET from Alapanyag where A_ID = 3"), QStringList{"5"});
}

// The check box of raw materials and packaging: shown as stored, ticked or
// cleared and saved with the row, given back by "Mégsem", and left Null on
// a row whose mark nobody touched.
TEST_F(LotFieldsTest, TheLotTrackedMarkIsShownAndSavedWithTheRow) {
    db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 1");
    withEditor(materials, [&] {
        // Guards the uses below, which would go through a null pointer if the box had not been
        // made.
        ASSERT_NE(materials.chkSARZSOS, nullptr);
        EXPECT_EQ(materials.chkSARZSOS->text(), "Sarzsos");
        // Outside an edit the box shows the stored mark but can't be changed.
        EXPECT_FALSE(materials.chkSARZSOS->isEnabled());
        EXPECT_FALSE(materials.chkSARZSOS->isChecked());  // Árpa
        // The list is in order of name, not of id: Árpa at 0 is A_ID 3 and Zab at 4 is A_ID 1.
        clickEntry(materials.list, 4);                    // Zab
        EXPECT_TRUE(materials.chkSARZSOS->isChecked());

        doubleClickEntry(materials.list, 4);
        EXPECT_TRUE(materials.chkSARZSOS->isEnabled());
        click(materials.chkSARZSOS);
        EXPECT_FALSE(materials.chkSARZSOS->isChecked());
        // The tick was taken off above, so seeing it again shows that the row's stored value was
        // put back.
        click(materials.cmdMegsem);
        EXPECT_TRUE(materials.chkSARZSOS->isChecked());

        // The new name still sorts between Árpa and Zab, so positions 0 and 4 used below stay
        // right even after the list is sorted again.
        doubleClickEntry(materials.list, 1);  // Bors: its name alone changes
        selectAndType(materials.txtNEV, "Fekete bors");
        click(materials.cmdOK);
        doubleClickEntry(materials.list, 0);  // Árpa ticked
        click(materials.chkSARZSOS);
        click(materials.cmdOK);
        doubleClickEntry(materials.list, 4);  // Zab cleared
        click(materials.chkSARZSOS);
        click(materials.cmdOK);

        // The new material gets its mark in the same save as its other fields and appears below as
        // id 6.
        click(materials.cmdUj);
        EXPECT_FALSE(materials.chkSARZSOS->isChecked());
        type(materials.txtNEV, "Dió");
        type(materials.txtVTSZ, "0802");
        click(materials.chkSARZSOS);
        click(materials.cmdOK);
        EXPECT_FALSE(editing(materials));
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // Clearing Zab's mark writes 0, not Null. Bors was saved with its box untouched and keeps
    // Null, so saving a row does not by itself turn Null into 0.
    EXPECT_EQ(lotColumn("Alapanyag", "A_ID"),
              QStringList({"1|0", "2|NULL", "3|1", "4|NULL", "5|NULL", "6|1"}));

    withEditor(packaging, [&] {
        ASSERT_NE(packaging.chkSARZSOS, nullptr);
        doubleClickEntry(packaging.list, 1);  // Címke
        click(packaging.chkSARZSOS);
        click(packaging.cmdOK);
        EXPECT_FALSE(editing(packaging));
        // Goes to another row and back, so the tick seen at the end comes from the saved data and
        // not from the edit just finished.
        clickEntry(packaging.list, 0);
        EXPECT_FALSE(packaging.chkSARZSOS->isChecked());
        clickEntry(packaging.list, 1);
        EXPECT_TRUE(packaging.chkSARZSOS->isChecked());
    });
    EXPECT_EQ(lotColumn("Csomagoló", "CS_ID"), QStringList({"1|NULL", "2|1", "3|NULL"}));
}

// The mark goes with the row under the editors' rule against lost updates:
// a row another program changed meanwhile is refused, the tick kept.
TEST_F(LotFieldsTest, AMarkOverARowChangedMeanwhileIsRefusedAndKept) {
    withEditor(materials, [&] {
        doubleClickEntry(materials.list, 2);  // Cukor
        click(materials.chkSARZSOS);
        // Comes between the start of the edit and OK. It turns Null into 0, which look the same in
        // the box, yet it must still count as a change by another program.
        db.exec("update Alapanyag set SARZSOS = 0 where A_ID = 2");
        click(materials.cmdOK);
        EXPECT_EQ(messages(), QStringList{kRowChanged});
        EXPECT_TRUE(editing(materials));
        EXPECT_TRUE(materials.chkSARZSOS->isChecked());
    });
    // The other program's 0 stands and the tick has not been written over it.
    EXPECT_EQ(rows("select SARZSOS from Alapanyag where A_ID = 2"), QStringList{"0"});
}

// The shelf life: whole days or nothing; anything else is refused with the
// typing kept and the row as it was.
TEST_F(LotFieldsTest, TheShelfLifeIsWholeDaysOrEmpty) {
    db.exec("update Késztermék set ELTARTHATOSAG = 30 where K_ID = 1");
    // The cases run in turn on one row, so a refused one has to leave what the last accepted one
    // stored. "2.0" is refused although its value is whole, and spaces around a number are
    // dropped.
    const struct {
        const char* typed;
        const char* stored;  // empty: refused
    } cases[] = {
        {"14", "14|integer"},
        {"", "NULL|null"},
        {" 7 ", "7|integer"},
        {"0", "0|integer"},
        {"1,5", ""},
        {"-3", ""},
        {"x", ""},
        {"2.0", ""},
    };
    // Reads the value together with its storage type, so a number saved as text, "14|text", would
    // fail.
    const QString read =
        "select ELTARTHATOSAG, " + storedType("ELTARTHATOSAG") + " from Késztermék where K_ID = 1";
    withEditor(products, [&] {
        ASSERT_NE(products.txtELTARTHATOSAG, nullptr);
        EXPECT_EQ(products.txtELTARTHATOSAG->text(), "30");
        EXPECT_FALSE(products.txtELTARTHATOSAG->isEnabled());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Drops the boxes of the case before, so messages() speaks for this case alone.
            boxes.clear();
            // What a refusal must preserve: for "1,5" it is "0|integer", left by the case "0".
            const QStringList before = rows(read);
            doubleClickEntry(products.list, 0);
            selectAndType(products.txtELTARTHATOSAG, c.typed);
            // Typing an empty text sends no key, so the selected old value would remain without
            // this Delete.
            if (QString(c.typed).isEmpty()) {
                QTest::keyClick(products.txtELTARTHATOSAG, Qt::Key_Delete);
            }
            click(products.cmdOK);
            if (QString(c.stored).isEmpty()) {
                EXPECT_EQ(messages(), QStringList{kBadShelfLife});
                EXPECT_TRUE(editing(products));
                // The focus goes back to the field with the refused text still in it, ready to be
                // corrected.
                EXPECT_EQ(QApplication::focusWidget(), products.txtELTARTHATOSAG);
                EXPECT_EQ(products.txtELTARTHATOSAG->text(), c.typed);
                EXPECT_EQ(rows(read), before);
                // Leaves the edit, since the list is locked during it and the next case needs to
                // double-click there.
                click(products.cmdMegsem);
            } else {
                EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
                EXPECT_FALSE(editing(products));
                EXPECT_EQ(rows(read), QStringList{c.stored});
            }
        }
        // A new product starts without a shelf life.
        click(products.cmdUj);
        // The product shown before has 0 stored, so an empty box here proves that its value is not
        // carried over.
        EXPECT_EQ(products.txtELTARTHATOSAG->text(), "");
        type(products.txtNEV, "Pogácsa");
        type(products.txtVTSZ, "1905");
        click(products.cmdOK);
    });
    // An empty box is saved as Null, not as 0, which is a shelf life of its own.
    EXPECT_EQ(rows("select ELTARTHATOSAG from Késztermék where NEV = 'Pogácsa'"),
              QStringList{"NULL"});
}

}  // namespace
