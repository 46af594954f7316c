/*
 * Drives the raw material receipts' window with key presses and mouse clicks, from typing through
 * draft, posting, reversal and printing to the period statements, and checks the screen, the
 * collected message boxes and the database rows together. withReceipts() runs a test's steps while
 * the window is open; startReceipt() and addLine() type a receipt, which is then saved as a draft
 * or posted straight away. Answers to questions have to be queued before the click that raises
 * them. Later fixtures look at the main window's menu under the receipts' setting, and the last
 * test repeats printing and export through zendor-db.
 */
#include <QDate>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "app/ReceiptReports.h"
#include "forms/frmBevetelezes.h"
#include "forms/frmKeret.h"
#include "tests/forms/BomFixture.h"
#include "tests/support/Pdf.h"
#include "ui/Containers.h"
#include "ui/PrintDialog.h"

using namespace zendor;

namespace {

const QString kYear = QString::number(QDate::currentDate().year());
const QString kToday = QDate::currentDate().toString(Qt::ISODate);

// The expected number of a posted receipt or reversal, for example "BE-", the year and "/00002"
// for 2. Drafts use up no serial, and neither do refused postings.
QString number(int serial) {
    return QString("BE-%1/%2").arg(kYear).arg(serial, 5, 10, QChar('0'));
}

// Raw materials Zab (1), Cukor (2), Árpa (3), Bors (5) in kg, packaging in
// db; two suppliers beside the own company, Malom Kft. with a price for Zab.
class BevetelezesTest : public test::BomTest {
  public:
    // Bound after the base class has built the windows and before the constructor's body runs. It
    // stays valid only as long as that set of windows is not replaced.
    forms::frmAlapBev& receipts = windows->alapBev();

    BevetelezesTest() {
        // Supplier 0 is the row of the own company and exists already, so it is updated; its data
        // appears on the printout as the receiving firm.
        db.exec(
            "update Beszállítók set B_NEV = 'Saját Kft.', B_IRSZAM = '1111', B_CIM = 'Budapest, "
            "Fő utca 1.', B_ADOSZAM = '1111111111' where B_ID = 0");
        db.exec(
            "insert into Beszállítók values "
            "(7, 'Malom Kft.', '6000', 'Kecskemét, Malom út 2.', '', '', '1234567890', '', "
            "'123456781234567812345678', '', '', 'Nagy Lajos'),"
            "(8, 'Akác Bt.', '7000', 'Sárbogárd', '', '', '2234567890', '', "
            "'123456781234567812345678', '', '', 'Kiss Éva')");
        db.exec("insert into AlapanyagÁrak values (1, 1, 7, 120)");
        // The price row above was inserted by hand with id 1, so the counter is moved along with
        // it. Otherwise a price stored from the window could be given the same id again.
        db.exec("update Seq set LAST_ID = 1 where \"table\" = 'AlapanyagÁrak'");
        // A starting stock for Cukor lets the tests tell a booking that adds to the stock from one
        // that overwrites it: 10 kg received must give 20.
        db.exec("update Alapanyag set KESZLET = 10 where A_ID = 2");
    }

    // The window is modal, so the steps run from inside its event loop and Show() returns after
    // they are done. A failed ASSERT in the steps leaves only that callback; the checks after this
    // call still run.
    void withReceipts(const std::function<void()>& body) {
        inModal([&] { receipts.Show(nullptr); }, [&](QWidget*) { body(); });
    }

    // Picks the combo entry whose text is TEXT by arrow keys from the first.
    static void choose(ui::ComboBox* combo, const QString& text) {
        // Goes through real key presses, so that the form reacts as it would to a user. The loop
        // is bounded by the number of entries: a text that is not in the list ends in a failed
        // assertion and not in an endless loop.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        ASSERT_EQ(combo->currentText(), text);
    }
    // The item is chosen first because that is what fills the price box, 120 for Zab from Malom.
    // Without a price argument the box keeps this value; with one it is typed over, which can
    // raise the question about storing a supplier price.
    void addLine(const QString& item, const QString& quantity, const QString& price = {}) {
        choose(receipts.cmbTetel, item);
        selectAndType(receipts.mebMennyiseg, quantity);
        if (!price.isEmpty()) {
            selectAndType(receipts.mebEgysegar, price);
        }
        click(receipts.cmdHozzaad);
    }
    // A new receipt from Malom Kft. with its delivery note and receiver.
    void startReceipt(const QString& note = "SZL-1", const QString& supplier = "Malom Kft.") {
        // The supplier has to be set before the lines, since the price offered for an item depends
        // on it. The date is left at the form's own default, today.
        click(receipts.cmdUj);
        choose(receipts.cmbBeszallito, supplier);
        type(receipts.txtPARTNER_SZAM, note);
        type(receipts.txtATVEVO, "Kovács Anna");
    }
    static void clickRow(ui::Grid* grid, int row) {
        // The grid counts its heading as row 0 while the model counts data rows from 0, so row 1
        // of the grid is index 0 of the model.
        const QRect r = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The plain click makes the row current, and the double click then opens it; a draft can be
    // edited and posted after that.
    static void doubleClickRow(ui::Grid* grid, int row) {
        const QRect r = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    QString stock(int material) {
        return scalar(QString("select KESZLET from Alapanyag where A_ID = %1").arg(material))
            .toString();
    }
};

// From a new receipt to its posting: two lines, the stored price taken, a
// typed price offered as the supplier's new price, the number taken and
// the stocks booked.
TEST_F(BevetelezesTest, AReceiptIsTypedSavedAndPosted) {
    withReceipts([&] {
        EXPECT_EQ(receipts.window()->windowTitle(), "Alapanyag bevételezés");
        EXPECT_FALSE(receipts.cmdMentes->isEnabled());
        EXPECT_FALSE(receipts.cmdSztorno->isEnabled());
        startReceipt();
        // While a receipt is being typed the exit button and the list are shut, so the typing can
        // be left only by saving, posting or cancelling.
        EXPECT_FALSE(receipts.cmdKilep->isEnabled());
        EXPECT_FALSE(receipts.fxgBizonylatok->isEnabled());
        EXPECT_EQ(receipts.mebDATUM->value(), QDate::currentDate().toString("yyyyMMdd"));
        choose(receipts.cmbTetel, "Zab");
        EXPECT_EQ(receipts.lblEgyseg->text(), "kg");
        EXPECT_EQ(receipts.mebEgysegar->value(), "120");  // Malom's price for Zab
        addLine("Zab", "25.5");
        // Queued for Cukor, which has no stored price from this supplier. Zab keeps the stored 120
        // and Doboz is packaging, and neither raises a question, so one message is expected after
        // three lines.
        boxes.answer(ui::MsgAnswer::Yes);
        addLine("Cukor", "10", "300");
        addLine("Doboz (csomagoló)", "100", "12");
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0],
                  "A beszállítónak nincs tárolt ára erre az alapanyagra.\rTárolja a beírt "
                  "egységárat (300.00 Ft) a beszállító áraként?");
        EXPECT_EQ(boxes.shown()[0].title, "Beszállítói ár");
        EXPECT_EQ(rows("select A_ID, B_ID, AR from AlapanyagÁrak order by AR_ID"),
                  QStringList({"1|7|120", "2|7|300"}));
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 0), "Zab");
        // 25.5 x 120 = 3060. With Cukor at 10 x 300 = 3000 and Doboz at 100 x 12 = 1200 the net
        // total becomes 7260.
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 4), "3060.00");
        EXPECT_EQ(receipts.lblOsszesen->text(), "Nettó összesen: 7260.00 Ft");

        click(receipts.cmdMentes);
        // Saving writes a draft only: no document, no number and no stock movement yet.
        EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 1);
        EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 0);
        EXPECT_EQ(stock(1), "0");
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 0), "tervezet");
        EXPECT_TRUE(receipts.cmdKilep->isEnabled());

        doubleClickRow(receipts.fxgBizonylatok, 1);
        EXPECT_TRUE(receipts.cmdVeglegesites->isEnabled());
        click(receipts.cmdVeglegesites);
        // Still the price question alone; posting asks nothing.
        EXPECT_EQ(messages().size(), 1);
        EXPECT_EQ(receipts.lblSzam->text(), "Bizonylatszám: " + number(1));
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 0), number(1));
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 2), "Malom Kft.");
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 3), "SZL-1");
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 4), "7260.00");
        EXPECT_TRUE(receipts.cmdSztorno->isEnabled());
    });
    EXPECT_EQ(rows("select SZAM, DATUM, B_ID, PARTNER_SZAM, ATVEVO, ROGZITETTE from Bizonylat"),
              QStringList({number(1) + "|" + kToday + "|7|SZL-1|Kovács Anna|admin"}));
    // Raw materials are stored under type A and packaging under C, each with an id of its own
    // table, so an id means something only together with the type.
    EXPECT_EQ(rows("select TETEL_TIPUS, TETEL_ID, MENNYISEG, EGYSEGAR from BizonylatTétel "
                   "order by BT_ID"),
              QStringList({"A|1|25.5|120", "A|2|10|300", "C|1|100|12"}));
    // Posting turns the draft into the document and removes it, so the same goods cannot be posted
    // from it again.
    EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
    EXPECT_EQ(stock(1), "25.5");
    // The 10 kg there at the start and the 10 kg received.
    EXPECT_EQ(stock(2), "20");
    EXPECT_EQ(scalar("select KESZLET from Csomagoló where CS_ID = 1").toString(), "100");
}

// Each refusal: an OK box with the application's title, the focus on the
// box to correct, the typing kept, nothing written.
TEST_F(BevetelezesTest, RefusalsNameTheFieldAndKeepTheTyping) {
    // Each case types a receipt that is complete but for one fault, so the message and the focus
    // show which check stopped it. The typing gets the test object as an argument because the
    // table's functions do not capture it; focus is the object name of the box.
    struct Case {
        const char* name;
        std::function<void(BevetelezesTest&)> typing;
        QString message;
        const char* focus;
    };
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyyMMdd");
    const std::vector<Case> cases = {
        {"no delivery note",
         [](BevetelezesTest& t) {
             t.startReceipt("");
             t.addLine("Zab", "1");
         },
         "Adja meg a beszállító szállítólevelének vagy számlájának számát!", "txtPARTNER_SZAM"},
        {"future date",
         [&](BevetelezesTest& t) {
             t.startReceipt();
             selectAndType(t.receipts.mebDATUM, tomorrow);
             t.addLine("Zab", "1");
         },
         "A bevételezés dátuma nem lehet későbbi a mai napnál!", "mebDATUM"},
        {"no date",
         [](BevetelezesTest& t) {
             t.startReceipt();
             // Month 13 and day 40 fit the box's digits but make no date, which leads to a message
             // of its own.
             selectAndType(t.receipts.mebDATUM, "20271340");
             t.addLine("Zab", "1");
         },
         "Hibás dátum! A dátumot év, hónap, nap sorrendben adja meg (például 2027.01.31.).",
         "mebDATUM"},
        {"no receiver",
         [](BevetelezesTest& t) {
             t.startReceipt();
             // Spaces alone count as no name.
             selectAndType(t.receipts.txtATVEVO, "   ");
             t.addLine("Zab", "1");
         },
         "Adja meg, ki vette át az árut!", "txtATVEVO"},
        {"no line", [](BevetelezesTest& t) { t.startReceipt(); },
         "A bevételezésnek még nincs tétele: adja meg az átvett alapanyagokat!", "cmbTetel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and one window. Emptying the collected messages lets each
        // case expect exactly its own.
        boxes.clear();
        withReceipts([&] {
            c.typing(*this);
            const QString typedNote = receipts.txtPARTNER_SZAM->text();
            click(receipts.cmdVeglegesites);
            ASSERT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(boxes.shown()[0].title, "ZENDOR");
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
            EXPECT_EQ(receipts.txtPARTNER_SZAM->text(), typedNote);
            EXPECT_TRUE(receipts.cmdMegsem->isEnabled());
            // Leaves the edit, so that the next case can begin with a new receipt.
            click(receipts.cmdMegsem);
        });
        EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 0);
    }
    // A line of no quantity is refused before it joins the receipt.
    boxes.clear();
    // This check belongs to adding the line and not to posting, so the list of lines is still
    // empty afterwards.
    withReceipts([&] {
        startReceipt();
        addLine("Zab", "0");
        EXPECT_EQ(messages(), QStringList{"A mennyiségnek nullánál nagyobbnak kell lennie!"});
        EXPECT_EQ(QApplication::focusWidget(), receipts.mebMennyiseg);
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 0), "");
        click(receipts.cmdMegsem);
    });
}

// The same delivery note from the same supplier is refused, naming the
// receipt that has it; from another supplier it is another document.
TEST_F(BevetelezesTest, TheSameNumberFromTheSameSupplierIsRefused) {
    withReceipts([&] {
        startReceipt("SZL-9");
        addLine("Zab", "1");
        // Posts straight from the typing, without saving a draft first.
        click(receipts.cmdVeglegesites);
        startReceipt("SZL-9");
        addLine("Zab", "2");
        click(receipts.cmdVeglegesites);
        EXPECT_EQ(messages(), QStringList{QString("Ennek a beszállítónak ez a szállítólevél- "
                                                  "vagy számlaszáma már szerepel a(z) %1 "
                                                  "bevételezésen (%2)!")
                                              .arg(number(1), app::receiptDateText(kToday))});
        EXPECT_EQ(QApplication::focusWidget(), receipts.txtPARTNER_SZAM);
        // Only the supplier is changed; the delivery note and the line stay as typed and now pass.
        // The check therefore goes by the pair of supplier and number.
        choose(receipts.cmbBeszallito, "Akác Bt.");
        click(receipts.cmdVeglegesites);
        EXPECT_EQ(messages().size(), 1);
    });
    // The second receipt has serial 2, so the refused attempt used none. The stock is 1 + 2 = 3,
    // which shows that the refused posting booked nothing.
    EXPECT_EQ(rows("select SZAM, B_ID from Bizonylat order by BIZ_ID"),
              QStringList({number(1) + "|7", number(2) + "|8"}));
    EXPECT_EQ(stock(1), "3");
}

// A draft another workstation changed since it was shown is not
// overwritten: the save is refused and the typing stays.
TEST_F(BevetelezesTest, ADraftChangedElsewhereIsNotOverwritten) {
    withReceipts([&] {
        startReceipt("SZL-2");
        addLine("Zab", "1");
        click(receipts.cmdMentes);
        doubleClickRow(receipts.fxgBizonylatok, 1);
        // Changes the row behind the window's back, between showing the draft and saving it, as
        // another workstation would.
        db.exec("update Tervezet set ATVEVO = 'Másik Gép'");
        selectAndType(receipts.txtATVEVO, "Szabó Péter");
        click(receipts.cmdMentes);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0], data::rowChangedError().description());
        EXPECT_EQ(receipts.txtATVEVO->text(), "Szabó Péter");
        EXPECT_TRUE(receipts.cmdMegsem->isEnabled());
        // Cancelling drops the typing and shows the draft as it stands in the database now, with
        // the other workstation's name.
        click(receipts.cmdMegsem);
        EXPECT_EQ(receipts.txtATVEVO->text(), "Másik Gép");
    });
    EXPECT_EQ(rows("select ATVEVO from Tervezet"), QStringList{"Másik Gép"});
}

// A draft may be deleted from the list, after a question; a posted receipt
// may not.
TEST_F(BevetelezesTest, OnlyADraftIsDeleted) {
    withReceipts([&] {
        startReceipt("SZL-8");
        addLine("Zab", "1");
        click(receipts.cmdMentes);
        startReceipt("SZL-9");
        addLine("Zab", "1");
        click(receipts.cmdVeglegesites);
        clickRow(receipts.fxgBizonylatok, 1);  // the draft, first on its day
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 0), "tervezet");
        // A No leaves the draft in place; the same key with a Yes then removes it. Both questions
        // are counted below.
        boxes.answer(ui::MsgAnswer::No);
        QTest::keyClick(receipts.fxgBizonylatok, Qt::Key_Delete);
        EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 1);
        boxes.answer(ui::MsgAnswer::Yes);
        QTest::keyClick(receipts.fxgBizonylatok, Qt::Key_Delete);
        EXPECT_EQ(messages(), QStringList(2,
                                          "Valóban törölni szeretné a bevételezés "
                                          "tervezetét?"));
        EXPECT_EQ(boxes.shown()[1].title, "Tervezet törlése");
        // The posted receipt moves up to row 1. It has serial 1 although its draft neighbour was
        // saved earlier, because numbers are given at posting.
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 0), number(1));
        clickRow(receipts.fxgBizonylatok, 1);
        QTest::keyClick(receipts.fxgBizonylatok, Qt::Key_Delete);
        // No third question appears: on a posted receipt the Delete key does nothing.
        EXPECT_EQ(messages().size(), 2);
    });
    EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
    // The draft's lines go with it and are not left behind without a head.
    EXPECT_EQ(scalar("select count(*) from TervezetTétel").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 1);
}

// A reversal asks first, books the opposite lines under the next number,
// and can be made once.
TEST_F(BevetelezesTest, AReversalAsksAndIsMadeOnce) {
    withReceipts([&] {
        startReceipt("SZL-3");
        // Declines to store 300 as Malom's price for Cukor. The messages are cleared after the
        // posting, so that the counts below start with the reversal's question.
        boxes.answer(ui::MsgAnswer::No);
        addLine("Cukor", "4", "300");
        click(receipts.cmdVeglegesites);
        boxes.clear();
        boxes.answer(ui::MsgAnswer::No);
        click(receipts.cmdSztorno);
        EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 1);
        boxes.answer(ui::MsgAnswer::Yes);
        click(receipts.cmdSztorno);
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages()[1],
                  "Valóban sztornózni szeretné a(z) " + number(1) +
                      " bevételezést?\rA sztornó bizonylat a tételeit ellentétes előjellel "
                      "megismétli, és a készletből kivezeti.");
        EXPECT_EQ(boxes.shown()[1].title, "Bevételezés sztornózása");
        EXPECT_EQ(receipts.lblSzam->text(), "Bizonylatszám: " + number(2) + " (sztornó)");
        // Neither side of the pair can be reversed again: the reversal is shown first, and the
        // receipt it cancels is selected below with the same result.
        EXPECT_FALSE(receipts.cmdSztorno->isEnabled());
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 0), number(2) + " (sztornó)");
        // The opposite of 4 x 300. The receipt itself keeps its lines, and the reversal is a
        // further document beside it.
        EXPECT_EQ(receipts.fxgBizonylatok->textMatrix(1, 4), "-1200.00");
        clickRow(receipts.fxgBizonylatok, 2);
        EXPECT_EQ(receipts.lblSzam->text(), "Bizonylatszám: " + number(1));
        EXPECT_FALSE(receipts.cmdSztorno->isEnabled());  // reversed already
    });
    // 10 + 4 - 4: the stock is back at its starting value.
    EXPECT_EQ(stock(2), "10");
    EXPECT_EQ(rows("select MENNYISEG from BizonylatTétel order by BT_ID"),
              QStringList({"4", "-4"}));
}

// A reversal that would take a stock below zero is the ledger's refusal,
// shown in an OK box; nothing is written and the receipt may be reversed
// later.
TEST_F(BevetelezesTest, AReversalBelowZeroIsRefusedInAnOkBox) {
    withReceipts([&] {
        startReceipt("SZL-6");
        addLine("Zab", "4");
        click(receipts.cmdVeglegesites);
        // Three of the four kilograms are gone, so taking the 4 back out would leave 1 - 4 = -3.
        db.exec("update Alapanyag set KESZLET = 1 where A_ID = 1");  // used meanwhile
        boxes.answer(ui::MsgAnswer::Yes);
        click(receipts.cmdSztorno);
        // The question that was answered with Yes, then the refusal.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].buttons, ui::MsgButtons::Ok);
        EXPECT_EQ(boxes.shown()[1].title, "ZENDOR");
        EXPECT_TRUE(messages()[1].contains("Zab")) << messages()[1].toStdString();
        // The button stays open, so the reversal can be tried again once there is enough stock.
        EXPECT_TRUE(receipts.cmdSztorno->isEnabled());
    });
    EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 1);
    EXPECT_EQ(stock(1), "1");
}

// Ctrl+P prints the posted receipt; the second print is marked as a copy.
TEST_F(BevetelezesTest, TheReceiptPrintsAndASecondPrintIsACopy) {
    const QString pdf = dir.file("bizonylat.pdf");
    std::vector<app::Printout> printed;
    withReceipts([&] {
        startReceipt("SZL-4");
        addLine("Zab", "2");
        click(receipts.cmdVeglegesites);
        for (int i = 0; i < 2; ++i) {
            // A new script for each print, both writing to the same file. The PDF read further
            // down is therefore the second print, the one marked as a copy.
            ui::PrintScript printer(pdf);
            receipts.fxgBizonylatok->setFocus();
            QTest::keyClick(receipts.fxgBizonylatok, Qt::Key_P, Qt::ControlModifier);
            ASSERT_EQ(printer.printed().size(), 1u);
            printed.push_back(printer.printed()[0]);
        }
    });
    // Checked again outside the callback, because an ASSERT that fails inside it would not end the
    // test and the indexes below need both entries.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].title, "Bevételezési bizonylat");
    EXPECT_EQ(printed[1].title, "Bevételezési bizonylat - Másolat");
    EXPECT_EQ(printed[0].notes,
              QStringList({"Bizonylatszám: " + number(1), "Kelte: " + app::receiptDateText(kToday),
                           "Beszállító (átadó): Malom Kft., 6000 Kecskemét, Malom út 2., "
                           "adószám: 1234567890",
                           "Átvevő cég: Saját Kft., 1111 Budapest, Fő utca 1., adószám: "
                           "1111111111",
                           "Szállítólevél/számla száma: SZL-4", "Az árut átvette: Kovács Anna"}));
    // The first table holds the lines, the second carries the total in its caption: 2 x 120 = 240.
    ASSERT_EQ(printed[0].tables.size(), 2);
    EXPECT_EQ(printed[0].tables[0].rows,
              QVector<QStringList>({{"Zab", "2", "kg", "120.00", "240.00"}}));
    EXPECT_EQ(printed[0].tables[1].caption, "Nettó összesen: 240.00 Ft");
    const QString text = test::PdfFile(pdf).pageTexts().join('\n');
    for (const char* part : {"Másolat", "Átadó", "Átvevő", "Malom Kft.", "240.00"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
    // Each print leaves a row in the database, the copy as well.
    EXPECT_EQ(scalar("select count(*) from BizonylatNyomtatás").toInt(), 2);
}

// A lot-tracked item's line names the supplier's lot and best-before: it
// is refused without them, and they go with the line into the list, the
// draft, the posted receipt and its printout.
TEST_F(BevetelezesTest, ALotTrackedLineCarriesItsLotToThePrintout) {
    // The flag is set before the window opens, so the item is known as lot-tracked from the first
    // line on.
    db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 1");
    const QString pdf = dir.file("bizonylat.pdf");
    std::vector<app::Printout> printed;
    const QString missing =
        "A 'Zab' sarzskövetett: adja meg a beszállító sarzsszámát és a minőségmegőrzési időt!";
    withReceipts([&] {
        startReceipt("SZL-L");
        choose(receipts.cmbTetel, "Zab");
        selectAndType(receipts.mebMennyiseg, "25");
        click(receipts.cmdHozzaad);
        EXPECT_EQ(messages(), QStringList{missing});
        // With both details missing the focus goes to the lot; once that is filled, the same
        // message returns with the focus on the best-before date.
        EXPECT_EQ(QApplication::focusWidget(), receipts.txtSarzs);
        type(receipts.txtSarzs, "M-77");
        click(receipts.cmdHozzaad);
        // value() gives an empty string for an index that does not exist, so a missing message
        // fails the comparison without stopping the program.
        EXPECT_EQ(messages().value(1), missing);
        EXPECT_EQ(QApplication::focusWidget(), receipts.mebLejarat);
        type(receipts.mebLejarat, "20271350");
        click(receipts.cmdHozzaad);
        EXPECT_EQ(messages().value(2),
                  "Hibás minőségmegőrzési idő! A dátumot év, hónap, nap sorrendben adja meg "
                  "(például 2027.01.31.).");
        // Three refusals later no line has been added, and the quantity and the lot are still
        // there to be completed.
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 0), "");
        EXPECT_EQ(receipts.mebMennyiseg->value(), "25.00");
        EXPECT_EQ(receipts.txtSarzs->text(), "M-77");
        selectAndType(receipts.mebLejarat, "20270630");
        click(receipts.cmdHozzaad);
        EXPECT_EQ(messages().size(), 3);
        // After a line is accepted its lot and date are cleared, so they cannot slip into the next
        // item.
        EXPECT_EQ(receipts.txtSarzs->text(), "");
        EXPECT_EQ(receipts.mebLejarat->value(), "");
        addLine("Cukor", "10");  // not lot-tracked: no lot needed
        EXPECT_EQ(messages().size(), 3);
        // Columns 5 and 6 of the heading, of Zab and of Cukor; a line that needs no lot leaves
        // both empty.
        const QStringList lotCells = {
            receipts.fxgTetelek->textMatrix(0, 5), receipts.fxgTetelek->textMatrix(0, 6),
            receipts.fxgTetelek->textMatrix(1, 5), receipts.fxgTetelek->textMatrix(1, 6),
            receipts.fxgTetelek->textMatrix(2, 5), receipts.fxgTetelek->textMatrix(2, 6)};
        EXPECT_EQ(lotCells, QStringList({"Sarzs", "Lejárat", "M-77", "2027.06.30.", "", ""}));

        click(receipts.cmdMentes);
        // The draft stores the date in ISO form, shown elsewhere as 2027.06.30., and keeps NULL
        // and not an empty text for a line without a lot.
        EXPECT_EQ(rows("select TETEL_ID, SARZS, LEJARAT from TervezetTétel order by TT_ID"),
                  QStringList({"1|M-77|2027-06-30", "2|NULL|NULL"}));
        // The draft read again shows its lots and posts them.
        clickRow(receipts.fxgBizonylatok, 1);
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 5), "M-77");
        doubleClickRow(receipts.fxgBizonylatok, 1);
        click(receipts.cmdVeglegesites);
        EXPECT_EQ(messages().size(), 3) << messages().join('\n').toStdString();
        EXPECT_EQ(receipts.lblSzam->text(), "Bizonylatszám: " + number(1));
        EXPECT_EQ(receipts.fxgTetelek->textMatrix(1, 6), "2027.06.30.");

        ui::PrintScript printer(pdf);
        receipts.fxgBizonylatok->setFocus();
        QTest::keyClick(receipts.fxgBizonylatok, Qt::Key_P, Qt::ControlModifier);
        // Copied out here because the script ends with this callback, while the checks come after
        // the window has closed.
        printed = printer.printed();
    });
    EXPECT_EQ(rows("select TETEL_ID, MENNYISEG, SARZS, LEJARAT from BizonylatTétel order by BT_ID"),
              QStringList({"1|25|M-77|2027-06-30", "2|10|NULL|NULL"}));
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_FALSE(printed[0].tables.isEmpty());
    // The lot and its date make seven columns, where a receipt without lots prints five. Zab comes
    // to 25 x 120 = 3000; Cukor was added without a price and prints as 0.00.
    EXPECT_EQ(printed[0].tables[0].rows,
              QVector<QStringList>({{"Zab", "25", "kg", "120.00", "3000.00", "M-77", "2027.06.30."},
                                    {"Cukor", "10", "kg", "0.00", "0.00", "", ""}}));
    const QString text = test::PdfFile(pdf).pageTexts().join('\n');
    for (const char* part : {"Sarzs", "Minőségét megőrzi", "M-77", "2027.06.30."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
}

// A draft whose item was marked lot-tracked after it was saved is refused
// at posting with the ledger's own words; nothing is posted.
TEST_F(BevetelezesTest, PostingADraftWithoutTheLotOfALotTrackedItemIsRefused) {
    withReceipts([&] {
        startReceipt("SZL-M");
        addLine("Cukor", "4");
        click(receipts.cmdMentes);
        // The line was valid when the draft was saved. Setting the flag between saving and posting
        // shows that posting checks the lines again against the item as it is now.
        db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 2");
        doubleClickRow(receipts.fxgBizonylatok, 1);
        click(receipts.cmdVeglegesites);
        EXPECT_EQ(messages(),
                  QStringList{"A(z) 1. tétel (a 'Cukor') sarzskövetett: adja meg a beszállító "
                              "sarzsszámát és a minőségmegőrzési időt. A bizonylat nem "
                              "véglegesíthető."});
        // The draft stays open under its draft mark and can still be posted; its line is kept and
        // the stock is unchanged.
        EXPECT_TRUE(receipts.cmdVeglegesites->isEnabled());
        EXPECT_EQ(receipts.lblSzam->text(), QString("Bizonylatszám: ") + app::kDraftMark);
    });
    EXPECT_EQ(scalar("select count(*) from Bizonylat").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TervezetTétel").toInt(), 1);
    EXPECT_EQ(stock(2), "10");
}

// The three statements of a period: by item with each receipt beneath, every
// line in date order, by supplier; a reversal's lines negative and marked.
TEST_F(BevetelezesTest, TheStatementsShowThePeriodsReceipts) {
    withReceipts([&] {
        startReceipt("SZL-5");
        addLine("Zab", "2");
        // Cukor has no stored price from Malom, and Zab none from Akác Bt., so each of these typed
        // prices raises the question. Declining keeps the price table out of this test.
        boxes.answer(ui::MsgAnswer::No);
        addLine("Cukor", "1", "300");
        click(receipts.cmdVeglegesites);
        startReceipt("A-1", "Akác Bt.");
        boxes.answer(ui::MsgAnswer::No);
        addLine("Zab", "3", "100");
        click(receipts.cmdVeglegesites);
        // The latest number is on top, so the first receipt is in row 2. Reversing it gives serial
        // 3 and one negative line for each of its two.
        clickRow(receipts.fxgBizonylatok, 2);  // the first, older number
        boxes.answer(ui::MsgAnswer::Yes);
        click(receipts.cmdSztorno);
    });
    const QString day = app::receiptDateText(kToday);
    const QString reversal = number(3) + " (sztornó)";
    // Pairs a statement window with the rows expected in it, headings left out, so the three can
    // share the checks below.
    struct Case {
        forms::frmBevKimutatas* window;
        QVector<QStringList> rows;
    };
    // Each statement closes with the same 300: 240 + 300 from the first receipt, 300 from the
    // second, less the 540 reversed. By item Cukor nets to 1 - 1 = 0 and Zab to 2 + 3 - 2 = 3. By
    // supplier the fifth column counts lines and not kilograms, and a reversal's lines count as
    // positive, so Malom has 2 + 2 = 4 lines with a value of 0.
    const std::vector<Case> cases = {
        {&windows->bevKimAlap(),
         {{"Cukor", "", "", "", "0", "kg", "", "0.00"},
          {"", number(1), day, "Malom Kft.", "1", "kg", "300.00", "300.00"},
          {"", reversal, day, "Malom Kft.", "-1", "kg", "300.00", "-300.00"},
          {"Zab", "", "", "", "3", "kg", "", "300.00"},
          {"", number(1), day, "Malom Kft.", "2", "kg", "120.00", "240.00"},
          {"", number(2), day, "Akác Bt.", "3", "kg", "100.00", "300.00"},
          {"", reversal, day, "Malom Kft.", "-2", "kg", "120.00", "-240.00"},
          {"Összesen", "", "", "", "", "", "", "300.00"}}},
        {&windows->bevKimIdo(),
         {{day, number(1), "Malom Kft.", "SZL-5", "Zab", "2", "kg", "120.00", "240.00"},
          {day, number(1), "Malom Kft.", "SZL-5", "Cukor", "1", "kg", "300.00", "300.00"},
          {day, number(2), "Akác Bt.", "A-1", "Zab", "3", "kg", "100.00", "300.00"},
          {day, reversal, "Malom Kft.", "SZL-5", "Zab", "-2", "kg", "120.00", "-240.00"},
          {day, reversal, "Malom Kft.", "SZL-5", "Cukor", "-1", "kg", "300.00", "-300.00"},
          {"", "Összesen", "", "", "", "", "", "", "300.00"}}},
        {&windows->bevKimBesz(),
         {{"Akác Bt.", "", "", "", "1", "300.00"},
          {"", number(2), day, "A-1", "1", "300.00"},
          {"Malom Kft.", "", "", "", "4", "0.00"},
          {"", number(1), day, "SZL-5", "2", "540.00"},
          {"", reversal, day, "SZL-5", "2", "-540.00"},
          {"Összesen", "", "", "", "", "300.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->layout().caption.toStdString());
        const QString pdf = dir.file(c.window->layout().formName + ".pdf");
        inModal([&] { c.window->Show(nullptr); },
                [&](QWidget* w) {
                    EXPECT_EQ(w->windowTitle(), c.window->layout().caption);
                    EXPECT_EQ(gridRows(c.window->fxgKimutatas).size(), c.rows.size());
                    QVector<QStringList> shown;
                    for (int r = 1; r < c.window->fxgKimutatas->rows(); ++r) {
                        QStringList cells;
                        for (int col = 0; col < c.window->fxgKimutatas->cols(); ++col) {
                            cells << c.window->fxgKimutatas->textMatrix(r, col);
                        }
                        shown << cells;
                    }
                    // Compares every cell with the worked rows; the printout is then compared with
                    // what the grid showed.
                    EXPECT_EQ(shown, c.rows);
                    ui::PrintScript printer(pdf);
                    c.window->fxgKimutatas->setFocus();
                    QTest::keyClick(c.window->fxgKimutatas, Qt::Key_P, Qt::ControlModifier);
                    ASSERT_EQ(printer.printed().size(), 1u);
                    EXPECT_EQ(printer.printed()[0].tables[0].rows, shown);
                    // No period was set on these windows, so the note names the default one, from
                    // the first of this month until today.
                    EXPECT_EQ(
                        printer.printed()[0].notes,
                        QStringList{app::receiptPeriodText(
                            QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1),
                            QDate::currentDate())});
                });
    }
    // A period without receipts says so.
    boxes.clear();
    // The period is set before opening, since the window lists it while it opens; the callback has
    // nothing to do but let it close.
    windows->bevKimIdo().Tol = QDate(2001, 1, 1);
    windows->bevKimIdo().Ig = QDate(2001, 1, 31);
    inModal([&] { windows->bevKimIdo().Show(nullptr); }, [&](QWidget*) {});
    EXPECT_EQ(messages(), QStringList{"A megadott időszakban nincs bevételezés!"});
}

}  // namespace

namespace {

class KeretReceiptsTest : public test::FormsTest {
  public:
    // The main window's state of the receipts' button and entries, built
    // afresh as at the program's start.
    QStringList shownState(bool setting) {
        // The enabled state is worked out for a newly built main window, so each call replaces the
        // whole set of windows.
        windows = std::make_unique<forms::ProgramWindows>();
        forms::frmKeret& keret = windows->keret();
        keret.receiptsEnabled = setting;
        // An empty hook, so that closing the main window below sets off no shutdown in the test
        // program.
        keret.onShutdown = [] {};
        keret.Show();
        (void)QTest::qWaitForWindowExposed(keret.window());
        QStringList state;
        // The flag is written as 1 or 0, giving entries such as "mnuAlapBev=0" that a failed
        // comparison shows in full.
        state << QString("cmdBevetel=%1").arg(keret.cmdBevetel->isEnabled());
        for (const char* name : {"mnuAlapBev", "mnuKesztBev", "mnuBevKimAlap", "mnuBevKimIdo",
                                 "mnuBevKimBesz", "mnuBevKimAlt", "mnuBevKimKeszKesz"}) {
            state << QString("%1=%2").arg(name).arg(
                keret.mnuBevetel->findChild<QAction*>(name)->isEnabled());
        }
        // These two are submenus and are looked up as QMenu; the names in the loop above are plain
        // actions.
        state << QString("mnuBevIdoszak=%1")
                     .arg(keret.mnuBevetel->findChild<QMenu*>("mnuBevIdoszak")->isEnabled());
        state << QString("mnuBevKimKesz=%1")
                     .arg(keret.mnuBevetel->findChild<QMenu*>("mnuBevKimKesz")->isEnabled());
        keret.window()->closeWindow();
        return state;
    }
};

// Some statement entries read 1 even here: they are not disabled one by one, but the submenus
// mnuBevIdoszak and mnuBevKimKesz are shut at 0.
const QStringList kAllDisabled = {"cmdBevetel=0",    "mnuAlapBev=0",        "mnuKesztBev=0",
                                  "mnuBevKimAlap=1", "mnuBevKimIdo=1",      "mnuBevKimBesz=1",
                                  "mnuBevKimAlt=0",  "mnuBevKimKeszKesz=1", "mnuBevIdoszak=0",
                                  "mnuBevKimKesz=0"};

// Without the setting the main window is as in the reduced mode; with it
// the receipts, their three statements and the productions' open, the rest stays disabled.
TEST_F(KeretReceiptsTest, TheSettingEnablesTheReceiptsAndTheirStatements) {
    EXPECT_EQ(shownState(false), kAllDisabled);
    // The setting turns five of the ten states on; mnuBevKimAlt stays at 0 either way.
    EXPECT_EQ(shownState(true),
              QStringList({"cmdBevetel=1", "mnuAlapBev=1", "mnuKesztBev=1", "mnuBevKimAlap=1",
                           "mnuBevKimIdo=1", "mnuBevKimBesz=1", "mnuBevKimAlt=0",
                           "mnuBevKimKeszKesz=1", "mnuBevIdoszak=1", "mnuBevKimKesz=1"}));
    EXPECT_TRUE(messages().isEmpty());
}

// A database made before the ledger: one information box naming the
// upgrade, and every entry stays disabled.
TEST_F(KeretReceiptsTest, WithoutTheLedgersTablesTheUpgradeIsNamed) {
    // Tables that refer to others are dropped first, lines and prints before Bizonylat and
    // TervezetTétel before Tervezet, so no row is left pointing at a table that is gone.
    for (const char* table : {"BizonylatNyomtatás", "Készletmozgás", "BizonylatTétel", "Bizonylat",
                              "TervezetTétel", "Tervezet", "BizonylatSorszám"}) {
        db.exec(QString("DROP TABLE ") + table);
    }
    // The setting is on, yet the result is the same as with it off: the missing tables outweigh
    // it.
    EXPECT_EQ(shownState(true), kAllDisabled);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Az adatbázisban még nincsenek meg a bevételezések táblái, ezért a bevételezések "
              "nem használhatók.\rA táblák hozzáadása (előtte másolat készül): zendor-db "
              "upgrade " +
                  data::shownDatabase(path));
    EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(boxes.shown()[0].title, "");
}

}  // namespace

namespace {

// zendor-db ARGS; its standard output, the exit code checked.
QByteArray tool(const QStringList& args, int expectedExit = 0) {
    // Uses EXPECT and not ASSERT because the function returns a value; a failed run is reported
    // and its output still comes back. The error output is read only to explain a wrong exit code.
    QProcess p;
    p.start(ZENDOR_DB_PATH, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), expectedExit) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The tool prints a posted receipt as the window does, the second time as a
// copy, and exports the statements for the period asked.
TEST_F(BevetelezesTest, TheToolPrintsTheReceiptAndExportsTheStatements) {
    // The receipt is typed and posted in the window, so the tool, a separate process, has to find
    // it in the database file. Its value is 2.5 x 120 = 300.
    withReceipts([&] {
        startReceipt("SZL-7");
        addLine("Zab", "2.5");
        click(receipts.cmdVeglegesites);
    });
    const QString first = dir.file("elso.pdf");
    const QString second = dir.file("masodik.pdf");
    tool({"report", path, "bevetelezes", "--number", number(1), "--pdf", first});
    // The same command once more. It runs in a new process, so what marks this print as a copy can
    // only come from the stored record of the first.
    tool({"report", path, "bevetelezes", "--number", number(1), "--pdf", second});
    const QString text = test::PdfFile(first).pageTexts().join('\n');
    for (const QString& part :
         {QString("Bevételezési bizonylat"), "Bizonylatszám: " + number(1),
          QString("Malom Kft., 6000 Kecskemét, Malom út 2., adószám: 1234567890"),
          QString("Saját Kft."), QString("Nettó összesen: 300.00 Ft"), QString("Átadó"),
          QString("Átvevő"), QString("Kovács Anna")}) {
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains("Másolat"));
    EXPECT_TRUE(
        test::PdfFile(second).pageTexts().join('\n').contains("Bevételezési bizonylat - Másolat"));
    // A number that does not exist ends with exit code 1, whereas the incomplete command further
    // down, a start without an end, gives 2.
    tool({"report", path, "bevetelezes", "--number", "BE-1999/00001", "--pdf",
          dir.file("nincs.pdf")},
         1);

    const QString csv = QString::fromUtf8(
        tool({"export", path, "bevetelezes-idoszak", "--from", kToday, "--to", kToday}));
    EXPECT_TRUE(
        csv.contains("Dátum;Bizonylatszám;Beszállító;Szállítólevél/számla;Alapanyag;"
                     "Mennyiség;Egység;Egységár;Érték"))
        << csv.toStdString();
    // The quantity has a decimal comma and is quoted, while whole amounts are written without
    // decimals.
    EXPECT_TRUE(csv.contains(app::receiptDateText(kToday) + ";" + number(1) +
                             ";Malom Kft.;SZL-7;Zab;\"2,5\";kg;120;300"))
        << csv.toStdString();
    const QString none = QString::fromUtf8(tool(
        {"export", path, "bevetelezes-beszallito", "--from", "2001-01-01", "--to", "2001-01-31"}));
    // A period without receipts is no error for the tool: the exit code is 0 and a single line is
    // left after trimming.
    EXPECT_EQ(none.trimmed().count('\n'), 0) << none.toStdString();  // the headings alone
    tool({"export", path, "bevetelezes-alapanyag", "--from", kToday}, 2);
    const QString book = dir.file("kimutatas.xlsx");
    tool(
        {"export", path, "bevetelezes-alapanyag", "--from", kToday, "--to", kToday, "--out", book});
    QProcess unzip;
    // An xlsx file is a zip archive. Cell texts may stand in the sheet itself or in the shared
    // strings, so both parts are written out and searched together; the unzip program has to be
    // installed.
    unzip.start("unzip", {"-p", book, "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* part : {"Zab", "Összesen", "Malom Kft."}) {
        EXPECT_TRUE(strings.contains(QString::fromUtf8(part))) << part;
    }
}

}  // namespace
