/*
 * Posts production runs against a real database in a temporary folder and checks the stock, the
 * lots, the document numbers and the refusal texts that follow. Goods come in by receipts, and a
 * run then goes from propose through saveDraft to post, with the test altering the proposal
 * between the steps where it needs to. Stock is read from the item tables, while expectInvariant
 * compares it with the ledger's moves. A refusal arrives as ledger::Refused and must leave the
 * stock as it was. The last test runs two Workstation objects against the same database to see
 * which of two competing postings wins.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

#include "app/Ledger.h"
#include "app/LotTrace.h"
#include "app/Production.h"
#include "app/ReceiptReports.h"
#include "data/Database.h"
#include "data/FaultInjection.h"
#include "data/LedgerSchema.h"
#include "tests/app/Workstation.h"
#include "tests/support/TestSupport.h"

using namespace zendor;
using namespace zendor::app;
using ledger::ItemKind;
using zendor::test::Workstation;

namespace {

// Bread: per 1000 boxes 250 kg of flour, 20 kg of sugar and 1000 boxes.
class ProductionTest : public ::testing::Test {
  public:
    // The order of these members counts: the path is made in dir and the database is opened from
    // the path. They are destroyed in reverse, so the database closes before its folder goes.
    test::TempDir dir;
    QString path = test::makeDatabase(dir);
    std::unique_ptr<data::Database> db = data::Database::open(path, data::Access::ReadWrite);
    // Taken once, so that dates built from it within a test agree with one another.
    const QDate today = QDate::currentDate();

    // Stocks start at 0 and goods are brought in by receive, so that the ledger's moves account
    // for the whole stock. The quantities in the bill of materials are per 1000 boxes: a run of
    // 400 takes 400 / 1000 * 250 = 100 kg of flour.
    void SetUp() override {
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET, MIN_KESZLET, AFA_KAT) "
            "VALUES (1, 'Liszt', 1, 0, 10, 5)");
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET, MIN_KESZLET, AFA_KAT) "
            "VALUES (2, 'Cukor', 1, 0, 5, 27)");
        db->execute(
            "INSERT INTO Csomagoló (CS_ID, DESCRIPTION, EGYSEG, KESZLET) VALUES (1, "
            "'Doboz', 8, 0)");
        db->execute(
            "INSERT INTO Késztermék (K_ID, NEV, EGYSEG, KESZLET, AFA_KAT) VALUES (3, "
            "'Kenyér', 8, 0, 18)");
        db->execute("INSERT INTO KésztermékAlapanyag VALUES (1, 3, 1, 250)");
        db->execute("INSERT INTO KésztermékAlapanyag VALUES (2, 3, 2, 20)");
        db->execute("INSERT INTO KésztermékCsomagoló VALUES (1, 3, 1, 1000)");
    }

    // An invalid QVariant, the default, means that the line names no lot or no best-before date.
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
    // Dates of lot lines are passed as ISO text; a negative count gives a day already past.
    QString inDays(int days) const { return today.addDays(days).toString(Qt::ISODate); }

    // Takes the same two steps as a user would, a draft and then its posting, and lets a refusal
    // through to the caller. The receipt is dated 20 days back, so a lot that expired yesterday
    // was still in date when it came.
    ledger::Posted receive(QList<ledger::Line> lines, QVariant supplier = 0) {
        ledger::Document d;
        d.type = ledger::DocType::Receipt;
        d.date = today.addDays(-20);
        d.partnerId = supplier;
        // The supplier's document numbers run SZL-1, SZL-2 and so on within a test. The counter
        // also moves on when the receipt is then refused.
        d.partnerNumber = "SZL-" + QString::number(++m_receipts);
        d.receivedBy = "Kiss Anna";
        d.lines = std::move(lines);
        return ledger::postDraft(*db, ledger::createDraft(*db, d), "teszt");
    }

    // The table and key names are spliced into the SQL and only the id is bound, so they must be
    // literals from the helpers below. A missing row reads as 0.
    double stock(const QString& table, const QString& key, int id) {
        return db->rows("SELECT KESZLET FROM " + table + " WHERE " + key + " = ?", {id})
            .value(0)
            .value(0)
            .toDouble();
    }
    double flour() { return stock("Alapanyag", "A_ID", 1); }
    double sugar() { return stock("Alapanyag", "A_ID", 2); }
    double boxes() { return stock("Csomagoló", "CS_ID", 1); }
    double bread() { return stock("Késztermék", "K_ID", 3); }
    int count(const QString& sql) { return db->rows(sql).value(0).value(0).toInt(); }

    // The ledger's invariant, and no lot below zero.
    void expectInvariant() {
        // stockDifferences sets the items' stored stock against the ledger. The query then adds up
        // the moves per item and lot and counts the sums below zero; lines without a lot are left
        // out. The -1e-9 lets through the rounding left by adding doubles.
        EXPECT_TRUE(ledger::stockDifferences(*db).isEmpty());
        EXPECT_EQ(count("SELECT count(*) FROM (SELECT t.TETEL_TIPUS, t.TETEL_ID, t.SARZS FROM "
                        "Készletmozgás m JOIN BizonylatTétel t ON t.BT_ID = m.BT_ID WHERE "
                        "t.SARZS IS NOT NULL GROUP BY t.TETEL_TIPUS, t.TETEL_ID, t.SARZS HAVING "
                        "sum(m.MENNYISEG) < -1e-9) x"),
                  0);
    }

    // Runs the whole path for product 3 as of today. Without a lot the proposed mark is kept. A
    // mark already used for the product is refused, so a test that produces again on the same day
    // has to pass a mark of its own.
    ledger::Posted produce(int boxCount, const QString& lot = {}) {
        production::Production p = production::propose(*db, 3, boxCount, today);
        if (!lot.isEmpty()) {
            p.lot = lot;
        }
        return production::post(*db, production::saveDraft(*db, p), "teszt");
    }

  private:
    int m_receipts = 0;
};

TEST_F(ProductionTest, PostingAProductionFromTheBomBooksTheBoxesAndTheActualConsumption) {
    receive({line(ItemKind::RawMaterial, 1, 200), line(ItemKind::RawMaterial, 2, 50),
             line(ItemKind::Packaging, 1, 1000)});
    // Scaled from the bill per 1000 boxes: 250 * 0.4 = 100 kg of flour, 20 * 0.4 = 8 kg of sugar
    // and 400 boxes.
    const QList<production::PlannedLine> planned = production::plannedLines(*db, 3, 400);
    ASSERT_EQ(planned.size(), 3);
    EXPECT_EQ(planned[0].name, "Liszt");
    EXPECT_EQ(planned[0].planned, 100);
    EXPECT_EQ(planned[0].unit, "Kg");
    EXPECT_EQ(planned[0].stock, 200);
    EXPECT_EQ(planned[1].planned, 8);
    EXPECT_EQ(planned[2].kind, ItemKind::Packaging);
    EXPECT_EQ(planned[2].planned, 400);
    EXPECT_EQ(planned[2].unit, "Db");

    production::Production p = production::propose(*db, 3, 400, today);
    EXPECT_EQ(p.lot, "L" + today.toString("yyMMdd") + "-3");
    ASSERT_EQ(p.consumption.size(), 3);
    // Posting must book this figure and not the planned 100: the flour ends at 200 - 104 = 96.
    p.consumption[0].quantity = 104;  // the real consumption
    p.responsible = "Nagy Béla";
    const qint32 draft = production::saveDraft(*db, p);
    // A later change of the bill of materials leaves the edited draft as it is.
    db->execute("UPDATE KésztermékAlapanyag SET MENNYISEG = 300 WHERE KA_ID = 1");
    const std::optional<production::Production> stored = production::loadDraft(*db, draft);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->consumption[0].quantity, 104);
    EXPECT_EQ(stored->boxes, 400);
    EXPECT_EQ(stored->lot, p.lot);
    EXPECT_EQ(stored->responsible, "Nagy Béla");

    // Flour goes from 200 to 96, sugar from 50 to 42 and boxes from 1000 to 600. The four moves
    // are the three materials going out and the bread coming in.
    const ledger::Posted posted = production::post(*db, draft, "teszt");
    EXPECT_EQ(posted.number, QString("GY-%1/00001").arg(today.year()));
    EXPECT_EQ(bread(), 400);
    EXPECT_EQ(flour(), 96);
    EXPECT_EQ(sugar(), 42);
    EXPECT_EQ(boxes(), 600);
    EXPECT_EQ(count(QString("SELECT count(*) FROM Készletmozgás WHERE BIZ_ID = %1").arg(posted.id)),
              4);
    // The batch is a lot of the product.
    EXPECT_EQ(production::lotsOf(*db, ItemKind::FinishedProduct, 3).value(0).mark, p.lot);
    EXPECT_EQ(production::lotsOf(*db, ItemKind::FinishedProduct, 3).value(0).balance, 400);
    expectInvariant();
}

TEST_F(ProductionTest, ARefusedProductionNamesEveryItemShortAndWritesNothing) {
    // Flour is enough, 200 against the 100 needed, sugar is missing altogether and only 100 of 400
    // boxes are there. The refusal must list both shortages at once and leave the flour out.
    receive({line(ItemKind::RawMaterial, 1, 200), line(ItemKind::Packaging, 1, 100)});
    const qint32 draft = production::saveDraft(*db, production::propose(*db, 3, 400, today));
    try {
        production::post(*db, draft, "teszt");
        FAIL() << "posted";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(),
                  "Nincs elég készlet: a 'Cukor' készlete 0 kg, a bizonylathoz 8 kg kellene.\r"
                  "a 'Doboz' készlete 100 db, a bizonylathoz 400 db kellene. A bizonylat nem "
                  "véglegesíthető.");
    }
    EXPECT_EQ(count("SELECT count(*) FROM Bizonylat WHERE TIPUS = 'GY'"), 0);
    // The counter must not have moved either, or the refused run would leave a gap in the document
    // numbers.
    EXPECT_EQ(count("SELECT count(*) FROM BizonylatSorszám WHERE TIPUS = 'GY' AND UTOLSO > 0"), 0);
    EXPECT_EQ(flour(), 200);
    EXPECT_EQ(bread(), 0);
    // The draft survives the refusal, so the user can correct it and post again.
    EXPECT_TRUE(production::loadDraft(*db, draft));
    expectInvariant();
}

TEST_F(ProductionTest, TheBoxesTheDateAndTheBatchMarkAreChecked) {
    receive({line(ItemKind::RawMaterial, 1, 500), line(ItemKind::RawMaterial, 2, 50),
             line(ItemKind::Packaging, 1, 2000)});
    // Uses up the mark L1 for the third case and sets the bread to 100, the figure each refusal
    // below must leave unchanged.
    produce(100, "L1");
    struct Case {
        const char* what;
        std::function<void(production::Production&)> change;
        QString refusal;
    } cases[] = {
        {"a future date", [&](production::Production& p) { p.date = today.addDays(1); },
         "A gyártás dátuma nem lehet későbbi a mai napnál."},
        {"no mark", [](production::Production& p) { p.lot.clear(); },
         "Adja meg a gyártási tétel sarzsszámát."},
        {"a mark used", [](production::Production& p) { p.lot = "L1"; },
         "A megadott sarzsszám ('L1') már szerepel a 'Kenyér' egy korábbi gyártásánál; "
         "adjon meg másikat."},
    };
    for (const Case& c : cases) {
        production::Production p = production::propose(*db, 3, 100, today);
        c.change(p);
        // Stands outside the try on purpose: a wrong date or mark may still be saved as a draft,
        // and only posting checks it.
        const qint32 draft = production::saveDraft(*db, p);
        try {
            production::post(*db, draft, "teszt");
            ADD_FAILURE() << c.what << ": posted";
        } catch (const ledger::Refused& e) {
            EXPECT_EQ(e.message(), c.refusal) << c.what;
        }
        EXPECT_EQ(bread(), 100) << c.what;
    }
    {
        production::Production p = production::propose(*db, 3, 100, today);
        // Index 1 is the sugar, in the order of the bill of materials.
        p.consumption[1].quantity = -1;
        try {
            production::post(*db, production::saveDraft(*db, p), "teszt");
            ADD_FAILURE() << "a negative consumption posted";
        } catch (const ledger::Refused& e) {
            EXPECT_EQ(e.message(),
                      "A 'Cukor' felhasznált mennyisége nem lehet negatív. A gyártás "
                      "nem véglegesíthető.");
        }
        // No sugar used this time: its line moves nothing.
        p.consumption[1].quantity = 0;
        // A posted batch needs a mark that no earlier run of the product has used, and L1 is
        // taken.
        p.lot = "L2";
        // A consumption of 0 is allowed and writes no move. The sugar stays at 48, which is 50
        // less the 2 kg of the first 100 boxes, while the bread grows to 200.
        const ledger::Posted posted = production::post(*db, production::saveDraft(*db, p), "teszt");
        EXPECT_EQ(count(QString("SELECT count(*) FROM Készletmozgás WHERE BIZ_ID = %1 AND "
                                "TETEL_TIPUS = 'A' AND TETEL_ID = 2")
                            .arg(posted.id)),
                  0);
        EXPECT_EQ(bread(), 200);
        EXPECT_EQ(sugar(), 48);
    }
    // Proposing 0 boxes goes through; the refusal comes from saveDraft, so such a run never
    // becomes a draft.
    production::Production none = production::propose(*db, 3, 0, today);
    try {
        production::saveDraft(*db, none);
        ADD_FAILURE() << "0 boxes saved";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(), "A gyártott dobozok száma 0-nál nagyobb egész szám legyen.");
    }
    expectInvariant();
}

TEST_F(ProductionTest, LotsAreProposedFirstExpiryFirstOutAndAnExpiredLotIsRefused) {
    // Four flour lots of 50 kg each: LB and LC share a date, LA is good for longer and LX expired
    // yesterday. The flour's stock is 200 kg, but only 150 of it may be used.
    receive({line(ItemKind::RawMaterial, 1, 50, "LA", inDays(30)),
             line(ItemKind::RawMaterial, 1, 50, "LB", inDays(10)),
             line(ItemKind::RawMaterial, 1, 50, "LC", inDays(10)),
             line(ItemKind::RawMaterial, 1, 50, "LX", inDays(-1)),
             line(ItemKind::RawMaterial, 2, 50), line(ItemKind::Packaging, 1, 1000)});
    // 120 kg is filled from the earliest date on: 50 from LB, 50 from LC and the last 20 from LA.
    const QList<ledger::Line> proposed =
        production::proposeFromLots(*db, ItemKind::RawMaterial, 1, 120, today);
    ASSERT_EQ(proposed.size(), 3);
    // Equal dates in the order the lots came; the expired lot left out.
    EXPECT_EQ(proposed[0].lot.toString(), "LB");
    EXPECT_EQ(proposed[0].quantity, 50);
    EXPECT_EQ(proposed[1].lot.toString(), "LC");
    EXPECT_EQ(proposed[2].lot.toString(), "LA");
    EXPECT_EQ(proposed[2].quantity, 20);
    EXPECT_EQ(proposed[2].bestBefore.toString(), inDays(30));
    try {
        // 160 kg would fit into the stock of 200 but not into the 150 kg of unexpired lots. The
        // call refuses rather than returning a partial list.
        production::proposeFromLots(*db, ItemKind::RawMaterial, 1, 160, today);
        ADD_FAILURE() << "proposed beyond the lots in date";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(),
                  "Nincs elég fel nem használt, le nem járt sarzs: a 'Liszt' "
                  "sarzsaiban 150 Kg van, a gyártáshoz 160 Kg kellene.");
    }

    // The second case splits 60 kg of LA into lines of 40 and 20. Neither exceeds the 50 kg of the
    // lot, so the check has to add up the lines of one lot first.
    struct Case {
        const char* what;
        QList<ledger::Line> flourLines;
        QString refusal;
    } cases[] = {
        {"an expired lot",
         {line(ItemKind::RawMaterial, 1, 10, "LX", inDays(-1))},
         "A 'Liszt' 'LX' sarzsa lejárt (minőségét megőrzi: " + app::receiptDateText(inDays(-1)) +
             "), nem használható fel. A gyártás nem véglegesíthető."},
        {"a lot below zero",
         {line(ItemKind::RawMaterial, 1, 40, "LA"), line(ItemKind::RawMaterial, 1, 20, "LA")},
         "Nincs elég a sarzsban: A 'Liszt' 'LA' sarzsában 50 Kg van, a gyártáshoz 60 Kg "
         "kellene. A gyártás nem véglegesíthető."},
    };
    for (const Case& c : cases) {
        production::Production p = production::propose(*db, 3, 100, today);
        // The flour is not marked as lot-tracked here, so propose gives it a single line without a
        // lot. The first test line replaces it and any others are appended.
        p.consumption[0] = c.flourLines[0];
        p.consumption << c.flourLines.mid(1);
        try {
            production::post(*db, production::saveDraft(*db, p), "teszt");
            ADD_FAILURE() << c.what << ": posted";
        } catch (const ledger::Refused& e) {
            EXPECT_EQ(e.message(), c.refusal) << c.what;
        }
        EXPECT_EQ(flour(), 200) << c.what;
    }

    production::Production p = production::propose(*db, 3, 400, today);
    // Drops the flour line without a lot before the lines from the lots are added; keeping both
    // would consume the flour twice.
    p.consumption.removeFirst();
    p.consumption << production::proposeFromLots(*db, ItemKind::RawMaterial, 1, 100, today);
    production::post(*db, production::saveDraft(*db, p), "teszt");
    EXPECT_EQ(flour(), 100);
    // 100 kg empties LB and LC, and a lot with nothing left is no longer listed. The expired LX
    // still is, and comes first by its date.
    const QList<production::Lot> left = production::lotsOf(*db, ItemKind::RawMaterial, 1);
    ASSERT_EQ(left.size(), 2);  // LB and LC used up
    EXPECT_EQ(left[0].mark, "LX");
    EXPECT_EQ(left[1].mark, "LA");
    expectInvariant();
}

TEST_F(ProductionTest, AReversalPutsTheMaterialsBackUnlessTheBoxesWereUsed) {
    receive({line(ItemKind::RawMaterial, 1, 500, "LA", inDays(30)),
             line(ItemKind::RawMaterial, 2, 50), line(ItemKind::Packaging, 1, 2000)});
    production::Production first = production::propose(*db, 3, 400, today);
    // The first run takes its 100 kg from LA, while the second one, made by produce, keeps the
    // flour line without a lot.
    first.consumption[0].lot = "LA";
    const ledger::Posted used = production::post(*db, production::saveDraft(*db, first), "teszt");
    const ledger::Posted kept = produce(200, "L2");
    // One box of the first batch leaves.
    ledger::Document out;
    // A correction of -1 with the batch's mark takes a single box out of that lot, which is enough
    // to block the reversal of the whole run.
    out.type = ledger::DocType::Correction;
    out.date = today;
    out.lines << line(ItemKind::FinishedProduct, 3, -1, first.lot);
    ledger::postDocument(*db, out, "teszt");

    try {
        production::reverse(*db, used.id, "teszt");
        ADD_FAILURE() << "reversed";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(), "A " + used.number + " gyártás nem sztornózható: a '" + first.lot +
                                   "' sarzs 400 dobozából már csak 399 van készleten, a többit "
                                   "felhasználták.");
    }
    // 400 + 200 boxes less the one corrected away; the refused reversal has moved nothing.
    EXPECT_EQ(bread(), 599);

    const ledger::Posted reversal = production::reverse(*db, kept.id, "teszt");
    // A reversal is a document of its own in the same series. The two runs took 1 and 2, and the
    // refused reversal used no number, so this one is 3.
    EXPECT_EQ(reversal.number, QString("GY-%1/00003").arg(today.year()));
    EXPECT_EQ(bread(), 399);
    // Only the second run's materials come back: 500 - 100 = 400 kg of flour, 50 - 8 = 42 kg of
    // sugar and 2000 - 400 = 1600 boxes.
    EXPECT_EQ(flour(), 400);
    EXPECT_EQ(sugar(), 42);
    EXPECT_EQ(boxes(), 1600);
    // The lot holds 500 - 100 = 400 as well. The reversed run never touched it, since its flour
    // was booked without a lot.
    EXPECT_EQ(production::lotsOf(*db, ItemKind::RawMaterial, 1).value(0).balance, 400);
    expectInvariant();
}

// A supplier's lot forward to the batch, and the batch back to the lots,
// their supplier and receipt; a reversed production no longer counts.
TEST_F(ProductionTest, ATraceRunsFromTheSuppliersLotToTheBatchAndBack) {
    db->execute("INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (1, 'Malom Kft.')");
    const ledger::Posted in =
        receive({line(ItemKind::RawMaterial, 1, 500, "M-77", inDays(30)),
                 line(ItemKind::RawMaterial, 2, 50), line(ItemKind::Packaging, 1, 2000)},
                1);
    production::Production p = production::propose(*db, 3, 400, today);
    // Flour is not lot-tracked in this test, so the lot that the trace follows is entered by hand,
    // as a user would do it.
    p.consumption[0].lot = "M-77";
    p.consumption[0].bestBefore = inDays(30);
    p.responsible = "Nagy Béla";
    const ledger::Posted made = production::post(*db, production::saveDraft(*db, p), "teszt");
    // A run that is made and then reversed; tracing its mark at the end must find nothing at all.
    const ledger::Posted reversed = produce(100, "L-X");
    production::reverse(*db, reversed.id, "teszt");
    // Dates as the program's other printouts write them.
    const QString day = today.toString("yyyy.MM.dd.");
    const QString received = today.addDays(-20).toString("yyyy.MM.dd.");

    // One function serves both directions. The mark of a received lot gives a table of its receipt
    // and one of the runs that used it; a batch mark gives the run and then the materials it
    // consumed.
    const Printout forward = production::lotTrace(*db, "M-77", today);
    ASSERT_EQ(forward.tables.size(), 2);
    EXPECT_EQ(forward.tables[0].caption, "Liszt (alapanyag, azonosító: 1): beérkezés");
    EXPECT_EQ(forward.tables[0].rows,
              (QVector<QStringList>{{in.number, received, "Malom Kft.", "SZL-1", "500 kg",
                                     today.addDays(30).toString("yyyy.MM.dd.")}}));
    EXPECT_EQ(forward.tables[1].rows,
              (QVector<QStringList>{{made.number, day, "Kenyér", p.lot, "100 kg"}}));

    const Printout back = production::lotTrace(*db, p.lot, today);
    ASSERT_EQ(back.tables.size(), 2);
    EXPECT_EQ(back.tables[0].rows,
              (QVector<QStringList>{{made.number, day, "400", "", "Nagy Béla"}}));
    EXPECT_EQ(back.tables[1].caption, made.number + " " + p.lot + ": felhasznált anyagok");
    // The supplier and the receipt are found through the lot. Sugar and boxes were used without
    // one, so those columns stay empty and the lot column says so.
    EXPECT_EQ(back.tables[1].rows,
              (QVector<QStringList>{{"Liszt (alapanyag)", "M-77", "100 kg", "Malom Kft.",
                                     in.number + " (" + received + ")"},
                                    {"Cukor (alapanyag)", "sarzs nélkül", "8 kg", "", ""},
                                    {"Doboz (csomagolóanyag)", "sarzs nélkül", "400 db", "", ""}}));
    EXPECT_TRUE(production::lotTrace(*db, "L-X", today).tables.isEmpty());
    // traceLines turns the tables into plain lines; two lines come before the caption of the first
    // table.
    EXPECT_EQ(production::traceLines(back).value(2), back.tables[0].caption);
}

// With the lots' columns: a lot-tracked item's receipt names its lots, a
// production takes it from its lots first-expiry-first-out, and the batch's
// best-before comes from the product's shelf life.
TEST_F(ProductionTest, ALotTrackedItemIsReceivedAndConsumedByLots) {
    // A new database holds the lots' columns.
    ASSERT_TRUE(data::holdsLotColumns(*db));
    // Makes the flour lot-tracked. From here on a receipt must name its lot and date, and propose
    // divides the flour among the lots by itself.
    db->execute("UPDATE Alapanyag SET SARZSOS = 1 WHERE A_ID = 1");
    // The shelf life is in days: a batch made today is best before today plus 5, both in the
    // proposal and in the posted lot.
    db->execute("UPDATE Késztermék SET ELTARTHATOSAG = 5 WHERE K_ID = 3");
    try {
        // The faulty line is put second to check that the message counts lines from 1. It has a
        // lot mark but no date, and both are required.
        receive({line(ItemKind::RawMaterial, 2, 50), line(ItemKind::RawMaterial, 1, 80, "LA")});
        ADD_FAILURE() << "received without a best-before";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(),
                  "A(z) 2. tétel (a 'Liszt') sarzskövetett: adja meg a beszállító "
                  "sarzsszámát és a minőségmegőrzési időt. A bizonylat nem "
                  "véglegesíthető.");
    }
    // One bad line refuses the whole receipt.
    EXPECT_EQ(flour(), 0);
    receive({line(ItemKind::RawMaterial, 1, 80, "LA", inDays(20)),
             line(ItemKind::RawMaterial, 1, 60, "LB", inDays(9)),
             line(ItemKind::RawMaterial, 2, 50), line(ItemKind::Packaging, 1, 1000)});

    production::Production p = production::propose(*db, 3, 400, today);
    EXPECT_EQ(p.bestBefore, today.addDays(5));
    // Four lines instead of three, as the 100 kg of flour is split: LB expires first and gives all
    // its 60, LA gives the remaining 40.
    ASSERT_EQ(p.consumption.size(), 4);
    EXPECT_EQ(p.consumption[0].lot.toString(), "LB");
    EXPECT_EQ(p.consumption[0].quantity, 60);
    EXPECT_EQ(p.consumption[1].lot.toString(), "LA");
    EXPECT_EQ(p.consumption[1].quantity, 40);
    EXPECT_TRUE(p.consumption[2].lot.isNull());  // sugar keeps no lots

    production::Production withoutLot = p;
    // With one of the two flour lines stripped of its lot, the run is refused even though the
    // stock would cover it.
    withoutLot.consumption[1].lot = QVariant();
    try {
        production::post(*db, production::saveDraft(*db, withoutLot), "teszt");
        ADD_FAILURE() << "posted without a lot";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(),
                  "A 'Liszt' sarzskövetett: felhasznált mennyiségét sarzsokból kell "
                  "venni. A gyártás nem véglegesíthető.");
    }
    // The untouched proposal still posts with the same batch mark, because the refused posting did
    // not use it up.
    production::post(*db, production::saveDraft(*db, p), "teszt");
    EXPECT_EQ(flour(), 40);
    const QList<production::Lot> lots = production::lotsOf(*db, ItemKind::RawMaterial, 1);
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0].mark, "LA");
    // Of 80 + 60 = 140 kg received 100 is used, and the 40 left are all in LA.
    EXPECT_EQ(lots[0].balance, 40);  // the lots' sum is the item's stock
    EXPECT_EQ(production::lotsOf(*db, ItemKind::FinishedProduct, 3).value(0).bestBefore,
              today.addDays(5));
    expectInvariant();
}

// Raw materials and packaging with the same keys and the same lot marks:
// each item's lots are proposed, checked and taken as its own.
TEST_F(ProductionTest, TheLotsOfSeveralItemsWithTheSameMarksAreKeptApart) {
    db->execute("UPDATE Alapanyag SET SARZSOS = 1");
    db->execute("UPDATE Csomagoló SET SARZSOS = 1");
    // L1 stands for three different lots: 60 kg of flour, 5 kg of sugar and 1000 boxes. Adding up
    // by the mark alone, or by the mark and the item's key without its kind, would mix them.
    receive({line(ItemKind::RawMaterial, 1, 60, "L1", inDays(20)),
             line(ItemKind::RawMaterial, 1, 80, "L2", inDays(10)),
             line(ItemKind::RawMaterial, 2, 5, "L1", inDays(30)),
             line(ItemKind::RawMaterial, 2, 10, "L3", inDays(40)),
             line(ItemKind::Packaging, 1, 1000, "L1", inDays(50))});

    production::Production tooMuch = production::propose(*db, 3, 400, today);
    // Flour asks for 70 of the 60 in its L1 and sugar for 6 of 5, while the boxes stay within
    // their lot. The flour's whole stock of 140 would be enough, so the refusal comes from the lot
    // and not from the stock.
    tooMuch.consumption = {line(ItemKind::RawMaterial, 1, 70, "L1"),
                           line(ItemKind::RawMaterial, 2, 6, "L1"),
                           line(ItemKind::Packaging, 1, 400, "L1")};
    try {
        production::post(*db, production::saveDraft(*db, tooMuch), "teszt");
        ADD_FAILURE() << "posted beyond two lots";
    } catch (const ledger::Refused& e) {
        EXPECT_EQ(e.message(),
                  "Nincs elég a sarzsban: A 'Liszt' 'L1' sarzsában 60 Kg van, a gyártáshoz 70 "
                  "Kg kellene.\rA 'Cukor' 'L1' sarzsában 5 Kg van, a gyártáshoz 6 Kg kellene. "
                  "A gyártás nem véglegesíthető.");
    }
    EXPECT_EQ(flour(), 140);
    EXPECT_EQ(boxes(), 1000);

    const production::Production p = production::propose(*db, 3, 400, today);
    QStringList proposed;
    // Writes each line as kind/item, lot and quantity, so the whole proposal can be compared in
    // one go, its order included.
    for (const ledger::Line& l : p.consumption) {
        proposed << QString("%1/%2 %3 %4")
                        .arg(ledger::kindCode(l.kind))
                        .arg(l.itemId)
                        .arg(l.lot.toString())
                        .arg(l.quantity);
    }
    // Flour needs 100: 80 from L2, which expires first, and 20 from L1. Sugar needs 8: 5 from L1
    // and 3 from L3. The boxes all come from their own L1.
    EXPECT_EQ(proposed,
              QStringList({"A/1 L2 80", "A/1 L1 20", "A/2 L1 5", "A/2 L3 3", "C/1 L1 400"}));
    production::post(*db, production::saveDraft(*db, p), "teszt");
    const auto balances = [&](ItemKind kind, qint32 id) {
        QStringList left;
        for (const production::Lot& lot : production::lotsOf(*db, kind, id)) {
            left << lot.mark + " " + QString::number(lot.balance);
        }
        return left;
    };
    // The flour's L2 and the sugar's L1 are used up and drop off the list, leaving 60 - 20 = 40
    // and 10 - 3 = 7.
    EXPECT_EQ(balances(ItemKind::RawMaterial, 1), QStringList{"L1 40"});
    EXPECT_EQ(balances(ItemKind::RawMaterial, 2), QStringList{"L3 7"});
    EXPECT_EQ(balances(ItemKind::Packaging, 1), QStringList{"L1 600"});
    EXPECT_EQ(boxes(), 600);
    expectInvariant();
}

// Two workstations whose drafts (of two products) both propose the last of
// the first lot to expire: exactly one posts, the other is refused; no lot goes below zero
// although the item holds enough in another lot.
// A table of runs, reversals and a refusal on lot-tracked flour: after each
// step the ledger's invariant holds, no lot is below zero, and the flour's
// lots add up to its stock.
TEST_F(ProductionTest, ATableOfRunsKeepsTheLedgerAndTheLotsWhole) {
    db->execute("UPDATE Alapanyag SET SARZSOS = 1 WHERE A_ID = 1");
    receive({line(ItemKind::RawMaterial, 1, 300, "LA", inDays(30)),
             line(ItemKind::RawMaterial, 1, 200, "LB", inDays(10)),
             line(ItemKind::RawMaterial, 2, 100), line(ItemKind::Packaging, 1, 5000)});
    // Filled in by the first step and used by the third, which the lambdas manage by capturing it
    // by reference. The steps depend on one another and cannot be reordered.
    ledger::Posted first;
    // The flour starts at 500 kg. The runs take it to 250 and 150, the reversal gives back 250 for
    // 400, and the last run leaves 150. 2000 boxes would need 500 kg of flour, while sugar and
    // packaging would suffice, so only the flour can cause that refusal. Each later run has its
    // own mark because the first one holds the proposed mark of the day.
    const struct {
        const char* what;
        std::function<void()> step;
        bool refused;
        double flour;
        double bread;
    } steps[] = {
        {"1000 boxes", [&] { first = produce(1000); }, false, 250, 1000},
        {"400 boxes", [&] { produce(400, "L-2"); }, false, 150, 1400},
        {"the first reversed", [&] { production::reverse(*db, first.id, "teszt"); }, false, 400,
         400},
        {"2000 boxes, more flour than the lots hold", [&] { produce(2000, "L-3"); }, true, 400,
         400},
        {"1000 boxes again", [&] { produce(1000, "L-4"); }, false, 150, 1400},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.refused) {
            // Spans the whole of produce, so it does not matter whether the proposal or the
            // posting refuses.
            EXPECT_THROW(s.step(), ledger::Refused);
        } else {
            s.step();
        }
        expectInvariant();
        double lots = 0;
        // All flour came in with a lot and is consumed from lots, so the balances must add up to
        // the item's stock. After the first run LB is empty and LA holds 250; the reversal puts
        // both parts back where they came from.
        for (const production::Lot& l : production::lotsOf(*db, ItemKind::RawMaterial, 1)) {
            EXPECT_GE(l.balance, 0) << l.mark.toStdString();
            lots += l.balance;
        }
        EXPECT_DOUBLE_EQ(lots, flour());
        EXPECT_DOUBLE_EQ(flour(), s.flour);
        EXPECT_DOUBLE_EQ(bread(), s.bread);
    }
}

// A fault midway through posting a run: no number, no move, no stock
// changed, the draft kept; posted afterwards, it takes the first number.
TEST_F(ProductionTest, AFaultMidwayThroughARunLeavesNothing) {
    receive({line(ItemKind::RawMaterial, 1, 500), line(ItemKind::RawMaterial, 2, 50),
             line(ItemKind::Packaging, 1, 2000)});
    const qint32 draft = production::saveDraft(*db, production::propose(*db, 3, 1000, today));
    // Counted after the draft is saved, so that only the posting itself can change these figures.
    const int moves = count("SELECT count(*) FROM Készletmozgás");
    const int counters = count("SELECT count(*) FROM BizonylatSorszám");
    {
        // Posting breaks off at its stock moves, when part of the work is already done; the
        // surrounding transaction has to take all of it back. The block ends the fault's life, so
        // that the second posting can run the same statement undisturbed.
        data::FailAfterNext fault(*db, "INSERT INTO Készletmozgás");
        EXPECT_THROW(production::post(*db, draft, "teszt"), data::DbError);
    }
    EXPECT_EQ(count("SELECT count(*) FROM Bizonylat WHERE TIPUS = 'GY'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Készletmozgás"), moves);
    // Counts the rows of the counter table: the first production of a year needs a counter, and a
    // failed one must not leave it behind.
    EXPECT_EQ(count("SELECT count(*) FROM BizonylatSorszám"), counters);
    EXPECT_DOUBLE_EQ(flour(), 500);
    EXPECT_DOUBLE_EQ(boxes(), 2000);
    EXPECT_DOUBLE_EQ(bread(), 0);
    ASSERT_TRUE(production::loadDraft(*db, draft));
    // The number 1 proves that the failed attempt used none, and the same draft posts without
    // being saved again.
    EXPECT_EQ(production::post(*db, draft, "teszt").number,
              ledger::numberText(ledger::DocType::Production, today.year(), 1));
    EXPECT_DOUBLE_EQ(flour(), 250);
    EXPECT_DOUBLE_EQ(bread(), 1000);
    expectInvariant();
}

TEST_F(ProductionTest, TwoWorkstationsProducingFromTheLastOfALotOnlyOneSucceeds) {
    db->execute("UPDATE Alapanyag SET SARZSOS = 1 WHERE A_ID = 1");
    // A second product of flour alone: the two postings share no product.
    db->execute(
        "INSERT INTO Késztermék (K_ID, NEV, EGYSEG, KESZLET, AFA_KAT) VALUES (4, "
        "'Kifli', 8, 0, 18)");
    // 200 boxes of either product need 250 * 0.2 = 50 kg of flour, exactly what LA holds in each
    // round.
    db->execute("INSERT INTO KésztermékAlapanyag VALUES (3, 4, 1, 250)");
    // Only the bread needs sugar and boxes, and there is plenty of both, so the flour's lot is the
    // one thing the two runs compete for.
    receive({line(ItemKind::RawMaterial, 2, 500), line(ItemKind::Packaging, 1, 5000)});
    // The loser finds 0 kg in LA. Its draft named the lot while it was still full, and posting
    // does not move the line over to another lot by itself.
    const QString refusal =
        "REFUSED Nincs elég a sarzsban: A 'Liszt' 'LA' sarzsában 0 Kg van, a "
        "gyártáshoz 50 Kg kellene. A gyártás nem véglegesíthető.";
    int round = 0;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the first holds its posting" : "both at once");
        const QString first = "LA";
        ++round;
        // LA is emptied in the first round and filled again in the second. Its date is 5 and then
        // 10 days ahead, against 60 for the LB lots, so both drafts propose LA each time although
        // an LB lot could cover the need.
        receive({line(ItemKind::RawMaterial, 1, 50, first, inDays(5 * round)),
                 line(ItemKind::RawMaterial, 1, 100, "LB" + QString::number(round), inDays(60))});
        const double before = flour();
        // In the first round the extra argument makes this workstation stop within its posting and
        // report it; in the second round both post without a pause.
        Workstation one(path, held ? QStringList{"GY", "K", "3", "200", "1", "500"}
                                   : QStringList{"GY", "K", "3", "200", "1"});
        Workstation two(path, {"GY", "K", "4", "200", "1"});
        one.go();
        if (held) {
            // Waits until the first is inside its posting before the second is let go, which makes
            // the order of the two certain.
            EXPECT_EQ(one.line(), "held");
        }
        two.go();
        int oneExit = -1;
        int twoExit = -1;
        const QStringList oneLines = one.finish(&oneExit);
        const QStringList twoLines = two.finish(&twoExit);
        // Compared as sets, since either one may win when both run at once: one has to exit with 0
        // and the other with 3, the exit of a refusal. Two successes would give {0} and fail.
        EXPECT_EQ(QSet<int>({oneExit, twoExit}), QSet<int>({0, 3}))
            << oneLines.join('\n').toStdString() << "\n"
            << twoLines.join('\n').toStdString();
        // Only the held round has a known winner, the one that was already posting.
        if (held) {
            EXPECT_EQ(oneExit, 0);
        }
        // The loser's output is the refusal and nothing else.
        EXPECT_EQ(oneExit == 0 ? twoLines : oneLines, QStringList{refusal});
        // Exactly one posting of 50 kg went through, whichever it was.
        EXPECT_EQ(flour(), before - 50);
        expectInvariant();
        // The refused draft stays for its window; it is not posted again here.
        db->execute("DELETE FROM TervezetTétel");
        // Clears the drafts after their lines, so the next round starts with none left from this
        // one.
        db->execute("DELETE FROM Tervezet");
    }
}

}  // namespace
