/*
 * Tests the window that books production runs, from the typed number of boxes to the posted
 * document, its printed sheet, its reversal and its trace. A run is planned from the bill of
 * materials per 1000 boxes, may be kept as a draft, and moves stock only when it is posted: boxes
 * in, materials and packaging out. The fixture first receives a known stock, so the expected
 * stocks can be worked out by hand. Steps run while the modal window is open; the tables are
 * mostly read after it has closed. Message boxes are answered in advance, since each question
 * blocks the click that raised it.
 */
#include <QDate>
#include <QMenu>

#include "app/Ledger.h"
#include "app/LotTrace.h"
#include "app/ProductionDocuments.h"
#include "app/ReceiptReports.h"
#include "data/LedgerSchema.h"
#include "forms/frmKeret.h"
#include "forms/frmKesztBev.h"
#include "forms/frmSarzsKovetes.h"
#include "tests/forms/BomFixture.h"
#include "tests/support/Pdf.h"
#include "ui/Containers.h"
#include "ui/PrintDialog.h"

using namespace zendor;
namespace ledger = app::ledger;
using ledger::ItemKind;

namespace {

// Read once when the program starts, so the lot mark, the document numbers and the dates expected
// here all belong to the same day.
const QDate kToday = QDate::currentDate();
const QString kYear = QString::number(kToday.year());
// Keksz's batch mark as proposed for today.
const QString kLot = "L" + kToday.toString("yyMMdd") + "-1";

QString number(int serial) {
    // The serial is padded to five digits: 1 gives "GY-", the year, and "/00001".
    return QString("GY-%1/%2").arg(kYear).arg(serial, 5, 10, QChar('0'));
}

// Keksz takes per 1000 boxes 3 kg Zab, 2.5 kg Cukor and 12.5 Doboz; the
// stock received: 10 kg Zab, 10 kg Cukor, 100 Doboz. Zab may be made
// lot-tracked by a test.
class KesztBevTest : public test::BomTest {
  public:
    forms::frmKesztBev& runs = windows->kesztBev();

    KesztBevTest() {
        receive({line(ItemKind::RawMaterial, 1, 10), line(ItemKind::RawMaterial, 2, 10),
                 line(ItemKind::Packaging, 1, 100)});
    }

    // Builds one document line. The quantity is signed: positive brings goods in, negative takes
    // them out, as the correction of -600 boxes below does. Without a lot the variant stays empty,
    // not an empty text.
    static ledger::Line line(ItemKind kind, qint32 id, double quantity, QVariant lot = {},
                             QVariant bestBefore = {}) {
        ledger::Line l;
        l.kind = kind;
        l.itemId = id;
        l.quantity = quantity;
        l.lot = lot;
        l.bestBefore = bestBefore;
        return l;
    }
    void receive(const QList<ledger::Line>& lines) {
        ledger::Document d;
        d.type = ledger::DocType::Receipt;
        // Dated three days back, so the stock was there before the run that is made today.
        d.date = kToday.addDays(-3);
        d.partnerId = 0;
        // Counts up, so each receipt of a test has a number of its own: the constructor's is
        // SZL-1, the next one SZL-2.
        d.partnerNumber = "SZL-" + QString::number(++m_receipts);
        d.receivedBy = "Kiss Anna";
        d.lines = lines;
        // The receipt is drafted and posted in one go, because only a posted document changes the
        // stock.
        ledger::postDraft(db.db(), ledger::createDraft(db.db(), d), "teszt");
    }

    void withRuns(const std::function<void()>& body) {
        // Show is modal and blocks, so the body runs from inside it, while the window is open.
        inModal([&] { runs.Show(nullptr); }, [&](QWidget*) { body(); });
    }
    // A new run of Keksz: BOXES typed and left, the responsible typed.
    void startRun(const QString& boxes, const QString& responsible = "Kovács Anna") {
        click(runs.cmdUj);
        selectAndType(runs.mebDoboz, boxes);
        // Leaving the box ends the entry, as a user moving on would, before the next field is
        // filled.
        leave(runs.mebDoboz);
        type(runs.txtATVEVO, responsible);
    }
    // The actual quantity of the raw material on row ROW of the first tab.
    void setActual(int row, const QString& quantity) {
        // The quantity box edits the selected row, so the row has to be clicked first. Rows count
        // from 1, below the header.
        clickRow(runs.fxgAlapanyagok, row);
        selectAndType(runs.mebTenyleges, quantity);
        leave(runs.mebTenyleges);
    }
    // Picks the combo entry whose text is TEXT by arrow keys from the first.
    static void choose(ui::ComboBox* combo, const QString& text) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        // At most count() steps down, so a text that is not in the list ends the loop and is
        // reported by the check after it. That ASSERT leaves only this helper; the test goes on.
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        ASSERT_EQ(combo->currentText(), text);
    }
    static bool isRed(ui::Grid* grid, int row) {
        // Only the first cell's colour is looked at and stands for the whole row.
        return grid->gridModel()->foreColor(row, 0) == QColor(Qt::red);
    }
    QString stock(const QString& table, const QString& key, int id) {
        return scalar(QString("select KESZLET from %1 where %2 = %3").arg(table, key).arg(id))
            .toString();
    }
    QStringList stocks() {
        // The order used by every stock expectation below: Zab, Cukor, Doboz, then the finished
        // boxes of Keksz.
        return {stock("Alapanyag", "A_ID", 1), stock("Alapanyag", "A_ID", 2),
                stock("Csomagoló", "CS_ID", 1), stock("Késztermék", "K_ID", 1)};
    }
    QStringList productionLines() {
        // The lines of all production documents together, reversals included, in the order they
        // were written. The type is K for the finished product, A for raw material, C for
        // packaging; a missing lot is read as an empty text.
        return rows(
            "select TETEL_TIPUS, TETEL_ID, MENNYISEG, coalesce(SARZS, '') from BizonylatTétel t "
            "join "
            "Bizonylat b on b.BIZ_ID = t.BIZ_ID where b.TIPUS = 'GY' order by BT_ID");
    }

  private:
    int m_receipts = 0;
};

// From a new run to its posting: the lines planned from the bill of
// materials, an edited quantity kept through the draft, its reopening and a
// change of the boxes, then one number booking the boxes in and the
// consumption out.
TEST_F(KesztBevTest, ARunIsPlannedSavedReopenedAndPosted) {
    QString traced;
    // Replaces the step that opens the trace window, so the test only sees which lot was handed
    // over.
    runs.onTraceLot = [&](const QString& lot) { traced = lot; };
    withRuns([&] {
        EXPECT_EQ(runs.window()->windowTitle(), "Késztermék bevételezés");
        EXPECT_FALSE(runs.cmdMentes->isEnabled());
        EXPECT_FALSE(runs.cmdNyomkovetes->isEnabled());
        startRun("2000");
        EXPECT_EQ(runs.cmbTermek->currentText(), "Keksz");
        EXPECT_EQ(runs.mebDATUM->value(), kToday.toString("yyyyMMdd"));
        EXPECT_EQ(runs.txtSARZS->text(), kLot);
        // Columns: name, unit, amount per 1000 boxes, planned, in stock, actual, lot. For 2000
        // boxes Zab is planned as 3 * 2 = 6 and Cukor as 2.5 * 2 = 5; the actual amount starts out
        // equal to the plan.
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok),
                  QStringList({"Zab|Kg|3|6|10|6|", "Cukor|Kg|2.5|5|10|5|"}));
        EXPECT_EQ(gridRows(runs.fxgCsomagolok), QStringList({"Doboz|Db|12.5|25|100|25|"}));
        setActual(2, "4.5");
        EXPECT_EQ(runs.fxgAlapanyagok->textMatrix(2, 5), "4.5");
        click(runs.cmdMentes);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 0), "tervezet");
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 3), "2000");
        // A draft is no document yet: nothing with type GY exists and all four stocks are as they
        // were received.
        EXPECT_EQ(scalar("select count(*) from Bizonylat where TIPUS = 'GY'").toInt(), 0);
        EXPECT_EQ(stocks(), QStringList({"10", "10", "100", "0"}));
    });
    EXPECT_EQ(rows("select TETEL_TIPUS, TETEL_ID, MENNYISEG, coalesce(SARZS, '') from "
                   "TervezetTétel order by "
                   "TT_ID"),
              QStringList({"K|1|2000|" + kLot, "A|1|-6|", "A|2|-4.5|", "C|1|-25|"}));

    // Reopened in a new showing: the edited quantity kept while the boxes
    // plan the rest anew.
    withRuns([&] {
        doubleClickRow(runs.fxgBizonylatok, 1);
        EXPECT_EQ(runs.fxgAlapanyagok->textMatrix(2, 5), "4.5");
        selectAndType(runs.mebDoboz, "1000");
        leave(runs.mebDoboz);
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok),
                  QStringList({"Zab|Kg|3|3|10|3|", "Cukor|Kg|2.5|2.5|10|4.5|"}));
        EXPECT_EQ(gridRows(runs.fxgCsomagolok), QStringList({"Doboz|Db|12.5|12.5|100|12.5|"}));
        click(runs.cmdVeglegesites);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        EXPECT_EQ(runs.lblSzam->text(), "Bizonylatszám: " + number(1));
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 0), number(1));
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 2), "Keksz");
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 4), kLot);
        EXPECT_TRUE(runs.cmdSztorno->isEnabled());
        EXPECT_TRUE(runs.cmdNyomkovetes->isEnabled());
        click(runs.cmdNyomkovetes);
    });
    EXPECT_EQ(traced, kLot);
    EXPECT_EQ(rows("select SZAM, DATUM, ATVEVO, ROGZITETTE from Bizonylat where TIPUS = 'GY'"),
              QStringList({number(1) + "|" + kToday.toString(Qt::ISODate) + "|Kovács Anna|admin"}));
    EXPECT_EQ(productionLines(),
              QStringList({"K|1|1000|" + kLot, "A|1|-3|", "A|2|-4.5|", "C|1|-12.5|"}));
    // 10 - 3 = 7 Zab, 10 - 4.5 = 5.5 Cukor, 100 - 12.5 = 87.5 Doboz, and 1000 boxes made.
    EXPECT_EQ(stocks(), QStringList({"7", "5.5", "87.5", "1000"}));
    // Posting uses the draft up, so none may be left beside the document.
    EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
}

// Each refusal of the window: the message, the focus on the box to correct,
// the typing kept, nothing written.
TEST_F(KesztBevTest, RefusalsNameTheFieldAndKeepTheTyping) {
    // `typing` fills a run with one thing wrong, and `focus` is the object name of the box that
    // must have the focus after the refusal.
    struct Case {
        const char* name;
        std::function<void(KesztBevTest&)> typing;
        QString message;
        const char* focus;
    };
    const std::vector<Case> cases = {
        {"no boxes", [](KesztBevTest& t) { t.startRun("0"); },
         "A gyártott dobozok számának nullánál nagyobb egész számnak kell lennie!", "mebDoboz"},
        {"part of a box", [](KesztBevTest& t) { t.startRun("2.5"); },
         "A gyártott dobozok számának nullánál nagyobb egész számnak kell lennie!", "mebDoboz"},
        {"future date",
         [](KesztBevTest& t) {
             t.startRun("10");
             selectAndType(t.runs.mebDATUM, kToday.addDays(1).toString("yyyyMMdd"));
         },
         "A gyártás dátuma nem lehet későbbi a mai napnál!", "mebDATUM"},
        {"no lot mark",
         [](KesztBevTest& t) {
             t.startRun("10");
             selectAndType(t.runs.txtSARZS, " ");
         },
         "Adja meg a gyártási tétel sarzsszámát!", "txtSARZS"},
        {"no best-before date",
         [](KesztBevTest& t) {
             t.startRun("10");
             // Month 13 and day 99: eight digits, so the box is filled, but no such date exists.
             selectAndType(t.runs.mebLEJARAT, "20271399");
         },
         "Hibás dátum! A dátumot év, hónap, nap sorrendben adja meg (például 2027.01.31.).",
         "mebLEJARAT"},
        {"no one responsible", [](KesztBevTest& t) { t.startRun("10", ""); },
         "Adja meg, ki a gyártás felelőse!", "txtATVEVO"},
        {"negative quantity",
         [](KesztBevTest& t) {
             t.startRun("10");
             // This one is refused already when setActual leaves the box, before the posting is
             // tried; the check for exactly one message shows that it is not repeated.
             t.setActual(1, "-1");
         },
         "A tényleges mennyiség nem lehet negatív!", "mebTenyleges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the test, so each case starts with none.
        boxes.clear();
        withRuns([&] {
            c.typing(*this);
            const QString typed = runs.txtATVEVO->text();
            click(runs.cmdVeglegesites);
            // Said once, a refused quantity on leaving its box.
            ASSERT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
            EXPECT_EQ(runs.txtATVEVO->text(), typed);
            EXPECT_TRUE(runs.cmdMegsem->isEnabled());
            // Drops the edit, so that the window has no unsaved run when it closes and asks
            // nothing.
            click(runs.cmdMegsem);
        });
        EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from Bizonylat where TIPUS = 'GY'").toInt(), 0);
    }
}

// Items short of stock are red on their tab; the posting is the ledger's
// refusal naming each, and the run stays as typed, unsaved.
TEST_F(KesztBevTest, AShortItemIsRedAndItsPostingRefusedNamingEachItem) {
    withRuns([&] {
        // Against the stock, 3 * 4 = 12 Zab is more than 10 and turns red. 2.5 * 4 = 10 Cukor is
        // exactly what is there, which is enough, and 50 Doboz are half of the 100.
        startRun("4000");  // 12 kg Zab, 10 kg Cukor, 50 Doboz
        EXPECT_TRUE(isRed(runs.fxgAlapanyagok, 1));
        EXPECT_FALSE(isRed(runs.fxgAlapanyagok, 2));
        EXPECT_FALSE(isRed(runs.fxgCsomagolok, 1));
        setActual(2, "10.5");
        EXPECT_TRUE(isRed(runs.fxgAlapanyagok, 2));
        click(runs.cmdVeglegesites);
        EXPECT_EQ(messages(),
                  QStringList{"Nincs elég készlet: a 'Zab' készlete 10 kg, a bizonylathoz 12 kg "
                              "kellene.\ra 'Cukor' készlete 10 kg, a bizonylathoz 10.5 kg "
                              "kellene. A bizonylat nem véglegesíthető."});
        EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
        EXPECT_TRUE(runs.cmdVeglegesites->isEnabled());
        EXPECT_EQ(runs.fxgAlapanyagok->textMatrix(2, 5), "10.5");
        // Another product would drop the quantities set: asked first, "Nem"
        // keeps them.
        boxes.answer(ui::MsgAnswer::No);
        pick(runs.cmbTermek, 1);  // Szelet
        EXPECT_EQ(messages().size(), 2);
        EXPECT_EQ(messages().back(),
                  "A kézzel átírt felhasznált mennyiségek helyére a másik késztermék tervezett "
                  "felhasználása kerül.\rValóban másik készterméket választ?");
        EXPECT_EQ(runs.cmbTermek->currentText(), "Keksz");
        EXPECT_EQ(runs.fxgAlapanyagok->textMatrix(2, 5), "10.5");
        EXPECT_EQ(runs.txtATVEVO->text(), "Kovács Anna");
        // Less taken: no longer red, and it posts.
        setActual(1, "10");
        setActual(2, "9");
        EXPECT_FALSE(isRed(runs.fxgAlapanyagok, 1));
        click(runs.cmdVeglegesites);
        // Still the refusal and the question from before: the posting that succeeds says nothing.
        EXPECT_EQ(messages().size(), 2);
    });
    EXPECT_EQ(productionLines(),
              QStringList({"K|1|4000|" + kLot, "A|1|-10|", "A|2|-9|", "C|1|-50|"}));
    EXPECT_EQ(stocks(), QStringList({"0", "1", "50", "4000"}));
}

// A lot-tracked item is taken from its lots first-expiry-first-out; another
// lot may be chosen for a line, and the posting records the lots.
TEST_F(KesztBevTest, ALotTrackedItemTakesItsLotsFirstExpiryFirst) {
    // Árpa is made lot-tracked and put on Keksz's bill with 5 kg per 1000 boxes before its three
    // lots of 4 kg are received.
    db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 3");
    db.exec("insert into KésztermékAlapanyag values (5, 1, 3, 5)");
    const QString later = kToday.addDays(30).toString(Qt::ISODate);
    const QString sooner = kToday.addDays(10).toString(Qt::ISODate);
    receive({line(ItemKind::RawMaterial, 3, 4, "ARP-1", later),
             line(ItemKind::RawMaterial, 3, 4, "ARP-2", sooner),
             line(ItemKind::RawMaterial, 3, 4, "ARP-3", later)});
    withRuns([&] {
        startRun("1000");  // 5 kg Árpa
        // The 5 kg are split: all 4 kg of ARP-2, which expires first, then 1 kg of ARP-1. The
        // second row of an item leaves the per-1000 and planned cells empty, so its plan is not
        // shown twice; the 12 in stock is the sum of all lots.
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok),
                  QStringList({"Zab|Kg|3|3|10|3|", "Cukor|Kg|2.5|2.5|10|2.5|",
                               "Árpa|Kg|5|5|12|4|ARP-2", "Árpa|Kg|||12|1|ARP-1"}));
        clickRow(runs.fxgAlapanyagok, 4);
        EXPECT_EQ(runs.cmbSarzs->currentText(), "ARP-1 (" + app::receiptDateText(later) + ")");
        // ARP-1 and ARP-3 expire on the same day, so the user may as well take the other; only the
        // lot of the selected row changes.
        choose(runs.cmbSarzs, "ARP-3 (" + app::receiptDateText(later) + ")");
        EXPECT_EQ(runs.fxgAlapanyagok->textMatrix(4, 6), "ARP-3");
        click(runs.cmdVeglegesites);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    });
    // Each lot has a line of its own in the document, with the chosen ARP-3 in place of the
    // proposed ARP-1.
    EXPECT_EQ(productionLines(), QStringList({"K|1|1000|" + kLot, "A|1|-3|", "A|2|-2.5|",
                                              "A|3|-4|ARP-2", "A|3|-1|ARP-3", "C|1|-12.5|"}));
}

// A reversal asks first and books the materials back and the boxes out;
// once the boxes were used it is refused in an OK box, nothing written.
TEST_F(KesztBevTest, AReversalAsksAndIsRefusedOnceTheBoxesWereUsed) {
    withRuns([&] {
        startRun("1000");
        click(runs.cmdVeglegesites);
        boxes.answer(ui::MsgAnswer::No);
        click(runs.cmdSztorno);
        // "Nem" must leave the run as the only document.
        EXPECT_EQ(scalar("select count(*) from Bizonylat where TIPUS = 'GY'").toInt(), 1);
        boxes.answer(ui::MsgAnswer::Yes);
        click(runs.cmdSztorno);
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages()[1], "Valóban sztornózni szeretné a(z) " + number(1) +
                                     " gyártást?\rA sztornó bizonylat a felhasznált anyagokat "
                                     "visszavezeti a készletbe, a gyártott dobozokat kivezeti.");
        EXPECT_EQ(boxes.shown()[1].title, "Gyártás sztornózása");
        EXPECT_EQ(runs.lblSzam->text(), "Bizonylatszám: " + number(2) + " (sztornó)");
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 0), number(2) + " (sztornó)");
        // The reversal is a document with a number of its own and carries the boxes with the
        // opposite sign; it cannot itself be reversed, so the button is off.
        EXPECT_EQ(runs.fxgBizonylatok->textMatrix(1, 3), "-1000");
        EXPECT_FALSE(runs.cmdSztorno->isEnabled());
        EXPECT_EQ(stocks(), QStringList({"10", "10", "100", "0"}));

        // The same mark again, and 600 of its boxes taken out meanwhile.
        startRun("1000");
        click(runs.cmdVeglegesites);
        ledger::Document used;
        used.type = ledger::DocType::Correction;
        used.date = kToday;
        // Takes 600 of the 1000 boxes out behind the window's back, so that undoing the run would
        // need more than is left.
        used.lines << line(ItemKind::FinishedProduct, 1, -600);
        ledger::postDocument(db.db(), used, "teszt");
        boxes.clear();
        boxes.answer(ui::MsgAnswer::Yes);
        click(runs.cmdSztorno);
        // The question comes first and was answered with yes; the refusal is the second box and
        // offers only OK.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].buttons, ui::MsgButtons::Ok);
        EXPECT_EQ(messages()[1], "A " + number(3) + " gyártás nem sztornózható: a '" + kLot +
                                     "' sarzs 1000 dobozából már csak 400 van készleten, a "
                                     "többit felhasználták.");
        EXPECT_TRUE(runs.cmdSztorno->isEnabled());
    });
    EXPECT_EQ(rows("select SZAM from Bizonylat where TIPUS = 'GY' order by BIZ_ID"),
              QStringList({number(1), number(2), number(3)}));
    // The refused reversal moved nothing: the materials stay consumed by the second run, and 1000
    // - 600 = 400 boxes remain.
    EXPECT_EQ(stocks(), QStringList({"7", "7.5", "87.5", "400"}));
}

// Kilép while a run is edited asks first; "Nem" keeps the typing.
TEST_F(KesztBevTest, LeavingAnEditedRunAsksFirst) {
    // Starts as true, so the check after the window fails if the body stops before its last step.
    bool open = true;
    withRuns([&] {
        startRun("10");
        boxes.answer(ui::MsgAnswer::No);
        click(runs.cmdKilep);
        EXPECT_EQ(messages(),
                  QStringList{"A gyártás módosításai nincsenek mentve.\rValóban kilép mentés "
                              "nélkül?"});
        EXPECT_EQ(boxes.shown()[0].title, "Kilépés");
        EXPECT_TRUE(runs.window()->isVisible());
        EXPECT_EQ(runs.txtATVEVO->text(), "Kovács Anna");
        boxes.answer(ui::MsgAnswer::Yes);
        click(runs.cmdKilep);
        // window() may be null once the window is closed, so that is tested before asking whether
        // it is visible.
        open = runs.window() != nullptr && runs.window()->isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(scalar("select count(*) from Tervezet").toInt(), 0);
}

// Ctrl+P prints the posted run's sheet; the second print is a copy.
TEST_F(KesztBevTest, TheSheetPrintsAndASecondPrintIsACopy) {
    const QString pdf = dir.file("gyartas.pdf");
    std::vector<app::Printout> printed;
    withRuns([&] {
        startRun("2000");
        setActual(1, "5.5");
        click(runs.cmdVeglegesites);
        for (int i = 0; i < 2; ++i) {
            // A new script for each round, so printed() holds just this round's printout. Both
            // rounds name the same PDF file, and the text read from it below is that of the copy.
            ui::PrintScript printer(pdf);
            // Ctrl+P is sent to the grid of documents, which has the posted run on its first row.
            runs.fxgBizonylatok->setFocus();
            QTest::keyClick(runs.fxgBizonylatok, Qt::Key_P, Qt::ControlModifier);
            ASSERT_EQ(printer.printed().size(), 1u);
            printed.push_back(printer.printed()[0]);
        }
    });
    // An ASSERT inside the body leaves only the body, so the number of printouts is checked again
    // before they are indexed.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].title, "Gyártási bizonylat");
    EXPECT_EQ(printed[1].title, "Gyártási bizonylat - Másolat");
    EXPECT_EQ(printed[0].notes,
              QStringList({"Bizonylatszám: " + number(1),
                           "Kelte: " + app::receiptDateText(kToday.toString(Qt::ISODate)),
                           "Késztermék: Keksz", "Gyártott mennyiség: 2000 doboz",
                           "Sarzsszám: " + kLot, "Felelős: Kovács Anna"}));
    ASSERT_EQ(printed[0].tables.size(), 3);
    // Columns here: name, planned, actual, unit, lot. Zab shows both the planned 6 and the 5.5
    // really used; both are printed without the minus sign they are stored with.
    EXPECT_EQ(printed[0].tables[0].rows,
              QVector<QStringList>({{"Zab", "6", "5.5", "Kg", ""}, {"Cukor", "5", "5", "Kg", ""}}));
    EXPECT_EQ(printed[0].tables[1].rows, QVector<QStringList>({{"Doboz", "25", "25", "Db", ""}}));
    const QString text = test::PdfFile(pdf).pageTexts().join('\n');
    for (const char* part : {"Gyártási bizonylat", "Másolat", "Tervezett", "Tényleges", "Zab",
                             "5.5", "Felelős aláírása:"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
    // The first letters are left out so that the fragment would match both cost lines, the one
    // starting with a capital and the one with "alapanyagköltség" inside. A sheet printed from the
    // window must have neither.
    EXPECT_FALSE(text.contains(QString::fromUtf8("nyagköltség 1000")));
    // Each print is recorded, the copy included.
    EXPECT_EQ(scalar("select count(*) from BizonylatNyomtatás").toInt(), 2);

    // The costs per 1000 boxes, when given, under the lines.
    app::ProductionSheet sheet;
    sheet.number = number(1);
    sheet.lot = kLot;
    sheet.bestBefore = "2027-03-01";
    const QString costs = dir.file("koltseg.pdf");
    {
        ui::PrintScript printer(costs);
        // Printed without the window, as the costs are arguments here; they come out with two
        // decimals, so 1234.5 is written as 1234.50.
        ui::printPrintout(app::productionPrintout(sheet, false, kToday, 1234.5, 1100), nullptr);
    }
    const QString costText = test::PdfFile(costs).pageTexts().join('\n');
    for (const char* part :
         {"Minőségét megőrzi: 2027.03.01.", "Alapanyagköltség 1000 dobozra: 1234.50 Ft",
          "Elméleti alapanyagköltség 1000 dobozra: 1100.00 Ft"}) {
        EXPECT_TRUE(costText.contains(QString::fromUtf8(part))) << part << costText.toStdString();
    }
}

// A posted run keeps the plan it was posted with: after the bill of
// materials changes, the window and the printed sheet still show it, an
// item of the plan that was not used included (a line of 0 that moves
// nothing); its reversal keeps the plan with the opposite sign.
TEST_F(KesztBevTest, APostedRunKeepsItsPlanAfterTheBillOfMaterialsChanges) {
    // The stock column already shows the state after posting, 10 - 6 = 4 Zab. Cukor keeps its
    // planned 5 next to an actual 0.
    const QStringList posted = {"Zab|Kg|3|6|4|6|", "Cukor|Kg|2.5|5|10|0|"};
    withRuns([&] {
        startRun("2000");
        setActual(2, "0");
        click(runs.cmdVeglegesites);
        ASSERT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok), posted);
    });
    EXPECT_EQ(rows("select t.TETEL_TIPUS, t.TETEL_ID, t.MENNYISEG, t.TERVEZETT from "
                   "BizonylatTétel t join Bizonylat b on b.BIZ_ID = t.BIZ_ID where b.TIPUS = "
                   "'GY' order by t.BT_ID"),
              QStringList({"K|1|2000|2000", "A|1|-6|-6", "A|2|0|-5", "C|1|-25|-25"}));
    EXPECT_EQ(rows("select m.TETEL_TIPUS, m.TETEL_ID, m.MENNYISEG from Készletmozgás m join "
                   "Bizonylat b on b.BIZ_ID = m.BIZ_ID where b.TIPUS = 'GY' order by m.KM_ID"),
              QStringList({"A|1|-6", "C|1|-25", "K|1|2000"}));
    EXPECT_EQ(stocks(), QStringList({"4", "10", "75", "2000"}));
    // The batch's trace names what it took, not the item it did not use.
    const app::Printout trace = app::production::lotTrace(db.db(), kLot, kToday);
    ASSERT_EQ(trace.tables.size(), 2);
    ASSERT_EQ(trace.tables[1].rows.size(), 2);
    EXPECT_EQ(trace.tables[1].rows[0].value(0), "Zab (alapanyag)");
    EXPECT_EQ(trace.tables[1].rows[1].value(0), "Doboz (csomagolóanyag)");

    // Another workstation changes the bill: more Zab, no Cukor, Árpa added.
    db.exec("update KésztermékAlapanyag set MENNYISEG = 4 where KA_ID = 1");
    db.exec("delete from KésztermékAlapanyag where KA_ID = 2");
    db.exec("insert into KésztermékAlapanyag values (5, 1, 3, 7)");
    db.exec("update KésztermékCsomagoló set MENNYISEG = 20 where KCS_ID = 1");
    const QString pdf = dir.file("terv.pdf");
    std::vector<app::Printout> printed;
    withRuns([&] {
        clickRow(runs.fxgBizonylatok, 1);
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok), posted);
        EXPECT_EQ(gridRows(runs.fxgCsomagolok), QStringList({"Doboz|Db|12.5|25|75|25|"}));
        ui::PrintScript printer(pdf);
        runs.fxgBizonylatok->setFocus();
        QTest::keyClick(runs.fxgBizonylatok, Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(printer.printed().size(), 1u);
        // Copied out because the script ends with this body, while the printout is compared after
        // it.
        printed.push_back(printer.printed()[0]);

        boxes.answer(ui::MsgAnswer::Yes);
        click(runs.cmdSztorno);
        EXPECT_EQ(gridRows(runs.fxgAlapanyagok),
                  QStringList({"Zab|Kg|3|-6|10|-6|", "Cukor|Kg|2.5|-5|10|0|"}));
    });
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].tables[0].rows,
              QVector<QStringList>({{"Zab", "6", "6", "Kg", ""}, {"Cukor", "5", "0", "Kg", ""}}));
    EXPECT_EQ(printed[0].tables[1].rows, QVector<QStringList>({{"Doboz", "25", "25", "Db", ""}}));
    QStringList pdfLines;
    // Only the lines with a unit are item lines; surplus spaces are dropped so that the layout of
    // the columns does not matter.
    for (const QString& l : test::PdfFile(pdf).pageTexts().join('\n').split('\n')) {
        if (l.contains("Kg") || l.contains("Db")) {
            pdfLines << l.simplified();
        }
    }
    EXPECT_EQ(pdfLines, QStringList({"Zab 6 6 Kg", "Cukor 5 0 Kg", "Doboz 25 25 Db"}));
    EXPECT_EQ(rows("select t.TETEL_TIPUS, t.TETEL_ID, t.MENNYISEG, t.TERVEZETT from "
                   "BizonylatTétel t join Bizonylat b on b.BIZ_ID = t.BIZ_ID where "
                   "b.STORNO_BIZ_ID is not null order by t.BT_ID"),
              QStringList({"K|1|-2000|-2000", "A|1|6|6", "A|2|0|5", "C|1|25|25"}));
    EXPECT_EQ(stocks(), QStringList({"10", "10", "100", "0"}));
}

// "Nyomkövetés..." of a posted run opens the trace window on its batch,
// traced back to what it consumed.
TEST_F(KesztBevTest, ARunsTraceOpensOnItsBatch) {
    withRuns([&] {
        startRun("1000");
        click(runs.cmdVeglegesites);
        ASSERT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        // onTraceLot is left as the program set it, so the button opens the real trace window,
        // handled here inside the still open run window.
        inModal(runs.cmdNyomkovetes, [&](QWidget* w) {
            EXPECT_EQ(w->objectName(), "frmSarzsKovetes");
            forms::frmSarzsKovetes& trace = windows->sarzsKovetes();
            EXPECT_EQ(trace.txtSarzs->text(), kLot);
            QStringList cells;
            // Row 0 is included and only the first column is read; the product and a material it
            // consumed have to appear somewhere in it.
            for (int r = 0; r < trace.fxgKovetes->rows(); ++r) {
                cells << trace.fxgKovetes->textMatrix(r, 0);
            }
            EXPECT_TRUE(cells.join('\n').contains("Keksz")) << cells.join('\n').toStdString();
            EXPECT_TRUE(cells.join('\n').contains("Zab")) << cells.join('\n').toStdString();
        });
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The main window's entry opens the window behind the receipts' setting.
TEST_F(KesztBevTest, TheMainWindowsEntryOpensIt) {
    forms::frmKeret& keret = windows->keret();
    // Set before Show(); in the main window's reduced mode this entry is disabled.
    keret.receiptsEnabled = true;
    keret.onShutdown = [] {};
    keret.Show();
    (void)QTest::qWaitForWindowExposed(keret.window());
    QAction* entry = keret.mnuBevetel->findChild<QAction*>("mnuKesztBev");
    ASSERT_TRUE(entry->isEnabled());
    inModal([&] { entry->trigger(); },
            [&](QWidget* w) { EXPECT_EQ(w->objectName(), "frmKesztBev"); });
    keret.window()->closeWindow();
}

}  // namespace
