/*
 * Traces lots through a small posted history and checks what the trace window shows, prints and
 * says. The fixture posts a receipt and then a batch that uses it, so the stock is there before
 * production draws on it. The tests open the window modally, drive it by keys and clicks, and read
 * the grid back through one helper that trims rows for comparison. Printing is captured instead of
 * sent, and its tables are compared with those the application layer builds for the same lot.
 */
#include <QDate>

#include "app/Ledger.h"
#include "app/LotTrace.h"
#include "app/Production.h"
#include "app/ReceiptReports.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "forms/frmSarzsKovetes.h"
#include "shell/Global.h"
#include "tests/forms/BomFixture.h"
#include "ui/PrintDialog.h"

using namespace zendor;
using app::ledger::ItemKind;

namespace {

// Read once at start-up, so the posted documents and the expected texts share one date.
const QDate kToday = QDate::currentDate();

// Pads the serial with zeros to five digits: number("BE", 1) in 2024 gives "BE-2024/00001".
QString number(const char* type, int serial) {
    return QString("%1-%2/%3").arg(type).arg(kToday.year()).arg(serial, 5, 10, QChar('0'));
}

// Zab is kept by lots: lot Z-77 came from Malom Kft. on SZL-1, and batch L1
// of Keksz took 3 kg of it with 2.5 kg Cukor (no lot) and its boxes.
class SarzsKovetesTest : public test::BomTest {
  public:
    // Bound from the base fixture's windows, which exist before this member is initialised.
    forms::frmSarzsKovetes& tracer = windows->sarzsKovetes();
    // The ledger line takes its date as ISO text, while the window is expected to show it as
    // "yyyy.MM.dd.".
    const QString bestBefore = kToday.addDays(60).toString(Qt::ISODate);

    SarzsKovetesTest() {
        db.exec("insert into Beszállítók (B_ID, B_NEV) values (7, 'Malom Kft.')");
        data::Database& program = *shell::AppDatabase;
        // The material is marked as lot-tracked before its receipt is posted.
        db.exec("update Alapanyag set SARZSOS = 1 where A_ID = 1");
        app::ledger::Document d;
        d.type = app::ledger::DocType::Receipt;
        d.date = kToday;
        d.partnerId = 7;
        d.partnerNumber = "SZL-1";
        // The quantities cover the batch below, which takes 3 kg, 2.5 kg and 12.5 boxes out of 10,
        // 10 and 100.
        for (auto [kind, id, quantity] : {std::tuple{ItemKind::RawMaterial, 1, 10.0},
                                          std::tuple{ItemKind::RawMaterial, 2, 10.0},
                                          std::tuple{ItemKind::Packaging, 1, 100.0}}) {
            app::ledger::Line l;
            l.kind = kind;
            l.itemId = id;
            l.quantity = quantity;
            // The kind is tested with the id because the packaging line also has id 1 and must
            // stay without a lot.
            if (kind == ItemKind::RawMaterial && id == 1) {
                l.lot = "Z-77";
                l.bestBefore = bestBefore;
            }
            d.lines << l;
        }
        // Posted before the batch is proposed. Nothing below names Z-77 for the batch, so the
        // production calls have to find it in what this receipt brought in.
        app::ledger::postDraft(program, app::ledger::createDraft(program, d), "teszt");
        app::production::Production p = app::production::propose(program, 1, 1000, kToday);
        p.lot = "L1";
        p.bestBefore = kToday.addDays(90);
        p.responsible = "Nagy Béla";
        app::production::post(program, app::production::saveDraft(program, p), "teszt");
    }

    // Reads the grid from row 1, leaving out the fixed heading row 0, so a title is the first row
    // of the result.
    QVector<QStringList> shown() const {
        QVector<QStringList> rows;
        for (int r = 1; r < tracer.fxgKovetes->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < tracer.fxgKovetes->cols(); ++c) {
                cells << tracer.fxgKovetes->textMatrix(r, c);
            }
            // Sections differ in their number of columns, so empty cells are cut from the end. An
            // empty cell in the middle stays and keeps its column, and a blank separator row
            // becomes an empty list.
            while (!cells.isEmpty() && cells.last().isEmpty()) {
                cells.removeLast();
            }
            rows << cells;
        }
        return rows;
    }
};

// From the supplier's lot forward to the batch, and from the batch back to
// the lot, its supplier and its receipt; Ctrl+P prints what is shown.
TEST_F(SarzsKovetesTest, ALotIsTracedBothWaysAndPrinted) {
    // Dates as the program's other windows write them.
    const QString day = kToday.toString("yyyy.MM.dd.");
    // Shows that the body ran; without it a window that never opened would pass unnoticed.
    bool opened = false;
    inModal(
        [&] { tracer.ShowLot(nullptr, "Z-77"); },
        [&](QWidget* w) {
            opened = true;
            EXPECT_EQ(w->windowTitle(), "Sarzs nyomon követése");
            EXPECT_EQ(tracer.txtSarzs->text(), "Z-77");
            EXPECT_EQ(
                shown(),
                (QVector<QStringList>{
                    {"Zab (alapanyag, azonosító: 1): beérkezés"},
                    {"Bizonylat", "Dátum", "Beszállító", "Szállítói bizonylat", "Mennyiség",
                     "Minőségét megőrzi"},
                    {number("BE", 1), day, "Malom Kft.", "SZL-1", "10 kg",
                     kToday.addDays(60).toString("yyyy.MM.dd.")},
                    {},
                    {"Zab: felhasználás gyártási tételekben"},
                    {"Bizonylat", "Dátum", "Késztermék", "Gyártási tétel", "Felhasznált mennyiség"},
                    {number("GY", 1), day, "Keksz", "L1", "3 kg"},
                }));
            // The search box is used again in the open window, this time started by Return instead
            // of the button.
            selectAndType(tracer.txtSarzs, "L1");
            QTest::keyClick(tracer.txtSarzs, Qt::Key_Return);
            const QVector<QStringList> batch = shown();
            // Stops here if the size differs, since the checks below index up to 8. The nine rows
            // are title, headings and batch, a blank row, then title, headings and three
            // materials.
            ASSERT_EQ(batch.size(), 9);
            EXPECT_EQ(batch[0], QStringList{"Keksz (késztermék, azonosító: 1): gyártási tétel"});
            EXPECT_EQ(batch[2],
                      QStringList({number("GY", 1), day, "1000",
                                   kToday.addDays(90).toString("yyyy.MM.dd."), "Nagy Béla"}));
            EXPECT_EQ(batch[4], QStringList{number("GY", 1) + " L1: felhasznált anyagok"});
            EXPECT_EQ(batch[6], QStringList({"Zab (alapanyag)", "Z-77", "3 kg", "Malom Kft.",
                                             number("BE", 1) + " (" + day + ")"}));
            EXPECT_EQ(batch[7], QStringList({"Cukor (alapanyag)", "sarzs nélkül", "2.5 kg"}));
            EXPECT_EQ(batch[8], QStringList({"Doboz (csomagolóanyag)", "sarzs nélkül", "12.5 db"}));
            // Has to exist before the key press, as it takes the place of the print dialog and
            // collects the printout.
            ui::PrintScript printer(dir.file("nyomon.pdf"));
            QTest::keyClick(tracer.fxgKovetes, Qt::Key_P, Qt::ControlModifier);
            ASSERT_EQ(printer.printed().size(), 1u);
            // Built by the application layer for the same lot and day, so the test checks that the
            // window prints that trace without repeating its texts.
            const app::Printout expected =
                app::production::lotTrace(*shell::AppDatabase, "L1", kToday);
            EXPECT_EQ(printer.printed()[0].title, expected.title);
            // Equal counts are required before the loop indexes both lists by t.
            ASSERT_EQ(printer.printed()[0].tables.size(), expected.tables.size());
            for (int t = 0; t < expected.tables.size(); ++t) {
                EXPECT_EQ(printer.printed()[0].tables[t].rows, expected.tables[t].rows);
            }
        });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(messages().isEmpty());
}

// An empty box, a lot no document names and a print with nothing traced
// are said, the focus back in the box; the trace shown before is cleared
// only by a search that finds nothing.
TEST_F(SarzsKovetesTest, NothingToTraceIsSaid) {
    inModal([&] { tracer.Show(nullptr); },
            [&](QWidget*) {
                EXPECT_EQ(tracer.txtSarzs->text(), "");
                // Three actions follow, one for each expected message in the same order: print
                // with no trace, search with an empty box, search for an unknown lot.
                QTest::keyClick(tracer.fxgKovetes, Qt::Key_P, Qt::ControlModifier);
                click(tracer.cmdKeres);
                type(tracer.txtSarzs, "X-1");
                click(tracer.cmdKeres);
                EXPECT_EQ(QApplication::focusWidget(), tracer.txtSarzs.data());
                // An empty grid keeps its heading row and one blank row, hence 2.
                EXPECT_EQ(tracer.fxgKovetes->rows(), 2);
                EXPECT_EQ(tracer.fxgKovetes->textMatrix(1, 0), "");
            });
    // The whole list is compared, so an extra message or a different order fails as well.
    EXPECT_EQ(messages(),
              QStringList({"Nincs mit nyomtatni: előbb keressen rá egy sarzsra!",
                           "Adja meg a keresett sarzsszámot!",
                           "Egyetlen véglegesített bizonylat sem említi a(z) 'X-1' sarzsot."}));
    // The next show starts empty again.
    inModal([&] { tracer.Show(nullptr); },
            [&](QWidget*) { EXPECT_EQ(tracer.txtSarzs->text(), ""); });
}

}  // namespace
