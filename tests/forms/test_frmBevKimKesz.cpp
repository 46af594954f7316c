/*
 * Checks the two statements of finished-goods productions, one by product and one in date order,
 * as the windows show them, as Ctrl+P prints them and as zendor-db exports them. Receipts and
 * productions are booked through the ledger and production calls, so document numbers, stocks and
 * average costs come from the program itself; only suppliers, prices and recipe changes are
 * written by SQL. shownAndPrinted() opens a window, reads its grid and holds the printout against
 * it, and the tests compare the returned rows with worked figures. A second fixture watches the
 * main window, where one setting opens or shuts these statements' submenu.
 */
#include <QDate>
#include <QMenu>
#include <QProcess>

#include "app/Ledger.h"
#include "app/Production.h"
#include "app/ProductionReports.h"
#include "app/ReceiptReports.h"
#include "forms/frmBevKimKesz.h"
#include "forms/frmKeret.h"
#include "shell/Global.h"
#include "tests/forms/BomFixture.h"
#include "ui/PrintDialog.h"

using namespace zendor;
using app::ledger::ItemKind;

namespace {

// Read once when the program starts and used for posting dates, best-before dates and expected
// cells alike, so that these agree with each other.
const QDate kToday = QDate::currentDate();
const QString kDay = app::receiptDateText(kToday.toString(Qt::ISODate));

// Builds the number a production should receive: the serial is padded with zeros to five digits,
// so 3 gives "GY-", the year and "/00003". Serials follow the order of posting, and a reversal
// takes one of its own.
QString number(int serial) {
    return QString("GY-%1/%2").arg(kToday.year()).arg(serial, 5, 10, QChar('0'));
}

// The price is a QVariant so that an empty one can stand for a line received without a price,
// which is not the same as a price of zero.
app::ledger::Line line(ItemKind kind, qint32 id, double quantity, QVariant price) {
    app::ledger::Line l;
    l.kind = kind;
    l.itemId = id;
    l.quantity = quantity;
    l.unitPrice = price;
    return l;
}

// Keksz (per 1000 boxes 3 kg Zab, 2.5 kg Cukor, 12.5 Doboz) made three
// times this month: L1 of 1000 boxes with 3.5 kg Zab at an average of 100
// and Cukor at 200 (850 a thousand), L2 of 2000 boxes with 4.8 kg Cukor
// after Zab came in at 300 (average 170: 6 x 170 + 4.8 x 200 = 1980, 990 a
// thousand), and L1 reversed. Zab's lowest supplier price 90, Cukor's 210:
// 795 a thousand in theory.
class KeszKimutatasTest : public test::BomTest {
  public:
    // Supplier 7 has to exist before receive() names it as the partner. The price rows give Zab 90
    // and Cukor 210, from which the theoretical cost follows: 3 x 90 + 2.5 x 210 = 795.
    KeszKimutatasTest() {
        db.exec("insert into Beszállítók (B_ID, B_NEV) values (7, 'Malom Kft.')");
        db.exec("insert into AlapanyagÁrak values (1, 1, 7, 90), (2, 2, 7, 210)");
    }

    // Goes through a draft and its posting, since it is the posting that books the stock and moves
    // the average price that the next production is costed at.
    void receive(const QList<app::ledger::Line>& lines) {
        app::ledger::Document d;
        d.type = app::ledger::DocType::Receipt;
        d.date = kToday;
        d.partnerId = 7;
        d.lines = lines;
        data::Database& program = *shell::AppDatabase;
        app::ledger::postDraft(program, app::ledger::createDraft(program, d), "teszt");
    }
    // Makes a batch of product 1: propose() fills the consumption from the bill of materials, then
    // the two raw materials are overwritten with what was really used. The packaging stays as
    // proposed. The id of the posted document is returned for a later reversal.
    qint32 produce(int boxes, const QString& lot, double oats, double sugar) {
        data::Database& program = *shell::AppDatabase;
        app::production::Production p = app::production::propose(program, 1, boxes, kToday);
        p.lot = lot;
        p.bestBefore = kToday.addDays(90);
        p.responsible = "Nagy Béla";
        // Relies on the proposal listing Zab first and Cukor second; with another order the
        // quantities would land on the wrong materials and the costs would change.
        p.consumption[0].quantity = oats;
        p.consumption[1].quantity = sugar;
        return app::production::post(program, app::production::saveDraft(program, p), "teszt").id;
    }
    // The order is part of the data. L1 must be posted while Zab still averages 100; the second
    // receipt then joins the 6.5 kg left, (6.5 x 100 + 3.5 x 300) / 10 = 170, and L2 is costed at
    // that. The reversal comes last and so gets serial 3.
    void seed() {
        receive({line(ItemKind::RawMaterial, 1, 10, 100), line(ItemKind::RawMaterial, 2, 10, 200),
                 line(ItemKind::Packaging, 1, 100, 5)});
        const qint32 first = produce(1000, "L1", 3.5, 2.5);
        receive({line(ItemKind::RawMaterial, 1, 3.5, 300)});
        produce(2000, "L2", 6, 4.8);
        app::production::reverse(*shell::AppDatabase, first, "teszt");
    }

    // The rows the statement window shows, and that Ctrl+P prints them.
    QVector<QStringList> shownAndPrinted(forms::frmKeszKimutatas& window) {
        // Filled by the callback while the window is open and returned after it has closed. The
        // window must still have its default period, because the printed note is compared with the
        // first of this month until today.
        QVector<QStringList> shown;
        const QString pdf = dir.file(window.layout().formName + ".pdf");
        inModal([&] { window.Show(nullptr); },
                [&](QWidget* w) {
                    EXPECT_EQ(w->windowTitle(), window.layout().caption);
                    // Row 0 holds the headings, so the data starts at 1.
                    for (int r = 1; r < window.fxgKimutatas->rows(); ++r) {
                        QStringList cells;
                        for (int c = 0; c < window.fxgKimutatas->cols(); ++c) {
                            cells << window.fxgKimutatas->textMatrix(r, c);
                        }
                        shown << cells;
                    }
                    // Has to exist before the key is pressed, as it stands in for the print dialog
                    // and keeps what was printed.
                    ui::PrintScript printer(pdf);
                    window.fxgKimutatas->setFocus();
                    QTest::keyClick(window.fxgKimutatas, Qt::Key_P, Qt::ControlModifier);
                    EXPECT_EQ(printer.printed().size(), 1u);
                    if (!printer.printed().empty()) {
                        EXPECT_EQ(printer.printed()[0].title, window.layout().caption);
                        EXPECT_EQ(printer.printed()[0].tables[0].rows, shown);
                        EXPECT_EQ(printer.printed()[0].notes,
                                  QStringList{app::receiptPeriodText(
                                      QDate(kToday.year(), kToday.month(), 1), kToday)});
                    }
                });
        return shown;
    }
};

TEST_F(KeszKimutatasTest, PerProductTheBatchesTheirCostAndTheConsumption) {
    seed();
    const QString none;
    // The product's row nets the reversal: 1000 + 2000 - 1000 = 2000 boxes at (850 + 1980 - 850) /
    // 2 = 990 a thousand. Consumption nets the same way, planned before used: Cukor 2.5 + 5 - 2.5
    // = 5 against 2.5 + 4.8 - 2.5 = 4.8. Packaging is no part of the cost, since 3.5 x 100 + 2.5 x
    // 200 already makes L1's 850.
    const QVector<QStringList> expected = {
        {"Keksz", none, none, none, "2000", none, none, none, none, "990.00", "795.00"},
        {none, number(1), kDay, "L1", "1000", none, none, none, none, "850.00", "795.00"},
        {none, number(2), kDay, "L2", "2000", none, none, none, none, "990.00", "795.00"},
        {none, number(3) + " (sztornó)", kDay, "L1", "-1000", none, none, none, none, "850.00",
         "795.00"},
        {none, none, none, none, none, "Zab", "6", "6", "Kg", none, none},
        {none, none, none, none, none, "Cukor", "5", "4.8", "Kg", none, none},
        {none, none, none, none, none, "Doboz", "25", "25", "Db", none, none},
    };
    EXPECT_EQ(shownAndPrinted(windows->bevKimKeszKesz()), expected);
    EXPECT_TRUE(messages().isEmpty());
}

// Each run counts with the plan it was posted with: a later change of the
// bill of materials changes no planned figure, and an item a run's plan held
// but the run did not use keeps its plan.
TEST_F(KeszKimutatasTest, PerProductEachRunCountsWithItsOwnPlan) {
    seed();
    produce(1000, "L3", 3, 0);
    // The recipe is changed only after all the runs are posted: one quantity raised, two items
    // deleted and one added. A statement that read the current recipe would show another plan for
    // Zab, lose Cukor and Doboz or list the new material.
    db.exec("update KésztermékAlapanyag set MENNYISEG = 9 where KA_ID = 1");
    db.exec("delete from KésztermékAlapanyag where KA_ID = 2");
    db.exec("delete from KésztermékCsomagoló where KCS_ID = 1");
    db.exec("insert into KésztermékAlapanyag values (5, 1, 3, 7)");
    QVector<QStringList> consumption;
    for (const QStringList& row : shownAndPrinted(windows->bevKimKeszKesz())) {
        // Column 5 holds the item's name and is filled only in the consumption rows, so this drops
        // the product's and the batches' rows.
        if (!row[5].isEmpty()) {
            consumption << row.mid(5, 4);
        }
    }
    // L3 adds one plan of 1000 boxes to the net of seed(): Zab 6 + 3 = 9, Cukor 5 + 2.5 = 7.5,
    // Doboz 25 + 12.5 = 37.5. Cukor's use stays 4.8 because L3 took none.
    EXPECT_EQ(consumption, QVector<QStringList>({{"Zab", "9", "9", "Kg"},
                                                 {"Cukor", "7.5", "4.8", "Kg"},
                                                 {"Doboz", "37.5", "37.5", "Db"}}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(KeszKimutatasTest, InDateOrderEveryProductionWithItsCost) {
    seed();
    const QString none;
    const QString bestBefore = app::receiptDateText(kToday.addDays(90).toString(Qt::ISODate));
    // A reversal has a negative total but a positive rate, -850 over -1000 boxes being 850 a
    // thousand. The closing row adds up the totals only, 850 + 1980 - 850 = 1980, and leaves the
    // rates empty.
    const QVector<QStringList> expected = {
        {kDay, number(1), "Keksz", "L1", bestBefore, "1000", "Nagy Béla", "850.00", "850.00",
         "795.00"},
        {kDay, number(2), "Keksz", "L2", bestBefore, "2000", "Nagy Béla", "1980.00", "990.00",
         "795.00"},
        {kDay, number(3) + " (sztornó)", "Keksz", "L1", bestBefore, "-1000", "Nagy Béla", "-850.00",
         "850.00", "795.00"},
        {none, "Összesen", none, none, none, none, none, "1980.00", none, none},
    };
    EXPECT_EQ(shownAndPrinted(windows->bevKimKeszIdo()), expected);
}

// A raw material never received with a price leaves its batch's cost, and
// the product's, empty; without a supplier price there is no theory either.
TEST_F(KeszKimutatasTest, AnUnpricedMaterialLeavesTheCostEmpty) {
    db.exec("delete from AlapanyagÁrak where A_ID = 2");
    receive({line(ItemKind::RawMaterial, 1, 10, 100), line(ItemKind::RawMaterial, 2, 10, {}),
             line(ItemKind::Packaging, 1, 100, {})});
    produce(1000, "L1", 3, 2.5);
    const QVector<QStringList> rows = shownAndPrinted(windows->bevKimKeszKesz());
    // One product row, one batch row and three consumption rows. Zab alone would cost 3 x 100 =
    // 300, and the empty cells below prove that no such partial sum is shown.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].mid(9), QStringList({"", ""}));
    EXPECT_EQ(rows[1].mid(9), QStringList({"", ""}));
}

// A period without productions says so; a period typed backwards is refused
// with the focus on its start, the statement shown kept.
TEST_F(KeszKimutatasTest, AnEmptyOrBackwardPeriodIsSaid) {
    seed();
    forms::frmKeszKimutatas& window = windows->bevKimKeszIdo();
    // Set before Show(), so the window lists this period while opening and the message is already
    // there when the callback starts.
    window.Tol = QDate(2001, 1, 1);
    window.Ig = QDate(2001, 1, 31);
    inModal([&] { window.Show(nullptr); },
            [&](QWidget*) {
                EXPECT_EQ(messages(), QStringList{"A megadott időszakban nincs késztermék "
                                                  "bevételezés!"});
                selectAndType(window.mebTol, "20010101");
                selectAndType(window.mebIg, kToday.toString("yyyyMMdd"));
                click(window.cmdListaz);
                // The heading, the three productions and the total.
                EXPECT_EQ(window.fxgKimutatas->rows(), 5);
                selectAndType(window.mebTol, "20300101");
                click(window.cmdListaz);
                EXPECT_EQ(messages().last(), "Az időszak kezdete nem lehet későbbi a végénél!");
                EXPECT_EQ(QApplication::focusWidget(), window.mebTol.data());
                EXPECT_EQ(window.fxgKimutatas->textMatrix(2, 1), number(2));
            });
    // The fields hold the last period that was listed; the refused start of 2030 never reached
    // them.
    EXPECT_EQ(window.Tol, QDate(2001, 1, 1));
    EXPECT_EQ(window.Ig, kToday);
}

// zendor-db exports both statements as the windows show them.
TEST_F(KeszKimutatasTest, TheToolExportsTheStatements) {
    seed();
    const QString day = kToday.toString(Qt::ISODate);
    QProcess tool;
    // The tool is a separate process that opens the same database file, so it sees only what the
    // calls above have already committed.
    tool.start(ZENDOR_DB_PATH, {"export", path, "gyartas-idoszak", "--from", day, "--to", day});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString csv = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(
        csv.contains("Dátum;Bizonylatszám;Késztermék;Sarzs;Minőségét megőrzi;Doboz;"
                     "Felelős;Alapanyagköltség;Ft/1000 doboz;Elméleti Ft/1000 doboz"))
        << csv.toStdString();
    // The export writes plain numbers, 1980 where the grid shows 1980.00.
    EXPECT_TRUE(csv.contains(kDay + ";" + number(2) + ";Keksz;L2;" +
                             app::receiptDateText(kToday.addDays(90).toString(Qt::ISODate)) +
                             ";2000;Nagy Béla;1980;990;795"))
        << csv.toStdString();
    tool.start(ZENDOR_DB_PATH, {"export", path, "gyartas-kesztermek", "--from", day, "--to", day});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // A fraction takes a decimal comma and is therefore quoted. The five empty fields in front and
    // the two behind keep the consumption row in the same eleven columns as the grid.
    EXPECT_TRUE(
        QString::fromUtf8(tool.readAllStandardOutput()).contains(";;;;;Cukor;5;\"4,8\";Kg;;"));
}

class KeretProductionTest : public test::FormsTest {};

// The setting enables the statements' submenu; each entry opens its window.
TEST_F(KeretProductionTest, TheSettingEnablesTheProductionStatements) {
    for (const bool setting : {false, true}) {
        // Fresh windows for each pass, so that the second one starts from the setting and not from
        // the state the first one left.
        windows = std::make_unique<forms::ProgramWindows>();
        forms::frmKeret& keret = windows->keret();
        keret.receiptsEnabled = setting;
        keret.onShutdown = [] {};
        keret.Show();
        (void)QTest::qWaitForWindowExposed(keret.window());
        QMenu* menu = keret.mnuBevetel->findChild<QMenu*>("mnuBevKimKesz");
        EXPECT_EQ(menu->isEnabled(), setting);
        if (setting) {
            for (const auto& [entry, caption] :
                 {std::pair{"mnuBevKimKeszKesz", "Késztermék bevételezések késztermék szerint"},
                  std::pair{"mnuBevKimKeszIdo", "Késztermék bevételezések időszakos kimutatása"}}) {
                QString title;
                // Must be arranged before trigger(), which returns only after the modal statement
                // has been closed; the callback notes the title and closes it.
                test::onNextModal([&](QWidget* w) {
                    title = w->windowTitle();
                    static_cast<ui::Window*>(w)->closeWindow();
                });
                menu->findChild<QAction*>(entry)->trigger();
                EXPECT_EQ(title, caption);
            }
        }
        keret.window()->closeWindow();
    }
    // The database has no productions, so each of the two statements opened in the enabled pass
    // reports its empty period once.
    EXPECT_EQ(messages(), QStringList({"A megadott időszakban nincs késztermék bevételezés!",
                                       "A megadott időszakban nincs késztermék bevételezés!"}));
}

}  // namespace
