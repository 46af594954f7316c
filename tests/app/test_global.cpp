/*
 * Checks how new keys are handed out from the counters in Seq, and how a combo box entry is
 * selected by its id. The shell functions take no database argument and work on the global
 * shell::AppDatabase, while the tests read the results back through the file's path. The key tests
 * set a counter first, ask for a key, then compare both the key and the stored counter. The combo
 * box tests need no database.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shell/Global.h"
#include "tests/support/AppDb.h"
#include "tests/support/TestSupport.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"

using namespace zendor;

namespace {

// The members depend on their order: the file is made in the directory and opened last, and
// destruction runs backwards.
class NextIdTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    QString path = test::makeDatabase(dir);
    test::AppDb db{path};

    // The key is pasted into the SQL text, so it must not contain a quote.
    QVariant lastId(const QString& key) {
        return test::queryScalar(path, "select LAST_ID from Seq where \"table\" = '" + key + "'");
    }
};

// LAST_ID holds the last key handed out, not the next one: from 0 the call returns and stores 1,
// then 2.
TEST_F(NextIdTest, CounterAtZeroHandsOutOneThenTwoAndStoresTheLastKey) {
    db.exec("update Seq set LAST_ID = 0 where \"table\" = 'Alapanyag'");
    EXPECT_EQ(shell::NextId("Alapanyag"), 1);
    EXPECT_EQ(lastId("Alapanyag").toInt(), 1);
    EXPECT_EQ(shell::NextId("Alapanyag"), 2);
    EXPECT_EQ(lastId("Alapanyag").toInt(), 2);
}

// One key is the beginning of the other, so a match by prefix would take the wrong row.
TEST_F(NextIdTest, KeysWithAccentsFindTheirOwnRow) {
    db.exec("update Seq set LAST_ID = 41 where \"table\" = 'KésztermékCsomagoló'");
    db.exec("update Seq set LAST_ID = 7 where \"table\" = 'Késztermék'");
    EXPECT_EQ(shell::NextId("KésztermékCsomagoló"), 42);
    EXPECT_EQ(shell::NextId("Késztermék"), 8);
}

// A result of 0 means that no key was given. The expected rows are the earlier ones without the
// deleted one, so a change to another table's counter would show as well.
TEST_F(NextIdTest, MissingRowGivesZeroAndChangesNothing) {
    const QStringList before = test::queryRows(path, "select * from Seq order by 1");
    EXPECT_EQ(shell::NextId("Nincs ilyen"), 0);
    db.exec("delete from Seq where \"table\" = 'Megrendelők'");
    EXPECT_EQ(shell::NextId("Megrendelők"), 0);
    QStringList expected = before;
    // The bar after the name ends the first column, so only that table's row is removed.
    expected.removeIf([](const QString& row) { return row.startsWith("Megrendelők|"); });
    EXPECT_EQ(test::queryRows(path, "select * from Seq order by 1"), expected);
}

// Pasted in unescaped, this key would make the condition true for every row, and a key would come
// back instead of 0.
TEST_F(NextIdTest, AQuoteInTheKeyStaysInsideTheLiteral) {
    EXPECT_EQ(shell::NextId("x' or '1'='1"), 0);
}

// A null counter says nothing about the keys in use, so it is not counted as 0, and the row stays
// null.
TEST_F(NextIdTest, EmptyCounterIsAnErrorNotKeyOne) {
    db.exec("update Seq set LAST_ID = null where \"table\" = 'Alapanyag'");
    EXPECT_THROW(shell::NextId("Alapanyag"), data::DbError);
    EXPECT_TRUE(lastId("Alapanyag").isNull());
}

// The failure must not come back as 0, which stands for a missing row.
TEST_F(NextIdTest, EngineFailurePassesToTheCaller) {
    shell::AppDatabase->close();
    EXPECT_THROW(shell::NextId("Alapanyag"), data::DbError);
}

// A counter behind its table (a file filled by another tool) hands out the
// key after the table's largest; one ahead of it keeps counting.
TEST_F(NextIdTest, CounterBehindItsTableSkipsTheKeysInUse) {
    db.exec(
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values (57, 'Liszt', '', 1, 0, 0, '1101', 0.25, null)");
    // The larger of counter and table counts: 3 against 57 gives 58, and later 90 against 57 gives
    // 91.
    db.exec("update Seq set LAST_ID = 3 where \"table\" = 'Alapanyag'");
    EXPECT_EQ(shell::NextId("Alapanyag"), 58);
    EXPECT_EQ(lastId("Alapanyag").toInt(), 58);
    db.exec("update Seq set LAST_ID = 90 where \"table\" = 'Alapanyag'");
    EXPECT_EQ(shell::NextId("Alapanyag"), 91);
}

// The key and its row are saved together or not at all.
TEST_F(NextIdTest, InsertWithNewKeySavesKeyAndRowTogetherOrNeither) {
    const QVariant before = lastId("AlapanyagÁrak");
    EXPECT_THROW((void)shell::InsertWithNewKey(
                     "AlapanyagÁrak",
                     [](qint32 key) {
                         shell::AppDatabase->execute(
                             "insert into AlapanyagÁrak values (?, 1, 0, 5)", {key});
                         // Thrown after the insert has run, so both the row and the counter's step
                         // have to be rolled back.
                         throw data::DbError(13, "Megtelt a lemez.");
                     }),
                 data::DbError);
    EXPECT_EQ(lastId("AlapanyagÁrak"), before);
    EXPECT_FALSE(shell::AppDatabase->inTransaction());
    EXPECT_EQ(test::queryScalar(path, "select count(*) from AlapanyagÁrak").toInt(), 0);

    const qint32 key = shell::InsertWithNewKey("AlapanyagÁrak", [](qint32 k) {
        shell::AppDatabase->execute("insert into AlapanyagÁrak values (?, 1, 0, 5)", {k});
    });
    // The key of the failed attempt is handed out again, as its counter step was undone.
    EXPECT_EQ(key, before.toInt() + 1);
    EXPECT_EQ(lastId("AlapanyagÁrak").toInt(), key);
    EXPECT_EQ(test::queryScalar(
                  path, "select count(*) from AlapanyagÁrak where AR_ID = " + QString::number(key))
                  .toInt(),
              1);
}

// Without its counter row no key is taken and no row is written: the user
// is told, once the transaction has ended.
TEST_F(NextIdTest, InsertWithNewKeyWithoutTheCounterRowWritesNothing) {
    db.exec("delete from Seq where \"table\" = 'AlapanyagÁrak'");
    ui::MessageScript boxes;
    bool inserted = false;
    EXPECT_EQ(shell::InsertWithNewKey("AlapanyagÁrak", [&](qint32) { inserted = true; }), 0);
    EXPECT_FALSE(inserted);
    EXPECT_FALSE(shell::AppDatabase->inTransaction());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("az 'AlapanyagÁrak' számláló sora"));
    // Thirteen counters remain after the deletion: the missing row is not created anew.
    EXPECT_EQ(test::queryScalar(path, "select count(*) from Seq").toInt(), 13);
}

TEST(SelectComboItemById, FirstMatchWinsRaisesClickAndMissKeepsSelection) {
    ui::ComboBox combo(nullptr, "cmb");
    for (qint32 id : {5, 7, 7}) {
        combo.setItemData(combo.addItem(QString::number(id)), id);
    }
    combo.setListIndex(0);
    // The spy is attached after the first selection, so a click raised by that one is not counted.
    QSignalSpy clicks(&combo, &ui::ComboBox::click);

    EXPECT_TRUE(shell::SelectComboItemById(&combo, 7));
    EXPECT_EQ(combo.listIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);

    EXPECT_FALSE(shell::SelectComboItemById(&combo, 9));
    EXPECT_EQ(combo.listIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);

    // The selected entry selected again still raises the click.
    EXPECT_TRUE(shell::SelectComboItemById(&combo, 7));
    EXPECT_EQ(clicks.count(), 2);
}

// An empty variant converts to 0, so looking for id 0 must not take a missing entry for a match.
TEST(SelectComboItemById, EmptyComboGivesFalse) {
    ui::ComboBox combo(nullptr, "cmb");
    EXPECT_FALSE(shell::SelectComboItemById(&combo, 0));
    EXPECT_EQ(combo.listIndex(), -1);
}

}  // namespace
