/*
 * The tests reach the packaging dialog the way a user does, from the component window's packaging
 * tab, then compare the grid, the message boxes and the KésztermékCsomagoló rows with the expected
 * outcome. The fixture holds both windows, and withAdd runs the test body while the dialog is open
 * above the component window, so a body can check either one. Database checks come after withAdd
 * returns, when the dialog is done with.
 */
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmKOsszetevok.h"
#include "tests/forms/BomFixture.h"

using namespace zendor;

namespace {

class AddKCsomagoloTest : public test::BomTest {
  protected:
    forms::frmKOsszetevok& bom = windows->kOsszetevok();
    forms::frmAddKCsomagolo& dialog = windows->addKCsomagolo();

    void withAdd(int product, const std::function<void(QWidget*)>& body) {
        withBom(product, [&] {
            // The packaging page is brought up before its button is pressed, as the click has to
            // reach a control that is on show.
            bom.sstKOsszetevok->setCurrentIndex(1);
            inModal(bom.cmdHozzaadCs, body);
        });
    }
};

TEST_F(AddKCsomagoloTest, AddsAPackagingMaterialInEngineOrder) {
    withAdd(0, [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Csomagoló anyagok");
        EXPECT_TRUE(w->findChild<QWidget*>("cmbHelp") != nullptr);
        EXPECT_EQ(dialog.Label1->text(), "Csomagoló:");
        EXPECT_EQ(dialog.cmbCsomagolok->text(), "Doboz");
        EXPECT_EQ(dialog.lblEgyseg->text(), "db");
        // Index 2 is Fólia, whose key is 3: list positions count from 0 and keys from 1.
        pick(dialog.cmbCsomagolok, 2);
        EXPECT_EQ(dialog.cmbCsomagolok->text(), "Fólia");
        selectAndType(dialog.mebMennyiseg, "12.5");
        click(dialog.cmdOK);
        EXPECT_EQ(gridRows(bom.fxgOsszetevokCs),
                  QStringList({"1|Doboz|12.5 Db", "3|Fólia|12.5 Db"}));
    });
    // Two components exist beforehand, so the new row takes key 3. The quantity is stored as the
    // number 12.5, not as the padded text of the box.
    EXPECT_EQ(rows("select * from KésztermékCsomagoló where KCS_ID = 3"),
              QStringList({"3|1|3|12.5"}));
}

// Getting the focus selects the text as it stands; losing it rewrites it.
TEST_F(AddKCsomagoloTest, FocusSelectsWithoutRewriting) {
    withAdd(0, [&](QWidget*) {
        dialog.mebMennyiseg->setValue("3");
        dialog.cmbCsomagolok->setFocus();
        // The Tab key gives the box a real focus change; setValue alone would not run the focus
        // handling under test.
        QTest::keyClick(dialog.cmbCsomagolok, Qt::Key_Tab);
        EXPECT_EQ(dialog.mebMennyiseg->value(), "3");
        EXPECT_EQ(dialog.mebMennyiseg->selectedText(), "3");
        leave(dialog.mebMennyiseg);
        EXPECT_EQ(dialog.mebMennyiseg->value(), "3.00");
    });
}

// The packaging dialog's box shows a stored quantity as stored and keeps
// every decimal on leaving; OK writes it back unchanged.
TEST_F(AddKCsomagoloTest, StoredQuantityNobodyTypedIsNeverRounded) {
    // 0.125 has three decimals and is exact in binary, so a rounding to two would show both in the
    // box and in the row.
    db.exec("update KésztermékCsomagoló set MENNYISEG = 0.125 where KCS_ID = 1");
    withBom(0, [&] {
        bom.sstKOsszetevok->setCurrentIndex(1);
        inModal([&] { doubleClickRow(bom.fxgOsszetevokCs, 1); },
                [&](QWidget*) {
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "0.125");
                    leave(dialog.mebMennyiseg);
                    EXPECT_EQ(dialog.mebMennyiseg->value(), "0.125");
                    click(dialog.cmdOK);
                });
    });
    EXPECT_EQ(rows("select * from KésztermékCsomagoló where KCS_ID = 1"),
              QStringList({"1|1|1|0.125"}));
}

TEST_F(AddKCsomagoloTest, DuplicateAndEmptyTableHaveTheirOwnNotices) {
    withAdd(0, [&](QWidget*) {
        // The quantity is a valid one, so the duplicate alone can cause the refusal.
        selectAndType(dialog.mebMennyiseg, "1");
        click(dialog.cmdOK);  // Doboz, already a component
    });
    EXPECT_EQ(messages(), QStringList({"Az a csomagoló anyag már szerepel az összetevők között!"}));
    EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(scalar("select count(*) from KésztermékCsomagoló").toInt(), 2);

    // The components go first, so no row still refers to a material when the materials are
    // deleted.
    db.exec("delete from KésztermékCsomagoló");
    db.exec("delete from Csomagoló");
    boxes.clear();
    withAdd(0, [&](QWidget*) {
        // Only the last message is compared, because opening the component window beneath may show
        // notices of its own before the dialog does.
        EXPECT_EQ(messages().last(), "A 'Csomagolók' tábla üres!");
        EXPECT_FALSE(dialog.cmdOK->isEnabled());
    });
}

TEST_F(AddKCsomagoloTest, CloseBoxWritesNothing) {
    withAdd(0, [&](QWidget* w) {
        selectAndType(dialog.mebMennyiseg, "4");
        // Closing the window directly uses neither OK nor cancel, and the valid quantity 4 must
        // still not be written.
        w->close();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(scalar("select count(*) from KésztermékCsomagoló").toInt(), 2);
}

}  // namespace
