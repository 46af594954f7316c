/*
 * Exercises the customer editor on rows whose keys have gaps and include 0, so that neither a list
 * position nor a zero can pass for a key. The fixture replaces the rows already present before the
 * editor opens. Inside withEditor the tests edit, delete and add customers and read the list, the
 * fields and the recorded boxes. A deletion asks first, so the answer must be queued before the
 * Delete key is sent. One test removes a row behind the editor's back to show how the list and the
 * record set may part.
 */
#include <QTest>

#include "forms/frmMegrendelok.h"
#include "tests/forms/FormsFixture.h"

using namespace zendor;
using forms::frmMegrendelok;

namespace {

class MegrendelokTest : public test::FormsTest {
  protected:
    frmMegrendelok& ed = windows->megrendelok();

    MegrendelokTest() {
        // Clears what the table already holds, so that the lists below contain exactly these three
        // customers.
        db.exec("delete from Megrendelők");
        db.exec(
            "insert into Megrendelők values "
            "(0, 'Nulladik Kft.', '1000', 'Budapest', '', '', '1000000000', '', "
            "'100000001000000010000000', '', '', 'Első Ember'),"
            "(5, 'Ötödik Bt.', '5000', 'Szolnok', '', '', '5000000000', '', "
            "'500000005000000050000000', '', '', 'Öt Ödön'),"
            "(7, 'Hetedik Zrt.', '7000', 'Szekszárd', '', '', '7000000000', '', "
            "'700000007000000070000000', '', '', 'Hét Hanna')");
    }
};

TEST_F(MegrendelokTest, ListsEveryRowWithItsOwnTextsAndColours) {
    withEditor(ed, [&] {
        EXPECT_EQ(entries(ed.list), QStringList({"Nulladik Kft.", "Ötödik Bt.", "Hetedik Zrt."}));
        // The first entry carries the key 0, which must not be read as "no key".
        EXPECT_EQ(ed.list->itemData(0), 0);
        EXPECT_EQ(ed.list->objectName(), "lstMegrendelok");
        EXPECT_EQ(ed.window()->objectName(), "frmMegrendelok");
        EXPECT_EQ(ed.window()->windowTitle(), "[Megrendelői adatok]");
        EXPECT_EQ(ed.listHeading->text(), "Megrendelők:");
        EXPECT_EQ(ed.cmdOK->text(), "OK");
        // The label is fetched by its object name.
        auto* nameLabel = ed.window()->findChild<QLabel*>("Label1_0");
        ASSERT_NE(nameLabel, nullptr);
        EXPECT_EQ(nameLabel->text(), "Megrendelő neve:");

        const QColor blue(0, 0, 255);
        EXPECT_EQ(ed.txtB_NEV->palette().color(QPalette::Base), QColor(224, 224, 224));
        // The boxes are of different classes; the casts give the braced list a single element
        // type.
        for (QLineEdit* box :
             {static_cast<QLineEdit*>(ed.txtB_NEV), static_cast<QLineEdit*>(ed.mebB_IRSZAM),
              static_cast<QLineEdit*>(ed.txtB_CIM), static_cast<QLineEdit*>(ed.mebB_IRSZAM2),
              static_cast<QLineEdit*>(ed.txtB_CIM2), static_cast<QLineEdit*>(ed.mebB_ADOSZAM),
              static_cast<QLineEdit*>(ed.txtB_BANK),
              static_cast<QLineEdit*>(ed.mebB_BANKSZAMLASZAM),
              static_cast<QLineEdit*>(ed.txtB_TELEFON), static_cast<QLineEdit*>(ed.txtB_FAX),
              static_cast<QLineEdit*>(ed.txtB_KAPCSOLATTARTO)}) {
            // The group is named because the colours differ by state: the text is blue while the
            // box is active and must not be blue when it is disabled, as checked below.
            EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), blue)
                << box->objectName().toStdString();
        }
        EXPECT_NE(ed.txtB_CIM->palette().color(QPalette::Base), QColor(224, 224, 224));
        EXPECT_NE(nameLabel->palette().color(QPalette::Active, QPalette::WindowText), blue);
        EXPECT_NE(ed.txtB_CIM->palette().color(QPalette::Disabled, QPalette::Text), blue);

        // Row 0 is a customer like any other: it can be edited and deleted.
        doubleClickEntry(ed.list, 0);
        selectAndType(ed.txtB_NEV, "Nulladik és Fia Kft.");
        click(ed.cmdOK);
        EXPECT_EQ(ed.list->itemText(0), "Nulladik és Fia Kft.");
        clickEntry(ed.list, 0);
        // The question box takes this answer when it appears during pressDelete.
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Valóban törölni szeretné a megrendelő adatait?");
        EXPECT_EQ(boxes.shown()[0].title, "Megrendelő törlése");
        EXPECT_EQ(entries(ed.list), QStringList({"Ötödik Bt.", "Hetedik Zrt."}));
    });
    EXPECT_EQ(scalar("select count(*) from Megrendelők where M_ID = 0").toInt(), 0);
}

// A row another program deleted leaves the record set at its next requery
// (here after a refused delete); its entry then says "Nem találom...".
TEST_F(MegrendelokTest, AnEntryWhoseRowHasVanishedIsNotFound) {
    // The last argument limits the refusal to the row with key 5; other customers could still be
    // deleted.
    refuse("vedett", "delete", "Megrendelők", "védett rekord", "old.M_ID = 5");
    withEditor(ed, [&] {
        // Done after the editor has loaded its list, so the entry for key 7 stays there without a
        // row behind it.
        db.exec("delete from Megrendelők where M_ID = 7");
        clickEntry(ed.list, 1);
        boxes.answer(ui::MsgAnswer::Yes);
        // The refused deletion makes the editor read its records again, without key 7. The list
        // keeps its three entries.
        pressDelete(ed.list);
        EXPECT_EQ(entries(ed.list), QStringList({"Nulladik Kft.", "Ötödik Bt.", "Hetedik Zrt."}));
        // Drops the question and the refusal, so the next box can be counted alone.
        boxes.clear();
        clickEntry(ed.list, 2);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Nem találom...");
        EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
        // When the row is not found, the fields keep the customer shown before.
        EXPECT_EQ(ed.txtB_NEV->text(), "Ötödik Bt.");
    });
}

TEST_F(MegrendelokTest, AnEmptyTableOpensWithItsNoticeAndNewWorks) {
    db.exec("delete from Megrendelők");
    withEditor(ed, [&] {
        EXPECT_EQ(messages(), QStringList({"A 'Megrendelők' tábla még nem tartalmaz adatokat!"}));
        // The notice has an empty title, unlike the "Nem találom..." box, which is titled
        // "ZENDOR".
        EXPECT_EQ(boxes.shown()[0].title, "");
        click(ed.cmdUj);
        type(ed.txtB_NEV, "Vevő");
        type(ed.mebB_IRSZAM, "9022");
        type(ed.txtB_CIM, "Győr");
        // Tax number and account number are typed as bare digits, 10 and 24 of them, and the
        // account number is stored in that form.
        type(ed.mebB_ADOSZAM, "1890123456");
        type(ed.mebB_BANKSZAMLASZAM, "121000110123456789012345");
        type(ed.txtB_KAPCSOLATTARTO, "Balogh Eszter");
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"Vevő"}));
    });
    // The new key is compared with the counter in Seq, because the fixture's own rows do not move
    // it. The second postcode was left out and comes back as an empty text, hence the closing "|".
    EXPECT_EQ(
        rows("select M_ID, B_BANKSZAMLASZAM, B_IRSZAM2 from Megrendelők"),
        QStringList(
            {QString("%1|121000110123456789012345|")
                 .arg(scalar("select LAST_ID from Seq where \"table\" = 'Megrendelők'").toInt())}));
}

}  // namespace
