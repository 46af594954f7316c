#include <gtest/gtest.h>

#include <functional>

#include "app/BatchCost.h"
#include "app/Ledger.h"
#include "app/Production.h"
#include "app/ProductionReports.h"
#include "data/Database.h"
#include "tests/support/TestSupport.h"

using namespace zendor;
using namespace zendor::app;
using ledger::ItemKind;

namespace {

// Bread: per 1000 boxes 250 kg of flour, 20 kg of sugar and 1000 boxes.
class BatchCostTest : public ::testing::Test {
  public:
    test::TempDir dir;
    QString path = test::makeDatabase(dir);
    std::unique_ptr<data::Database> db = data::Database::open(path, data::Access::ReadWrite);
    const QDate today = QDate::currentDate();

    void SetUp() override {
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET, MIN_KESZLET, AFA_KAT) "
            "VALUES (1, 'Liszt', 1, 0, 10, 5), (2, 'Cukor', 1, 0, 5, 27)");
        db->execute(
            "INSERT INTO Csomagoló (CS_ID, DESCRIPTION, EGYSEG, KESZLET) VALUES (1, 'Doboz', 8, "
            "0)");
        db->execute(
            "INSERT INTO Késztermék (K_ID, NEV, EGYSEG, KESZLET, AFA_KAT) VALUES (3, 'Kenyér', "
            "8, 0, 18)");
        db->execute("INSERT INTO KésztermékAlapanyag VALUES (1, 3, 1, 250), (2, 3, 2, 20)");
        db->execute("INSERT INTO KésztermékCsomagoló VALUES (1, 3, 1, 1000)");
    }

    static ledger::Line line(ItemKind kind, qint32 id, double quantity, QVariant price = {}) {
        ledger::Line l;
        l.kind = kind;
        l.itemId = id;
        l.quantity = quantity;
        l.unitPrice = price;
        return l;
    }
    qint32 receive(QList<ledger::Line> lines) {
        ledger::Document d;
        d.type = ledger::DocType::Receipt;
        d.date = today;
        d.partnerId = 0;
        d.lines = std::move(lines);
        return ledger::postDraft(*db, ledger::createDraft(*db, d), "teszt").id;
    }
    qint32 produce(int boxes, const QString& lot) {
        production::Production p = production::propose(*db, 3, boxes, today);
        p.lot = lot;
        return production::post(*db, production::saveDraft(*db, p), "teszt").id;
    }
    std::optional<double> average(qint32 item) {
        return cost::MovingAverages(*db).average(ItemKind::RawMaterial, item);
    }
};

// Each step's averages of flour and sugar, worked out by hand; a batch's
// cost is taken at the averages of its posting, a reversal's at its
// production's.
TEST_F(BatchCostTest, ReceiptsReversalsAndProductionsMoveTheAverages) {
    std::map<QString, qint32> ids;
    struct Step {
        const char* what;
        std::function<void()> run;
        std::optional<double> flour;
        std::optional<double> sugar;
    };
    const std::vector<Step> steps = {
        {"the first receipt takes its own price",
         [&] {
             ids["r1"] = receive({line(ItemKind::RawMaterial, 1, 100, 200),
                                  line(ItemKind::RawMaterial, 2, 50, 300),
                                  line(ItemKind::Packaging, 1, 1000, 10)});
         },
         200, 300},
        // (100 x 200 + 100 x 260) / 200
        {"a second receipt averages",
         [&] { ids["r2"] = receive({line(ItemKind::RawMaterial, 1, 100, 260)}); }, 230, 300},
        // 100 kg flour and 8 kg sugar leave at the average.
        {"a production leaves at the average", [&] { ids["g1"] = produce(400, "L1"); }, 230, 300},
        // (100 x 230 + 50 x 320) / 150
        {"a receipt on the stock left",
         [&] { ids["r3"] = receive({line(ItemKind::RawMaterial, 1, 50, 320)}); }, 260, 300},
        // (150 x 260 - 50 x 320) / 100
        {"a reversed receipt leaves at its own price",
         [&] { ledger::reverse(*db, ids["r3"], "teszt"); }, 230, 300},
        {"a receipt without a price leaves the average",
         [&] { receive({line(ItemKind::RawMaterial, 2, 10)}); }, 230, 300},
        {"a correction to zero leaves the average",
         [&] {
             ledger::Document d;
             d.type = ledger::DocType::Correction;
             d.date = today;
             d.lines = {line(ItemKind::RawMaterial, 1, -100)};
             ledger::postDocument(*db, d, "teszt");
         },
         230, 300},
        {"a receipt at zero stock takes its own price",
         [&] { receive({line(ItemKind::RawMaterial, 1, 200, 150)}); }, 150, 300},
        // 50 kg flour at 150, 4 kg sugar at 300: 8700 for 200 boxes.
        {"a second production", [&] { ids["g2"] = produce(200, "L2"); }, 150, 300},
        {"a reversed production brings its materials back at the average",
         [&] { ids["s1"] = production::reverse(*db, ids["g1"], "teszt").id; }, 150, 300},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(average(1), s.flour);
        EXPECT_EQ(average(2), s.sugar);
    }
    // 100 x 230 + 8 x 300 = 25400 for 400 boxes.
    EXPECT_DOUBLE_EQ(*cost::batchCostPerThousand(*db, ids["g1"]), 63500);
    EXPECT_DOUBLE_EQ(*cost::batchCostPerThousand(*db, ids["g2"]), 43500);
    EXPECT_DOUBLE_EQ(*cost::batchCostPerThousand(*db, ids["s1"]), 63500);
    const cost::BatchCost reversal = *cost::MovingAverages(*db).batch(ids["s1"]);
    EXPECT_EQ(reversal.boxes, -400);
    EXPECT_DOUBLE_EQ(reversal.cost, -25400);
    EXPECT_FALSE(cost::batchCostPerThousand(*db, ids["r1"]));  // no production
    EXPECT_FALSE(cost::batchCostPerThousand(*db, 999));
}

// Stock that came in without a price (an opening balance) prices no batch
// until a receipt gives it one; the receipt's price then values it all.
TEST_F(BatchCostTest, AMaterialWithoutAPriceLeavesTheCostUnknown) {
    db->execute("UPDATE Alapanyag SET KESZLET = 100 WHERE A_ID = 1");
    db->execute("UPDATE Alapanyag SET KESZLET = 50 WHERE A_ID = 2");
    db->execute("UPDATE Csomagoló SET KESZLET = 1000 WHERE CS_ID = 1");
    ledger::bookOpeningBalance(*db, "teszt");
    const qint32 unpriced = produce(100, "L1");
    EXPECT_FALSE(cost::batchCostPerThousand(*db, unpriced));
    EXPECT_FALSE(average(1));
    receive({line(ItemKind::RawMaterial, 1, 25, 400), line(ItemKind::RawMaterial, 2, 1, 100)});
    EXPECT_EQ(average(1), 400);
    // 25 kg flour at 400 and 2 kg sugar at 100, packaging not counted.
    EXPECT_DOUBLE_EQ(*cost::batchCostPerThousand(*db, produce(100, "L2")), 102000);
}

// The theoretical cost is `zendor-db cost`'s total: the lowest supplier
// price of each raw material; none while a raw material has no price.
TEST_F(BatchCostTest, TheTheoreticalCostNeedsEveryRawMaterialsPrice) {
    db->execute("INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (7, 'Malom Kft.'), (8, 'Akác Bt.')");
    db->execute("INSERT INTO AlapanyagÁrak VALUES (1, 1, 7, 180), (2, 1, 8, 190)");
    EXPECT_FALSE(cost::theoreticalCostPerThousand(*db, 3));
    db->execute("INSERT INTO AlapanyagÁrak VALUES (3, 2, 8, 310)");
    EXPECT_DOUBLE_EQ(*cost::theoreticalCostPerThousand(*db, 3), 250 * 180 + 20 * 310);
    EXPECT_FALSE(cost::theoreticalCostPerThousand(*db, 99));
}

}  // namespace
