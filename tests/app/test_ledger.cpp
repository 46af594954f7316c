/*
 * Tests the stock ledger on a fresh database: drafts, postings, numbering, reversals, counts,
 * corrections and changes made from outside. A test builds a document, posts it through the ledger
 * functions and compares the stock in the item tables with the documents and moves written.
 * expectInvariant then checks the ledger as a whole. Refusals by the ledger's rules arrive as
 * ledger::Refused with a text for the user, engine failures as data::DbError. Simultaneous work is
 * tried with a second connection in this process and with Workstation child processes, which post
 * only after go().
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <functional>

#include "app/Ledger.h"
#include "data/Database.h"
#include "data/FaultInjection.h"
#include "data/LedgerSchema.h"
#include "tests/app/Workstation.h"
#include "tests/support/TestSupport.h"

using namespace zendor;
using namespace zendor::app;
using zendor::test::Workstation;

namespace {

// Each call opens a connection of its own, so a second one on the same path can play another
// workstation.
std::unique_ptr<data::Database> openStore(const QString& database) {
    return data::Database::open(database, data::Access::ReadWrite);
}

// A database with two raw materials, a packaging material and a product,
// every stock 0: a ledger that starts empty.
class LedgerTest : public ::testing::Test {
  public:
    // The order of these members matters: path is made in dir and db is opened on path.
    // Destruction runs backwards, so the database is released before its directory.
    test::TempDir dir;
    QString path = test::makeDatabase(dir);
    std::unique_ptr<data::Database> db = openStore(path);

    // The stocks start at 0 because the ledger compares each stock with its moves; a starting
    // stock without an opening balance would be reported as a difference.
    void SetUp() override {
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) VALUES (1, 'Liszt', NULL, 1, 0, 10, NULL, 5, NULL)");
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) VALUES (2, 'Cukor', NULL, 1, 0, 5, NULL, 27, NULL)");
        db->execute(
            "INSERT INTO Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) VALUES (1, 'Doboz', NULL, 8, 1, 8, 0, 0)");
        db->execute(
            "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) VALUES (1, 'Kenyér', NULL, 8, 0, NULL, 18, NULL, 0, 0, 0, 0, "
            "0)");
    }

    // An empty price means that the line carries none, as the corrections and counts below use it.
    static ledger::Line line(ledger::ItemKind kind, qint32 id, double quantity,
                             QVariant price = {}) {
        ledger::Line l;
        l.kind = kind;
        l.itemId = id;
        l.quantity = quantity;
        l.unitPrice = price;
        return l;
    }
    static ledger::Line flour(double q, QVariant price = 120.0) {
        return line(ledger::ItemKind::RawMaterial, 1, q, price);
    }
    static ledger::Line sugar(double q) { return line(ledger::ItemKind::RawMaterial, 2, q, 300.0); }
    // Packaging has its own numbering, so id 1 here is the box and not the flour with the same id.
    static ledger::Line box(double q) { return line(ledger::ItemKind::Packaging, 1, q, 40.0); }

    // The fixed date decides the year in the number, so these receipts are numbered BE-2027/... on
    // whatever day the tests run.
    ledger::Document receipt(QList<ledger::Line> lines) {
        ledger::Document d;
        d.type = ledger::DocType::Receipt;
        d.date = QDate(2027, 3, 4);
        d.partnerId = 0;
        d.partnerNumber = "SZL-1";
        d.receivedBy = "Kiss Anna";
        d.lines = std::move(lines);
        return d;
    }

    // The draft is saved before the posting starts, so a refused posting leaves it behind.
    ledger::Posted postReceipt(QList<ledger::Line> lines) {
        const qint32 draft = ledger::createDraft(*db, receipt(std::move(lines)));
        return ledger::postDraft(*db, draft, "teszt");
    }

    // The table and key names are pasted into the SQL, only the id is bound. An item that does not
    // exist gives 0, just like an item without stock.
    double stock(const QString& table, const QString& key, int id) {
        return db->rows("SELECT KESZLET FROM " + table + " WHERE " + key + " = ?", {id})
            .value(0)
            .value(0)
            .toDouble();
    }
    double flourStock() { return stock("Alapanyag", "A_ID", 1); }

    // Stock = opening balance + moves for every item, and each type's
    // numbers in a year run 1..N without a gap or a repeat.
    void expectInvariant() {
        EXPECT_TRUE(ledger::stockDifferences(*db).isEmpty());
        // The three checks together mean 1..N. Numbers 1, 2, 4 fail because the largest is 4 for 3
        // documents; 1, 1, 3 fail because only 2 are distinct.
        for (const QVariantList& r :
             db->rows("SELECT TIPUS, EV, count(*), min(SORSZAM), max(SORSZAM), "
                      "count(DISTINCT SORSZAM) FROM Bizonylat GROUP BY TIPUS, EV")) {
            EXPECT_EQ(r[3].toInt(), 1) << r[0].toString().toStdString();
            EXPECT_EQ(r[4].toInt(), r[2].toInt()) << r[0].toString().toStdString();
            EXPECT_EQ(r[5].toInt(), r[2].toInt()) << r[0].toString().toStdString();
        }
        // The stored text must match the one built from type, year and serial number. Each stored
        // type has to be a known code, as the optional is dereferenced unchecked.
        for (const QVariantList& r : db->rows("SELECT TIPUS, EV, SORSZAM, SZAM FROM Bizonylat")) {
            EXPECT_EQ(r[3].toString(), ledger::numberText(*ledger::typeOfCode(r[0].toString()),
                                                          r[1].toInt(), r[2].toInt()));
        }
    }

    int count(const QString& table) {
        return db->rows("SELECT count(*) FROM " + table).value(0).value(0).toInt();
    }
};

TEST_F(LedgerTest, ANewDatabaseHoldsTheLedgerWithItsCounters) {
    EXPECT_TRUE(ledger::isLedgerPresent(*db));
    for (const QString& key : data::ledgerSeqKeys()) {
        // Exactly one row: this catches a doubled counter as well as a missing one.
        EXPECT_EQ(db->rows("SELECT LAST_ID FROM Seq WHERE \"table\" = ?", {key}).size(), 1)
            << key.toStdString();
    }
}

TEST_F(LedgerTest, NumberTextRunsPerTypeAndYear) {
    // The serial number is padded to five digits, so 1 becomes 00001 while 12345 fills the width.
    EXPECT_EQ(ledger::numberText(ledger::DocType::Receipt, 2027, 1), "BE-2027/00001");
    EXPECT_EQ(ledger::numberText(ledger::DocType::Opening, 2026, 12345), "NY-2026/12345");
}

TEST_F(LedgerTest, PostingADraftNumbersItMovesTheStockAndRemovesTheDraft) {
    // The flour comes twice, with the box between, to show that lines of the same item are neither
    // merged nor reordered.
    const qint32 draft = ledger::createDraft(*db, receipt({flour(25), box(100), flour(5)}));
    const std::optional<ledger::Document> stored = ledger::loadDraft(*db, draft);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isDraft());
    EXPECT_EQ(stored->lines.size(), 3);
    EXPECT_EQ(stored->lines[0].vatCategory.toDouble(), 5);  // copied from the item
    EXPECT_TRUE(stored->lines[1].vatCategory.isNull());     // packaging keeps none

    const ledger::Posted posted = ledger::postDraft(*db, draft, "teszt", &*stored);
    EXPECT_EQ(posted.number, "BE-2027/00001");
    EXPECT_EQ(flourStock(), 30);
    EXPECT_EQ(stock("Csomagoló", "CS_ID", 1), 100);
    EXPECT_FALSE(ledger::loadDraft(*db, draft));
    // The draft's lines must go along with its head, or they would be left without an owner.
    EXPECT_EQ(count("TervezetTétel"), 0);

    const std::optional<ledger::Document> doc = ledger::loadDocument(*db, posted.id);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->number, "BE-2027/00001");
    EXPECT_EQ(doc->partnerNumber, "SZL-1");
    EXPECT_EQ(doc->recordedBy, "teszt");
    ASSERT_EQ(doc->lines.size(), 3);
    EXPECT_EQ(doc->lines[1].kind, ledger::ItemKind::Packaging);  // in the order entered
    // Each move records the stock it left behind: 0 + 25 = 25, then 25 + 5 = 30.
    EXPECT_EQ(db->rows("SELECT MENNYISEG, KESZLET_UTANA FROM Készletmozgás WHERE TETEL_TIPUS = "
                       "'A' ORDER BY KM_ID"),
              (QList<QVariantList>{{25.0, 25.0}, {5.0, 30.0}}));
    EXPECT_EQ(ledger::documentByNumber(*db, "BE-2027/00001"), posted.id);
    expectInvariant();
}

// One step of a sequence: what it does, and the refusal it meets (empty: none).
struct Step {
    const char* what;
    std::function<void(LedgerTest&)> run;
    const char* refusal;
    // Also checked after a refused step, where it has to equal the stock before it.
    double flourAfter;
};

TEST_F(LedgerTest, ASequenceOfDocumentsKeepsTheInvariantAfterEveryStep) {
    // Holds the successful postings only, since a refused step throws before it can append. The
    // indexes given to reversalOf count these: 0 and 1 are the receipts, 2 the first reversal, 3
    // the count.
    QList<ledger::Posted> posted;
    const auto receiptOf = [&](QList<ledger::Line> lines) {
        // The lines are copied into the step because the parameter is gone by the time the step
        // runs; the list of postings outlives the loop and is taken by reference.
        return [&posted, lines](LedgerTest& t) { posted << t.postReceipt(lines); };
    };
    const auto reversalOf = [&](int i) {
        return [&posted, i](LedgerTest& t) {
            posted << ledger::reverse(*t.db, posted[i].id, "teszt", QDate(2027, 3, 5));
        };
    };
    // With SetCounted the quantity is the stock found, not a change. Counting 2.4 against a stock
    // of 2.5 therefore needs a move of -0.1 for the invariant to hold.
    const auto countOf = [&](double flour) {
        return [&posted, flour](LedgerTest& t) {
            ledger::Document d;
            d.type = ledger::DocType::Count;
            d.date = QDate(2027, 3, 6);
            d.lines = {LedgerTest::flour(flour, {})};
            posted << ledger::postDocument(*t.db, d, "teszt", ledger::Stock::SetCounted);
        };
    };
    // The steps build on each other and cannot be reordered: 10, then 12.5, then 2.5 after the
    // first receipt is reversed, 2.4 by the count, and 3.4 after the last receipt. Reversing the
    // second receipt would take 2.5 out of 2.4, so it is refused.
    const Step steps[] = {
        {"receipt of 10 kg", receiptOf({flour(10)}), "", 10},
        {"receipt of 2.5 kg and sugar", receiptOf({flour(2.5), sugar(3)}), "", 12.5},
        {"reversal of the first", reversalOf(0), "", 2.5},
        {"reversal of the reversal", reversalOf(2),
         "A BE-2027/00003 bizonylat maga is sztornó bizonylat, ezért nem sztornózható.", 2.5},
        {"second reversal of the first", reversalOf(0),
         "A BE-2027/00001 bizonylatot már sztornózták (BE-2027/00003).", 2.5},
        {"count of 2.4 kg", countOf(2.4), "", 2.4},
        {"reversal of the second, below zero", reversalOf(1),
         "Nincs elég készlet: a 'Liszt' készlete 2.4 kg, a bizonylathoz 2.5 kg kellene. A "
         "bizonylat nem véglegesíthető.",
         2.4},
        {"a line of 0", receiptOf({flour(0)}),
         "A bizonylat egyik tételének mennyisége 0, így nem véglegesíthető.", 2.4},
        {"no line", receiptOf({}), "A bizonylatnak nincs tétele, így nem véglegesíthető.", 2.4},
        {"receipt after the refusals", receiptOf({flour(1)}), "", 3.4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QString refusal;
        // The text stays empty when nothing is refused, so the one comparison below also catches a
        // step that should have been refused but went through. A DbError is not caught here and
        // fails the test.
        try {
            step.run(*this);
        } catch (const ledger::Refused& r) {
            refusal = r.message();
        }
        EXPECT_EQ(refusal, QString(step.refusal));
        EXPECT_DOUBLE_EQ(flourStock(), step.flourAfter);
        expectInvariant();
    }
    // The receipts took 1 and 2 and the reversal 3 from the same series, so the last receipt gets
    // 4. The count has a series of its own.
    EXPECT_EQ(posted.last().number, "BE-2027/00004");  // refusals used no number
    EXPECT_EQ(posted[3].number, "LE-2027/00001");
    // These are the receipt with a line of 0 and the one with no line; the refused reversals left
    // no draft.
    EXPECT_EQ(count("Tervezet"), 2);  // the refused drafts stay drafts
}

}  // namespace

namespace {

// A fault midway through a posting: no number, no move, no stock change,
// and the draft stays a draft.
TEST_F(LedgerTest, AFaultMidwayThroughAPostingLeavesNoNumberNoMoveAndNoStockChange) {
    const qint32 draft = ledger::createDraft(*db, receipt({flour(10), sugar(4), box(3)}));
    {
        // The inner scope ends the fault, so the same draft can be posted at the end of the test.
        data::FailAfterNext fault(*db, "INSERT INTO Készletmozgás");
        EXPECT_THROW(ledger::postDraft(*db, draft, "teszt"), data::DbError);
    }
    EXPECT_EQ(count("Bizonylat"), 0);
    EXPECT_EQ(count("BizonylatTétel"), 0);
    EXPECT_EQ(count("Készletmozgás"), 0);
    // The number's counter is rolled back with the rest, which is why the repeated posting below
    // still gets 00001.
    EXPECT_EQ(count("BizonylatSorszám"), 0);
    EXPECT_EQ(flourStock(), 0);
    EXPECT_TRUE(ledger::loadDraft(*db, draft));
    EXPECT_EQ(ledger::postDraft(*db, draft, "teszt").number, "BE-2027/00001");
    expectInvariant();
}

// Two workstations take the last 10 kg: the second, on its own connection,
// finds the stock the first left and is refused, nothing of it written.
TEST_F(LedgerTest, TwoWorkstationsTakingTheLast10KgOnlyOneSucceeds) {
    postReceipt({flour(10)});
    const auto other = openStore(path);
    ledger::Document take;
    take.type = ledger::DocType::Correction;
    take.date = QDate(2027, 3, 5);
    // A correction's quantity is signed: -10 takes the flour out of stock.
    take.lines = {flour(-10, {})};
    EXPECT_EQ(ledger::postDocument(*db, take, "első").number, "KO-2027/00001");
    try {
        ledger::postDocument(*other, take, "második");
        // Reached only if nothing was thrown, since an unexpected success would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "the second posting went through";
    } catch (const ledger::Refused& r) {
        EXPECT_EQ(r.message(),
                  "Nincs elég készlet: a 'Liszt' készlete 0 kg, a bizonylathoz 10 kg kellene. A "
                  "bizonylat nem véglegesíthető.");
    }
    EXPECT_EQ(flourStock(), 0);
    // The receipt and the first correction; the refused one left no document.
    EXPECT_EQ(count("Bizonylat"), 2);
    expectInvariant();
}

// Two workstations posting at the same time, each on its own process, take
// the numbers 1..N between them without a gap or a repeat, and the stock is
// the sum of what both received.
TEST_F(LedgerTest, TwoProcessesPostingAtOnceTakeNumbersWithoutAGap) {
    constexpr int kEach = 20;
    const QString n = QString::number(kEach);
    // The constructor waits for the child's "ready", so both have opened the database before
    // either is told to go.
    Workstation first(path, {"BE", "A", "1", "1.5", n});
    Workstation second(path, {"BE", "A", "1", "2", n});
    first.go();
    second.go();
    QStringList numbers;
    for (Workstation* w : {&first, &second}) {
        int exitCode = -1;
        QStringList lines = w->finish(&exitCode);
        EXPECT_EQ(exitCode, 0) << lines.join('\n').toStdString();
        // One line for each number and a closing "done". The size is asserted first because
        // takeLast needs a list that is not empty.
        ASSERT_EQ(lines.size(), kEach + 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.takeLast(), "done");
        numbers << lines;
    }
    // Which process gets which number depends on timing, so the two lists are joined and sorted.
    // The padding makes the order of the texts the order of the numbers.
    numbers.sort();
    QStringList expected;
    for (int i = 1; i <= 2 * kEach; ++i) {
        // The child dates its documents with the current day, so the year is not the 2027 of
        // receipt().
        expected << ledger::numberText(ledger::DocType::Receipt, QDate::currentDate().year(), i);
    }
    EXPECT_EQ(numbers, expected);
    // 20 x 1.5 + 20 x 2 = 70 kg.
    EXPECT_DOUBLE_EQ(flourStock(), kEach * 1.5 + kEach * 2);
    EXPECT_EQ(count("Készletmozgás"), 2 * kEach);
    EXPECT_EQ(count("Tervezet"), 0);
    expectInvariant();
}

// Two workstations take the last 10 kg at the same moment: exactly one
// succeeds, the other is refused and writes nothing. Either the second
// starts while the first holds its posting open, or both start together.
TEST_F(LedgerTest, TwoProcessesTakingTheLast10KgAtOnceOnlyOneSucceeds) {
    const QString refusal =
        "REFUSED Nincs elég készlet: a 'Liszt' készlete 0 kg, a bizonylathoz 10 kg kellene. A "
        "bizonylat nem véglegesíthető.";
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the first holds its posting" : "both at once");
        // Each round ends with a stock of 0, so the 10 kg are received anew. The documents are
        // counted after this receipt, which leaves one more for the winner.
        postReceipt({flour(10)});
        const int documents = count("Bizonylat");
        Workstation first(path, held ? QStringList{"KO", "A", "1", "-10", "1", "500"}
                                     : QStringList{"KO", "A", "1", "-10", "1"});
        Workstation second(path, {"KO", "A", "1", "-10", "1"});
        first.go();
        if (held) {
            // Waiting for "held" makes sure that the first child is inside its open transaction,
            // where it stays for 500 ms, before the second one starts. It also takes this line out
            // of what finish() returns.
            EXPECT_EQ(first.line(), "held");
        }
        second.go();
        int firstExit = -1;
        int secondExit = -1;
        const QStringList firstLines = first.finish(&firstExit);
        const QStringList secondLines = second.finish(&secondExit);
        const QStringList& won = firstExit == 0 ? firstLines : secondLines;
        const QStringList& lost = firstExit == 0 ? secondLines : firstLines;
        // The child exits with 3 when the ledger refuses. Comparing sets asks for one success and
        // one refusal without saying which process has which.
        EXPECT_EQ(QSet<int>({firstExit, secondExit}), QSet<int>({0, 3}))
            << firstLines.join('\n').toStdString() << "\n"
            << secondLines.join('\n').toStdString();
        if (held) {
            // The first had already done its posting and only had to commit, so it must be the
            // winner.
            EXPECT_EQ(firstExit, 0);
        }
        EXPECT_EQ(won.value(won.size() - 1), "done");
        // The refusal is the only line: no number was printed before it.
        EXPECT_EQ(lost, QStringList{refusal});
        EXPECT_EQ(flourStock(), 0);
        EXPECT_EQ(count("Bizonylat"), documents + 1);
        expectInvariant();
    }
}

// A posted document, its moves and its prints are never changed or deleted
// by the program's own rules, and on the file no other program may do it
// either.
TEST_F(LedgerTest, TheFileRefusesChangingOrDeletingAPostedDocumentOrAMove) {
    ZENDOR_FILE_ONLY("on the server the workstations' role lacks the right (ServerStoreTest)");
    postReceipt({flour(10)});
    // The tables need a row each before the statements below are tried, because an update or
    // delete that touches no row might not be refused.
    db->execute(
        "INSERT INTO BizonylatNyomtatás VALUES (1, (SELECT max(BIZ_ID) FROM Bizonylat), "
        "'2027-01-02 10:00:00', 'admin')");
    for (const char* sql :
         {"UPDATE Bizonylat SET SZAM = 'x'", "DELETE FROM Bizonylat",
          "UPDATE BizonylatTétel SET MENNYISEG = 1", "DELETE FROM BizonylatTétel",
          "UPDATE Készletmozgás SET MENNYISEG = 1", "DELETE FROM Készletmozgás",
          "UPDATE BizonylatNyomtatás SET NYOMTATTA = 'x'", "DELETE FROM BizonylatNyomtatás"}) {
        EXPECT_THROW(db->execute(sql), data::DbError) << sql;
    }
    EXPECT_EQ(count("Készletmozgás"), 1);
    EXPECT_EQ(count("BizonylatNyomtatás"), 1);
}

TEST_F(LedgerTest, AnOutsideChangeIsNamedAndBookedWithoutChangingTheStock) {
    postReceipt({flour(10)});
    // Written straight into the item table, past the ledger, as another program would do it: 12.5
    // in stock against 10 by the moves.
    db->execute("UPDATE Alapanyag SET KESZLET = 12.5 WHERE A_ID = 1");
    const QList<ledger::StockDifference> d = ledger::stockDifferences(*db);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(ledger::differenceText(d[0]),
              "A 'Liszt' (alapanyag, azonosító: 1) készlete 12.5, a készletmozgások szerint 10: a "
              "készletet egy másik program írta át.");
    const std::optional<ledger::Posted> booked = ledger::bookOutsideChanges(*db, "teszt");
    ASSERT_TRUE(booked);
    // The missing 2.5 kg are booked as a correction while the stock stays 12.5. No date is passed
    // to the call, so only the type's prefix is compared.
    EXPECT_TRUE(booked->number.startsWith("KO-"));
    EXPECT_EQ(ledger::loadDocument(*db, booked->id)->note, ledger::kOutsideChangeNote);
    EXPECT_EQ(flourStock(), 12.5);
    expectInvariant();
    // With the difference booked there is nothing left to do, and the result is empty instead of a
    // document without lines.
    EXPECT_FALSE(ledger::bookOutsideChanges(*db, "teszt"));
}

TEST_F(LedgerTest, AnItemWithMovesNamesItsDocumentsWhenItsDeletionIsRefused) {
    // An empty text means that the item may be deleted.
    EXPECT_EQ(ledger::itemDeletionRefusal(*db, ledger::ItemKind::RawMaterial, 1), "");
    postReceipt({flour(10)});
    postReceipt({flour(1), box(2)});
    EXPECT_EQ(ledger::itemDeletionRefusal(*db, ledger::ItemKind::RawMaterial, 1),
              "A tétel nem törölhető, mert készletmozgása van: bizonylatai nyilvántartják "
              "(BE-2027/00001, BE-2027/00002).\rA bizonylatok nem törölhetők, a tétel ezért "
              "megmarad.");
    EXPECT_EQ(ledger::itemDeletionRefusal(*db, ledger::ItemKind::RawMaterial, 2), "");
}

TEST_F(LedgerTest, ADraftChangedByAnotherProgramIsNotOverwritten) {
    const qint32 draft = ledger::createDraft(*db, receipt({flour(10)}));
    const ledger::Document asRead = *ledger::loadDraft(*db, draft);
    const auto other = openStore(path);
    ledger::Document changed = asRead;
    changed.receivedBy = "Nagy Béla";
    // This save goes through because the stored draft still equals asRead. The later one starts
    // from the same reading, which by then is out of date, and is refused although it changes the
    // lines and not the receiver.
    ledger::updateDraft(*other, changed, &asRead);
    ledger::Document mine = asRead;
    mine.lines << sugar(2);
    try {
        ledger::updateDraft(*db, mine, &asRead);
        ADD_FAILURE() << "the draft was overwritten";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.number(), data::errc::kRowChanged);
    }
    EXPECT_EQ(ledger::loadDraft(*db, draft)->receivedBy, "Nagy Béla");
    // The refused save must not have added its sugar line either.
    EXPECT_EQ(ledger::loadDraft(*db, draft)->lines.size(), 1);
}

}  // namespace
