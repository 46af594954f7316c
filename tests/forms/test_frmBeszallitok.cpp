/*
 * Drives the supplier and customer editors through the real widgets and compares what the list,
 * the boxes and the database show afterwards. PartnerTest is instantiated once per Partner, so one
 * body covers both tables; its constructor stores two known rows and sets the key counter before
 * the test body runs. A test hands withEditor a lambda that clicks and types, and most checks on
 * stored rows follow once it returns. Answers to message boxes are given before the key press that
 * raises the question. BeszallitokTest holds what applies to suppliers alone: the row with key 0
 * and the prices deleted along with a supplier.
 */
#include <QTest>

#include "forms/frmBeszallitok.h"
#include "forms/frmMegrendelok.h"
#include "tests/forms/FormsFixture.h"
#include "ui/Twips.h"

using namespace zendor;
using forms::PartnerEditor;

namespace {

// The order here, the order of shown() and the order of the expected lists must stay the same:
// row() joins these columns with '|' in this sequence, and the tests compare by position. A column
// added here needs its box in shown() and a value in each expected row.
const char* kColumns =
    "B_NEV, B_IRSZAM, B_CIM, B_IRSZAM2, B_CIM2, B_ADOSZAM, B_BANK, B_BANKSZAMLASZAM, B_TELEFON, "
    "B_FAX, B_KAPCSOLATTARTO";

// Both partner editors run the same cycle on their own table; every test runs
// for each of them.
struct Partner {
    const char* table;
    const char* key;
    // A plain function pointer, so the lambdas that fill it may not capture anything; the windows
    // object comes in as the argument because it exists only once a fixture is built.
    PartnerEditor& (*editor)(forms::ProgramWindows&);
};

const Partner kSuppliers{"Beszállítók", "B_ID", [](forms::ProgramWindows& f) -> PartnerEditor& {
                             return f.beszallitok();
                         }};
const Partner kCustomers{"Megrendelők", "M_ID", [](forms::ProgramWindows& f) -> PartnerEditor& {
                             return f.megrendelok();
                         }};

void PrintTo(const Partner& p, std::ostream* os) {
    *os << p.key;
}

// The parameter is read in the member initializers, so this class works only under TEST_P with an
// instantiated suite.
class PartnerTest : public test::FormsTest, public ::testing::WithParamInterface<Partner> {
  protected:
    // The declaration order matters: ed and table are initialized from p, and members are
    // initialized in the order they are declared. Moving p below them would read an unbound
    // reference.
    const Partner& p = GetParam();
    PartnerEditor& ed = p.editor(*windows);
    QString table = QString::fromUtf8(p.table);

    // Deletes the whole table, the supplier row with key 0 included, so the counts in these tests
    // start from exactly two rows. The values are given by position, so a change in the table's
    // column order breaks the insert. Row 5 holds empty texts where row 7 holds nulls, which lets
    // one test cover both.
    PartnerTest() {
        db.exec(QString("delete from %1").arg(table));
        db.exec(QString("insert into %1 values "
                        "(5, 'Malom Kft.', '6000', 'Kecskemét, Malom u. 3.', '', '', "
                        "'1187654302', 'K&H', '104020851234567800000000', '76 555', '', "
                        "'Nagy Lajos'),"
                        "(7, 'Méhes Bt.', '4032', 'Debrecen', null, null, '2265432109', null, "
                        "'603000070123456700000000', null, null, 'Szűcs Gergely')")
                    .arg(table));
        // The update needs an existing counter row, as it creates none. With LAST_ID at 7 the next
        // new row gets key 8, the key the tests look up after a save.
        db.exec(QString("update Seq set LAST_ID = 7 where \"table\" = '%1'").arg(table));
    }

    // The first arg call replaces %1 to %3 in one pass, the second puts the key into %4. The
    // result is a list with one joined text per row found, so a missing row gives an empty list
    // and not an empty text.
    QStringList row(int key) {
        return rows(
            QString("select %1 from %2 where %3 = %4").arg(kColumns, table, p.key).arg(key));
    }
    // Masked boxes are read by value(), which leaves out the mask's dashes and blanks: an account
    // displayed as 10402085-12345678-00000000 comes back as 24 digits.
    QStringList shown() const {
        return {ed.txtB_NEV->text(),           ed.mebB_IRSZAM->value(),
                ed.txtB_CIM->text(),           ed.mebB_IRSZAM2->value(),
                ed.txtB_CIM2->text(),          ed.mebB_ADOSZAM->value(),
                ed.txtB_BANK->text(),          ed.mebB_BANKSZAMLASZAM->value(),
                ed.txtB_TELEFON->text(),       ed.txtB_FAX->text(),
                ed.txtB_KAPCSOLATTARTO->text()};
    }
    // Not the opposite of browsing(): a window with some controls switched and others not fails
    // both, so a half-done change of mode is caught. isVisible() is true only while the window
    // itself is shown, so both are meant for use inside withEditor.
    bool editing() const {
        return ed.cmdOK->isVisible() && ed.cmdMegsem->isVisible() && !ed.cmdUj->isVisible() &&
               !ed.list->isEnabled() && !ed.cmdKilep->isEnabled() && ed.txtB_NEV->isEnabled() &&
               ed.mebB_BANKSZAMLASZAM->isEnabled();
    }
    bool browsing() const {
        return !ed.cmdOK->isVisible() && !ed.cmdMegsem->isVisible() && ed.cmdUj->isVisible() &&
               ed.list->isEnabled() && ed.cmdKilep->isEnabled() && !ed.txtB_NEV->isEnabled() &&
               !ed.mebB_IRSZAM->isEnabled();
    }
    // Row 5 as another program may store it: texts that do not fit the masks.
    void storeValuesThatDoNotFitTheirMasks(const QString& taxNumber) {
        // Each value breaks its mask in its own way: 60001 has five digits for four places, H-12
        // has characters that are not digits, and the account carries the dashes that value()
        // leaves out. The tax number is bound as a parameter since each test picks its own.
        db.exec(QString("update %1 set B_IRSZAM = '60001', B_ADOSZAM = ?, B_IRSZAM2 = 'H-12', "
                        "B_BANKSZAMLASZAM = '10402085-12345678-00000000' where %2 = 5")
                    .arg(table, p.key),
                {taxNumber});
    }
    // A complete, valid partner typed into the cleared boxes.
    void typeValidPartner() {
        // The outer spaces are part of the data: the tests expect them back from the list and the
        // table, which shows that the editor does not trim. The second address, bank, telephone
        // and fax are left empty, and the save must still pass.
        type(ed.txtB_NEV, "  Új Partner  ");
        type(ed.mebB_IRSZAM, "1097");
        type(ed.txtB_CIM, "Budapest ");
        type(ed.mebB_ADOSZAM, "2398765143");
        type(ed.mebB_BANKSZAMLASZAM, "117050082034567812345678");
        type(ed.txtB_KAPCSOLATTARTO, " Tóth Ágnes");
    }
};

TEST_P(PartnerTest, ShowsTheRowsWithTheMaskedValuesAndNullAsEmpty) {
    withEditor(ed, [&] {
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes Bt."}));
        EXPECT_EQ(ed.list->listIndex(), 0);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(shown(),
                  QStringList({"Malom Kft.", "6000", "Kecskemét, Malom u. 3.", "", "", "1187654302",
                               "K&H", "104020851234567800000000", "76 555", "", "Nagy Lajos"}));
        // displayText() includes the mask's literals, unlike the value compared above.
        EXPECT_EQ(ed.mebB_BANKSZAMLASZAM->displayText(), "10402085-12345678-00000000");
        EXPECT_EQ(ed.mebB_IRSZAM->mask(), "9999");
        EXPECT_EQ(ed.mebB_IRSZAM2->mask(), "9999");
        EXPECT_EQ(ed.mebB_ADOSZAM->mask(), "9999999999");
        EXPECT_EQ(ed.mebB_BANKSZAMLASZAM->mask(), "99999999-99999999-99999999");
        clickEntry(ed.list, 1);
        EXPECT_EQ(shown(), QStringList({"Méhes Bt.", "4032", "Debrecen", "", "", "2265432109", "",
                                        "603000070123456700000000", "", "", "Szűcs Gergely"}));
        // A null shows as four empty places, the same as an empty text would.
        EXPECT_EQ(ed.mebB_IRSZAM2->displayText(), "____");
        // Only the size is compared, so the window may open anywhere on the screen.
        EXPECT_EQ(ed.window()->size(), ui::twipsRect(0, 0, 8835, 4665).size());
    });
    EXPECT_TRUE(messages().isEmpty());
}

// Covers the whole path of a new row: New clears the boxes, OK writes the row, and the list, the
// current row and the counter all follow.
TEST_P(PartnerTest, NewPartnerIsStoredExactlyAsTypedWithEmptyTextsNeverNull) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        // The tag "U" marks that OK will insert a new row; it is checked again after a refused
        // save, where it must still be set.
        EXPECT_EQ(ed.cmdOK->tag(), "U");
        EXPECT_TRUE(editing());
        EXPECT_EQ(shown(), QStringList(11, QString()));
        typeValidPartner();
        // Two digits of four are accepted here and stored as 12, while the first postal code is
        // refused when incomplete.
        type(ed.mebB_IRSZAM2, "12");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(entries(ed.list).last(), "  Új Partner  ");
        EXPECT_EQ(ed.list->listIndex(), 2);
        // The entry carries its key as item data: LAST_ID was 7, so the new row is 8.
        EXPECT_EQ(ed.list->itemData(2), 8);
        // The new row is current: Delete right away asks about it.
        boxes.answer(ui::MsgAnswer::No);
        pressDelete(ed.list);
        // An ASSERT inside the lambda leaves only the lambda, so the database checks after
        // withEditor still run when it fails.
        ASSERT_EQ(boxes.shown().size(), 1u);
    });
    EXPECT_EQ(row(8), QStringList({"  Új Partner  |1097|Budapest |12||2398765143||"
                                   "117050082034567812345678||| Tóth Ágnes"}));
    // A comparison with '' is not true for null in SQL, so a count of 1 proves that the untouched
    // boxes were stored as empty texts.
    EXPECT_EQ(scalar(QString("select count(*) from %1 where %2 = 8 and B_CIM2 = '' and "
                             "B_BANK = '' and B_TELEFON = '' and B_FAX = ''")
                         .arg(table, p.key))
                  .toInt(),
              1);
    // The counter must move together with the insert; left at 7, it would hand out key 8 a second
    // time.
    EXPECT_EQ(scalar(QString("select LAST_ID from Seq where \"table\" = '%1'").arg(table)).toInt(),
              8);
}

TEST_P(PartnerTest, ChecksRunInOrderAndTheFirstFailureKeepsTheFocusThere) {
    // One broken rule per case: spoil damages a single box of an otherwise valid partner, and
    // focus names the box that must receive the focus. focus is a function, so the widget is
    // looked up when the check runs and not when the table is built.
    struct Case {
        std::function<void()> spoil;
        QString message;
        std::function<QWidget*()> focus;
    };
    // The masked values are each one digit short: 3 of 4, 9 of 10 and 23 of 24. The text boxes get
    // spaces, which must count as empty. Postal code and address share one message, so only the
    // expected focus tells those two cases apart.
    const Case cases[] = {
        {[&] { selectAndType(ed.txtB_NEV, "   "); }, "A név megadása kötelező!",
         [&] { return ed.txtB_NEV.data(); }},
        {[&] { ed.mebB_IRSZAM->setValue("109"); }, "A postacím nincs kitöltve helyesen!",
         [&] { return ed.mebB_IRSZAM.data(); }},
        {[&] { selectAndType(ed.txtB_CIM, "  "); }, "A postacím nincs kitöltve helyesen!",
         [&] { return ed.txtB_CIM.data(); }},
        {[&] { ed.mebB_ADOSZAM->setValue("239876514"); }, "Az adószám nincs kitöltve helyesen!",
         [&] { return ed.mebB_ADOSZAM.data(); }},
        {[&] { ed.mebB_BANKSZAMLASZAM->setValue("11705008203456781234567"); },
         "A bankszámlaszám nincs kitöltve helyesen!",
         [&] { return ed.mebB_BANKSZAMLASZAM.data(); }},
        {[&] { selectAndType(ed.txtB_KAPCSOLATTARTO, " "); },
         "A kapcsolattartó neve nincs kitöltve!", [&] { return ed.txtB_KAPCSOLATTARTO.data(); }},
    };
    withEditor(ed, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            boxes.clear();
            click(ed.cmdUj);
            typeValidPartner();
            c.spoil();
            click(ed.cmdOK);
            EXPECT_EQ(messages(), QStringList({c.message}));
            EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
            EXPECT_EQ(QApplication::focusWidget(), c.focus());
            EXPECT_TRUE(editing());
            // Cancel returns to browsing, so the next round can press New and start with cleared
            // boxes; without it typeValidPartner would type into the leftovers of this case.
            click(ed.cmdMegsem);
        }
        // Every rule broken at once: one message, the first rule's.
        boxes.clear();
        click(ed.cmdUj);
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList({"A név megadása kötelező!"}));
        click(ed.cmdMegsem);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(ed.txtB_NEV->text(), "Malom Kft.");
    });
    // Still the two rows of the constructor: none of the refused saves wrote anything.
    EXPECT_EQ(scalar(QString("select count(*) from %1").arg(table)).toInt(), 2);
}

TEST_P(PartnerTest, AnEditRenamesTheEntryInPlaceAndCancelUndoesTheTyping) {
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 0);
        EXPECT_TRUE(editing());
        EXPECT_EQ(QApplication::focusWidget(), ed.txtB_NEV.data());
        selectAndType(ed.txtB_TELEFON, "semmi");
        click(ed.cmdMegsem);
        EXPECT_EQ(ed.txtB_TELEFON->text(), "76 555");

        doubleClickEntry(ed.list, 0);
        selectAndType(ed.txtB_NEV, "Alföldi Malom Zrt. ");
        // The caret goes to the first place of a masked box, nothing selected.
        ed.mebB_BANKSZAMLASZAM->setFocus();
        // The caret position decides the result: typing 99999999 from the first place overwrites
        // the first eight digits and leaves the other sixteen, so 104020851234567800000000 becomes
        // 999999991234567800000000.
        EXPECT_EQ(ed.mebB_BANKSZAMLASZAM->selStart(), 0);
        EXPECT_EQ(ed.mebB_BANKSZAMLASZAM->selLength(), 0);
        type(ed.mebB_BANKSZAMLASZAM, "99999999");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(entries(ed.list), QStringList({"Alföldi Malom Zrt. ", "Méhes Bt."}));
        EXPECT_EQ(ed.list->listIndex(), 0);
    });
    EXPECT_EQ(row(5), QStringList({"Alföldi Malom Zrt. |6000|Kecskemét, Malom u. 3.|||1187654302|"
                                   "K&H|999999991234567800000000|76 555||Nagy Lajos"}));
}

// A value another program stored that does not fit its mask stays as stored
// while its box is left as shown; typing into the box writes what is typed.
TEST_P(PartnerTest, StoredValuesThatDoNotFitTheirMaskSurviveASaveThatLeavesThemAlone) {
    storeValuesThatDoNotFitTheirMasks("11876543-2-02");
    withEditor(ed, [&] {
        // The box shows the first four digits of the stored 60001. Saving the shown value would
        // cut the stored one, which is what this test guards against.
        EXPECT_EQ(ed.mebB_IRSZAM->value(), "6000");
        doubleClickEntry(ed.list, 0);
        selectAndType(ed.txtB_TELEFON, "76 556");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(row(5), QStringList({"Malom Kft.|60001|Kecskemét, Malom u. 3.|H-12||"
                                       "11876543-2-02|K&H|10402085-12345678-00000000|76 556||"
                                       "Nagy Lajos"}));

        doubleClickEntry(ed.list, 0);
        // Emptied first so that the ten typed digits fill the whole mask. This is the one masked
        // box touched in the second save, so the tax number changes while 60001, H-12 and the
        // dashed account stay.
        ed.mebB_ADOSZAM->setValue(QString());
        type(ed.mebB_ADOSZAM, "1187654322");
        click(ed.cmdOK);
        // A new row never takes a value of the row shown before it.
        click(ed.cmdUj);
        typeValidPartner();
        // Ends with the same 6000 that row 5 showed for its stored 60001. If the stored value were
        // still remembered from that row, the new row would get 60001.
        ed.mebB_IRSZAM->setValue(QString());
        type(ed.mebB_IRSZAM, "6000");
        click(ed.cmdOK);
    });
    EXPECT_EQ(row(5), QStringList({"Malom Kft.|60001|Kecskemét, Malom u. 3.|H-12||1187654322|K&H|"
                                   "10402085-12345678-00000000|76 556||Nagy Lajos"}));
    EXPECT_EQ(scalar(QString("select B_IRSZAM from %1 where %2 = 8").arg(table, p.key)).toString(),
              "6000");
    EXPECT_TRUE(messages().isEmpty());
}

// A box the user typed, pasted or cut in is stored as it then stands, even
// where it ends as it was shown; only a box nobody touched keeps the stored
// value that did not fit its mask.
TEST_P(PartnerTest, ABoxTheUserEditedIsStoredAsItStandsEvenWhenItReadsAsShown) {
    // Eleven digits for ten places, so the box reads 1187654302, the very number typed back below.
    // Comparing the old and new box text could not detect that edit.
    storeValuesThatDoNotFitTheirMasks("11876543021");
    withEditor(ed, [&] {
        doubleClickEntry(ed.list, 0);
        selectAndType(ed.mebB_IRSZAM, "6000");
        ed.mebB_ADOSZAM->setFocus();
        // Select all and Delete go through key events, as a user's edit does, whereas setValue
        // changes the box from the program.
        QTest::keyClick(ed.mebB_ADOSZAM, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ed.mebB_ADOSZAM, Qt::Key_Delete);
        type(ed.mebB_ADOSZAM, "1187654302");
        // Cut and pasted back: the same digits, yet the user's.
        ed.mebB_BANKSZAMLASZAM->setFocus();
        QTest::keyClick(ed.mebB_BANKSZAMLASZAM, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ed.mebB_BANKSZAMLASZAM, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(ed.mebB_BANKSZAMLASZAM, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ed.mebB_BANKSZAMLASZAM->value(), "104020851234567800000000");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        // H-12 is the value that stays, because its box was not touched; the three edited boxes
        // replace the longer or dashed texts with what they show.
        EXPECT_EQ(row(5), QStringList({"Malom Kft.|6000|Kecskemét, Malom u. 3.|H-12||1187654302|"
                                       "K&H|104020851234567800000000|76 555||Nagy Lajos"}));
        // Cancel gives the boxes back as they were, typed ones included: a
        // later save keeps what the user typed.
        doubleClickEntry(ed.list, 0);
        click(ed.cmdMegsem);
        doubleClickEntry(ed.list, 0);
        // Only the fax changes in this save. The expected row still has 6000 and not 60001, so the
        // edits saved earlier were not undone by the Cancel in between.
        selectAndType(ed.txtB_FAX, "76 557");
        click(ed.cmdOK);
    });
    EXPECT_EQ(row(5), QStringList({"Malom Kft.|6000|Kecskemét, Malom u. 3.|H-12||1187654302|K&H|"
                                   "104020851234567800000000|76 555|76 557|Nagy Lajos"}));
    EXPECT_TRUE(messages().isEmpty());
}

// Without its counter row a new key would be 0 (the own company's): the
// save is refused, the typed values and the edit mode are kept, and nothing
// is written.
TEST_P(PartnerTest, ANewRowWithoutItsCounterIsRefusedAndNothingIsWritten) {
    db.exec(QString("delete from Seq where \"table\" = '%1'").arg(table));
    // A full snapshot, sorted by the first column so that it can be compared directly with the
    // table after the refused save.
    const QStringList before = rows(QString("select * from %1 order by 1").arg(table));
    withEditor(ed, [&] {
        click(ed.cmdUj);
        typeValidPartner();
        const QStringList typed = shown();
        click(ed.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  QString("Az új sor nem menthető: a 'Seq' táblából hiányzik a '%1' számláló "
                          "sora.\rHelyreállítás: zendor-db check --repair")
                      .arg(table));
        EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
        EXPECT_EQ(boxes.shown()[0].buttons, ui::MsgButtons::Ok);
        // The window must stay in edit mode with the tag and texts as they were, so that the user
        // can try again without typing everything anew.
        EXPECT_TRUE(editing());
        EXPECT_EQ(ed.cmdOK->tag(), "U");
        EXPECT_EQ(shown(), typed);
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes Bt."}));
        click(ed.cmdMegsem);
        EXPECT_TRUE(browsing());
    });
    EXPECT_EQ(rows(QString("select * from %1 order by 1").arg(table)), before);
    // The refused save must not create the missing counter row by itself either.
    EXPECT_EQ(scalar(QString("select count(*) from Seq where \"table\" = '%1'").arg(table)).toInt(),
              0);
}

TEST_P(PartnerTest, DeleteAsksAndRemovesTheRowUntilTheTableIsEmpty) {
    withEditor(ed, [&] {
        boxes.answer(ui::MsgAnswer::No);
        pressDelete(ed.list);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Question);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::MsgButtons::YesNo);
        EXPECT_EQ(ed.list->listCount(), 2);

        boxes.clear();
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(entries(ed.list), QStringList({"Méhes Bt."}));
        // With the first row gone, the next one takes its place and its values fill the boxes.
        EXPECT_EQ(ed.txtB_NEV->text(), "Méhes Bt.");
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(ed.list->listCount(), 0);
        EXPECT_EQ(shown(), QStringList(11, QString()));
        // Deleting the last row raises two boxes, the question and then a notice; back() picks the
        // notice.
        EXPECT_EQ(boxes.shown().back().icon, ui::MsgIcon::Information);
        EXPECT_EQ(boxes.shown().back().title, "");
        // On an empty list Delete and a double click do nothing.
        const size_t before = boxes.shown().size();
        pressDelete(ed.list);
        // Sent to the viewport because there is no entry left to aim at.
        QTest::mouseDClick(ed.list->viewport(), Qt::LeftButton);
        EXPECT_EQ(boxes.shown().size(), before);
        EXPECT_TRUE(browsing());
        // New still works on the empty table.
        click(ed.cmdUj);
        typeValidPartner();
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"  Új Partner  "}));
    });
    EXPECT_EQ(scalar(QString("select count(*) from %1").arg(table)).toInt(), 1);
}

// refuse makes the engine reject one kind of statement on the table, under a name that allow later
// uses to lift it. The boxes are not cleared in between, so their count runs on: 1 after the
// insert, 2 after the update, then the delete's question and its failure make 4.
TEST_P(PartnerTest, EngineFailuresOnSaveAndDeleteAreShownAndTheWindowStaysConsistent) {
    refuse("tele", "insert", table, "betelt a lemez");
    refuse("zarolt", "update", table, "zárolt rekord");
    refuse("vedett", "delete", table, "védett rekord");
    withEditor(ed, [&] {
        click(ed.cmdUj);
        typeValidPartner();
        click(ed.cmdOK);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Only the start of the text is compared; the whole text is printed if the check fails.
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("19:   "))
            << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(editing());
        EXPECT_EQ(ed.txtB_NEV->text(), "  Új Partner  ");
        EXPECT_EQ(ed.list->listCount(), 2);
        click(ed.cmdMegsem);
        EXPECT_EQ(ed.txtB_NEV->text(), "Malom Kft.");

        doubleClickEntry(ed.list, 1);
        selectAndType(ed.txtB_NEV, "Méhes és Társa Bt.");
        click(ed.cmdOK);
        EXPECT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(editing());
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes Bt."}));
        EXPECT_EQ(ed.txtB_NEV->text(), "Méhes és Társa Bt.");
        allow("zarolt", table);
        // The same OK again, with nothing retyped: the refused save must have kept both the typed
        // name and the row it belongs to.
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes és Társa Bt."}));

        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        // Guards the index 3 below: entry 2 is the question, entry 3 the engine's refusal.
        ASSERT_EQ(boxes.shown().size(), 4u);
        EXPECT_TRUE(boxes.shown()[3].text.startsWith("19:   "));
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes és Társa Bt."}));
        EXPECT_EQ(ed.list->listIndex(), 1);
        EXPECT_EQ(ed.txtB_NEV->text(), "Méhes és Társa Bt.");
        // The row shown is the current one: an edit now writes that row.
        doubleClickEntry(ed.list, 1);
        selectAndType(ed.txtB_FAX, "52 555");
        click(ed.cmdOK);
    });
    // The fax must land in row 7 and leave row 5 alone, which shows that the failed deletion did
    // not shift the current row.
    EXPECT_EQ(rows(QString("select %1, B_NEV, B_FAX from %2 order by 1").arg(p.key, table)),
              QStringList({"5|Malom Kft.|", "7|Méhes és Társa Bt.|52 555"}));
}

// A refused check puts the focus into the postal code with its caret on the
// first place, also when OK was pressed by its access key from that very box
// (the supplier editor's "&OK"): the digits typed next replace the wrong ones
// instead of going after them.
TEST_P(PartnerTest, ARefusedPostalCodeGetsTheCaretOnItsFirstPlace) {
    withEditor(ed, [&] {
        click(ed.cmdUj);
        typeValidPartner();
        ed.mebB_IRSZAM->setValue(QString());
        type(ed.mebB_IRSZAM, "123");
        ASSERT_EQ(ed.mebB_IRSZAM->displayText(), "123_");
        // The caret stands behind the third digit. Left there, the next typed 1 would go into the
        // fourth place and give 1231 instead of starting 1097.
        ASSERT_EQ(ed.mebB_IRSZAM->cursorPosition(), 3);
        // With the access key the focus is already in the postal code box when the check fails, so
        // no change of focus can be relied on to move the caret. The editor without that key takes
        // the plain click.
        if (ed.cmdOK->text() == "&OK") {
            QTest::keyClick(ed.mebB_IRSZAM, Qt::Key_O, Qt::AltModifier);
            // A button pressed by its shortcut is released by a timer, so its click comes later
            // from the event loop and the message has to be waited for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty(); }));
        } else {
            click(ed.cmdOK);
        }
        EXPECT_EQ(messages(), QStringList({"A postacím nincs kitöltve helyesen!"}));
        EXPECT_EQ(QApplication::focusWidget(), ed.mebB_IRSZAM.data());
        EXPECT_EQ(ed.mebB_IRSZAM->selStart(), 0);
        EXPECT_EQ(ed.mebB_IRSZAM->selLength(), 0);
        type(ed.mebB_IRSZAM, "1097");
        EXPECT_EQ(ed.mebB_IRSZAM->value(), "1097");
        // A click into the box from another one: the first place too.
        ed.mebB_IRSZAM->setValue("12");
        // The focus has to be elsewhere first, otherwise the click would not bring the box into
        // focus. The click lands in the middle of the box, yet the caret must end on the first
        // place and not where the mouse was.
        ed.txtB_CIM->setFocus();
        QTest::mouseClick(ed.mebB_IRSZAM, Qt::LeftButton, {}, ed.mebB_IRSZAM->rect().center());
        EXPECT_EQ(QApplication::focusWidget(), ed.mebB_IRSZAM.data());
        EXPECT_EQ(ed.mebB_IRSZAM->selStart(), 0);
        type(ed.mebB_IRSZAM, "6000");
        click(ed.cmdOK);
        EXPECT_TRUE(browsing());
    });
    EXPECT_EQ(scalar(QString("select B_IRSZAM from %1 where %2 = 8").arg(table, p.key)).toString(),
              "6000");
}

// The last argument names the instances. Test names may hold only ASCII letters, digits and
// underscores, so the accented table names cannot serve; the key column tells the two apart
// instead. It is turned into a std::string so that the text is compared and not the pointer.
INSTANTIATE_TEST_SUITE_P(Partners, PartnerTest, ::testing::Values(kSuppliers, kCustomers),
                         [](const auto& info) {
                             return std::string(info.param.key) == "B_ID" ? "Beszallitok"
                                                                          : "Megrendelok";
                         });

// Built on FormsTest directly, because the PartnerTest constructor would delete the row with key 0
// that these tests need.
class BeszallitokTest : public test::FormsTest {};

// The own company's row is never listed, so nothing here reaches it.
TEST_F(BeszallitokTest, TheOwnCompanyRowIsNeverListedAndAnOnlyOwnRowTableIsEmpty) {
    forms::frmBeszallitok& ed = windows->beszallitok();
    const QStringList own = rows("select * from Beszállítók where B_ID = 0");
    // Makes sure that the row exists at all; with an empty result the comparison at the end would
    // prove nothing.
    ASSERT_EQ(own.size(), 1);
    db.exec("delete from Beszállítók where B_ID <> 0");
    withEditor(ed, [&] {
        // The table holds one row here and is still reported as empty, since the listing leaves
        // out key 0.
        EXPECT_EQ(messages(), QStringList({"A 'Beszállítók' tábla még nem tartalmaz adatokat!"}));
        EXPECT_EQ(ed.list->listCount(), 0);
        EXPECT_EQ(ed.window()->windowTitle(), "[Beszállítói adatok]");
        EXPECT_EQ(ed.cmdOK->text(), "&OK");
        EXPECT_EQ(ed.listHeading->text(), "Beszállítók:");
        EXPECT_EQ(ed.list->objectName(), "lstBeszallitok");
        click(ed.cmdUj);
        type(ed.txtB_NEV, "Első");
        type(ed.mebB_IRSZAM, "1111");
        type(ed.txtB_CIM, "Cím");
        type(ed.mebB_ADOSZAM, "1111111111");
        type(ed.mebB_BANKSZAMLASZAM, "111111112222222233333333");
        type(ed.txtB_KAPCSOLATTARTO, "Kapcsolat");
        click(ed.cmdOK);
        EXPECT_EQ(entries(ed.list), QStringList({"Első"}));
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        EXPECT_EQ(boxes.shown().back().text, "A 'Beszállítók' tábla még nem tartalmaz adatokat!");
        // Box 0 is the notice from opening the window, box 1 the question, and the last is the
        // notice again. The save in between must raise none, or these positions would shift.
        EXPECT_EQ(boxes.shown()[1].text, "Valóban törölni szeretné a beszállító adatait?");
        EXPECT_EQ(boxes.shown()[1].title, "Beszállító törlése");
    });
    // Adding and deleting the only listed supplier leaves the row with key 0 unchanged in every
    // column.
    EXPECT_EQ(rows("select * from Beszállítók"), own);
}

// A supplier goes with its prices, in one transaction with its row: a
// deletion the engine refuses leaves the prices too.
TEST_F(BeszallitokTest, DeletingASupplierDeletesItsPricesOrNothing) {
    forms::frmBeszallitok& ed = windows->beszallitok();
    const QString table = "Beszállítók";
    db.exec("delete from Beszállítók where B_ID <> 0");
    db.exec("insert into Beszállítók (B_ID, B_NEV) values (5, 'Malom Kft.'), (7, 'Méhes Bt.')");
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values (3, 'Liszt', '', 1, 0, 0, '1101', 0.27, null)");
    // The third value is the supplier: one price each for 5, 7 and 0. The last two must survive
    // the deletion of supplier 5, which shows that only its own prices go.
    db.exec("insert into AlapanyagÁrak values (1, 3, 5, 185), (2, 3, 7, 190), (3, 3, 0, 200)");
    const QString prices = "select * from AlapanyagÁrak order by AR_ID";
    refuse("vedett", "delete", table, "védett rekord");
    withEditor(ed, [&] {
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);  // Malom Kft.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.shown()[1].text.startsWith("19:   "))
            << boxes.shown()[1].text.toStdString();
        // The refusal is set on the supplier table, not on the prices, so the price of supplier 5
        // is still here only if its deletion was undone or had not yet happened.
        EXPECT_EQ(rows(prices), QStringList({"1|3|5|185", "2|3|7|190", "3|3|0|200"}));
        EXPECT_EQ(entries(ed.list), QStringList({"Malom Kft.", "Méhes Bt."}));

        allow("vedett", table);
        boxes.clear();
        boxes.answer(ui::MsgAnswer::Yes);
        pressDelete(ed.list);
        // The question is the one box expected: no failure this time, and no notice of an empty
        // table because Méhes Bt. remains.
        EXPECT_EQ(messages(), QStringList({"Valóban törölni szeretné a beszállító adatait?"}));
        EXPECT_EQ(entries(ed.list), QStringList({"Méhes Bt."}));
    });
    EXPECT_EQ(rows(prices), QStringList({"2|3|7|190", "3|3|0|200"}));
}

}  // namespace
