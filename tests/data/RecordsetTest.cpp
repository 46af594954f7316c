// Record sets and statements on a fresh database of the run's store (a file,
// or on the server run a database of the test cluster): navigation, find,
// edit, add, delete with the referential refusal, requery, get-rows, Null,
// read-only sets. Another program's writes come through a connection of its
// own (runSql).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/Database.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

using data::DbError;
namespace errc = data::errc;

// Runs the statement and demands a DbError with the given number and a description that is not
// empty. A statement that does not throw is recorded as a failure, but the test goes on.
// Exceptions of other types are not caught here and end the test. A comma in the statement must
// stand inside parentheses, as in a call's argument list, or the preprocessor would take it for
// the next macro argument.
#define EXPECT_DB_ERROR(statement, expectedNumber)                              \
    try {                                                                       \
        statement;                                                              \
        ADD_FAILURE() << "no DbError from " #statement;                         \
    } catch (const DbError& e) {                                                \
        EXPECT_EQ(e.number(), expectedNumber) << e.description().toStdString(); \
        EXPECT_FALSE(e.description().isEmpty());                                \
    }

// Gives each test a database of its own, since gtest builds a new fixture object for every test.
// Tests write through db and check through path, so what they compare is what reached the store
// and not what a record set remembers.
class RecordsetTest : public testing::Test {
  protected:
    void SetUp() override {
        // path has to be set first, because both the seeding below and the opening of db use it.
        // The seeded material 17, product 1 and packaging 3 come before the two link rows that
        // refer to them.
        path = makeDatabase(dir);
        // Keys out of name order; A_ID 9 has Null in MIN_KESZLET and MEMO.
        runSql(path,
               "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
               "AFA_KAT, MEMO) VALUES (5, 'Kristálycukor', '', 1, 640.0, 400.0, "
               "'1701 99 10', 0.12, 'zsákos');"
               "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
               "AFA_KAT, MEMO) VALUES (17, 'Akácméz', 'termelői', 1, 118.0, 80.0, "
               "'0409 00 00', 0.12, NULL);"
               "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
               "AFA_KAT, MEMO) VALUES (9, 'Zabpehely', '', 1, 310.0, NULL, "
               "'1104 12 90', 0.12, NULL);"
               "INSERT INTO Késztermék (K_ID, NEV) VALUES (1, 'Mézes keksz');"
               "INSERT INTO Csomagoló (CS_ID, DESCRIPTION) VALUES (3, 'Doboz');"
               "INSERT INTO KésztermékAlapanyag VALUES (1, 1, 17, 22.5);"
               "INSERT INTO KésztermékCsomagoló VALUES (1, 1, 3, 1000);");
        // The connection is opened only after the rows are in, so no test starts with a set that
        // predates them.
        db = openDatabase(ws, path);
    }

    // Gives the seeded rows as positions 0, 1 and 2 with the keys 5 (Kristálycukor), 9 (Zabpehely)
    // and 17 (Akácméz); the tests count on these positions. Each call opens a new set with a
    // position and an edit buffer of its own.
    std::unique_ptr<data::Recordset> byKey() {
        return db->openRecordset("select * from Alapanyag order by A_ID");
    }
    // Reads one value by path and not through db, so the answer does not depend on a set's buffer
    // or on the rows it holds in memory.
    QVariant stored(const QString& sql) { return queryScalar(path, sql); }
    // COLUMN of the Alapanyag row KEY as the store keeps it: its kind of
    // value (storedType) and the value, "|" between.
    QString storedAs(const QString& column, int key) {
        // The two texts are put in by one arg call, so a percent sign in the first could not be
        // taken for a place of the second; the key then fills %3. For MIN_KESZLET 95.5 in row 17
        // the result is "real|95.5". Without such a row, value(0) gives an empty string, which
        // fails the comparison instead of stopping the run.
        return queryRows(path, QString("SELECT %1, %2 FROM Alapanyag WHERE A_ID = %3")
                                   .arg(storedType(path, column), column)
                                   .arg(key))
            .value(0);
    }

    // Members are destroyed in reverse order, so db goes before ws and before the directory that
    // holds its file. Keep dir first and db last.
    TempDir dir;
    QString path;
    data::Workspace ws{"ZENDOR", "admin", ""};
    std::unique_ptr<data::Database> db;
};

TEST_F(RecordsetTest, RowsComeInTheStatementsOrderByPosition) {
    auto rs = byKey();
    ASSERT_EQ(rs->recordCount(), 3);
    // The table's own columns, then the lot column a new database has.
    ASSERT_EQ(rs->fieldCount(), 10);
    EXPECT_EQ(rs->fieldName(0), "A_ID");
    EXPECT_EQ(rs->fieldName(8), "MEMO");
    // Compared in capitals, so the case in which the store gives this name does not matter.
    EXPECT_EQ(rs->fieldName(9).toUpper(), "SARZSOS");
    EXPECT_TRUE(rs->isUpdatable());
    EXPECT_EQ(rs->field(0).toInt(), 5);
    EXPECT_EQ(rs->field(1).toString(), "Kristálycukor");
    EXPECT_DOUBLE_EQ(rs->field(4).toDouble(), 640.0);
    // Ten fields make 0 to 9 the valid indexes. 10 is the first one above and -1 the first one
    // below, and both are refused as misuse instead of giving an empty value.
    EXPECT_DB_ERROR(rs->field(10), errc::kMisuse);
    EXPECT_DB_ERROR(rs->fieldName(-1), errc::kMisuse);
}

TEST_F(RecordsetTest, MovesReachBofAndEofAndRefusePastThem) {
    auto rs = byKey();
    EXPECT_FALSE(rs->bof());
    EXPECT_FALSE(rs->eof());
    rs->moveNext();
    EXPECT_EQ(rs->field(0).toInt(), 9);
    // From key 9 the first of these moves reaches 17, the last row, and the second goes past it to
    // EOF, which is still a permitted move.
    rs->moveNext();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_DB_ERROR(rs->field(0), errc::kMisuse);
    // Only the step from EOF onward is refused. The failed move leaves the position at EOF, so the
    // movePrevious that follows lands on the last row, 17.
    EXPECT_DB_ERROR(rs->moveNext(), errc::kMisuse);
    rs->movePrevious();
    EXPECT_EQ(rs->field(0).toInt(), 17);
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    // The same rule at the other end: moving from the first row to BOF is allowed, moving back
    // from BOF is not.
    EXPECT_DB_ERROR(rs->movePrevious(), errc::kMisuse);
    rs->moveLast();
    EXPECT_EQ(rs->field(0).toInt(), 17);

    rs->moveFirst();
    rs->move(2);
    EXPECT_EQ(rs->field(0).toInt(), 17);
    rs->move(-1);
    EXPECT_EQ(rs->field(0).toInt(), 9);
    // Unlike moveNext at EOF, a relative move that overshoots is no error but stops at the end:
    // from position 1, five rows on would be position 6 of 3, so the set stands at EOF. Ten back
    // from there stops at BOF in the same way.
    rs->move(5);
    EXPECT_TRUE(rs->eof());
    rs->move(-10);
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->recordCount(), 3);
}

// An empty set still knows its columns, so callers can lay out a table without a row. Both ends
// are true at once, and a caller may use moveFirst or moveLast without checking for rows.
TEST_F(RecordsetTest, EmptySetIsBofAndEofAndMoveFirstOrLastDoNothing) {
    auto rs = db->openRecordset("select * from Alapanyag where A_ID < 0");
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_NO_THROW(rs->moveLast());
    EXPECT_NO_THROW(rs->moveFirst());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->fieldCount(), 10);
    EXPECT_DB_ERROR(rs->field(0), errc::kMisuse);
    // The outer size is the number of fields and not the number of rows asked for, though both are
    // 10 here: the result is ten columns with no values in them.
    EXPECT_EQ(rs->getRows(10), QVector<QVector<QVariant>>(10));
}

TEST_F(RecordsetTest, FindFirstSearchesFromTheFirstRowByIntegerKey) {
    auto rs = byKey();
    // The set stands on key 17 before the search, so finding 9, which lies earlier, proves that
    // the search does not start from the current row.
    rs->moveLast();
    rs->findFirst("A_ID =9");
    EXPECT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->field(1).toString(), "Zabpehely");
    // Blanks around the parts and the case of the column name make no difference.
    rs->findFirst("  a_id=  5 ");
    EXPECT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->field(0).toInt(), 5);
    // Moves from 5 to 9, so that the failed search below has a position other than the first row
    // to preserve.
    rs->moveNext();
    rs->findFirst("A_ID =99");
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(rs->field(0).toInt(), 9);  // position unchanged
    rs->findFirst("KESZLET =118");       // a REAL column compares as integer
    EXPECT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->field(0).toInt(), 17);
    // An unknown column and a value that is no integer are errors, while a key that is merely
    // absent only sets noMatch. A caller that checks noMatch alone would not see a misspelled
    // column.
    EXPECT_DB_ERROR(rs->findFirst("NINCS =1"), errc::kGeneric);
    EXPECT_DB_ERROR(rs->findFirst("A_ID = abc"), errc::kGeneric);
}

// Fields 5 and 3 are MIN_KESZLET and EGYSEG. They are set out of column order, to show that the
// values go to the columns by index and not by the order of the calls.
TEST_F(RecordsetTest, UpdateWritesOnlyTheFieldsSetSinceEdit) {
    auto rs = byKey();
    rs->findFirst("A_ID =17");
    rs->edit();
    rs->setField(5, 95.5);
    rs->setField(3, 2);
    EXPECT_DOUBLE_EQ(rs->field(5).toDouble(), 95.5);  // the buffer while editing
    rs->update();
    EXPECT_EQ(storedAs("MIN_KESZLET", 17), "real|95.5");
    EXPECT_EQ(storedAs("EGYSEG", 17), "integer|2");
    // KESZLET was never set, so it must stay as it was seeded, 118, with its kind of value.
    EXPECT_EQ(storedAs("KESZLET", 17), "real|118");
    EXPECT_EQ(rs->field(0).toInt(), 17);
    EXPECT_DOUBLE_EQ(rs->field(5).toDouble(), 95.5);
    // After the update the set still stands on row 17, and the fields behind the changed ones read
    // as before.
    EXPECT_EQ(rs->field(6).toString(), "0409 00 00");
}

// The whole text is compared, so rewording the message in the data layer breaks this test. The
// bare name is this text; errc::kRowChanged is the error number that goes with it.
const QString kRowChanged =
    "A sort időközben egy másik program módosította vagy törölte. A módosítás nem menthető.";

// Another program wrote the row after it was read: whichever column it
// changed (to Null, from Null, only the case of a name), the edit and the
// deletion are refused, nothing is written and the buffer is kept; requery
// reads the row as stored, and then the edit is written. A value written
// again as it was is no change.
TEST_F(RecordsetTest, WriteOverARowChangedMeanwhileIsRefusedAndWritesNothing) {
    // Each change is made to a row that two sets have already read. Null against 0 and Null
    // against empty text count as changes, and so does 'zabpehely' against 'Zabpehely'. Equality
    // on a name column ignores case, so a plain comparison with the old value in the column's own
    // collation would miss that one.
    const struct {
        const char* change;  // on A_ID 9: 'Zabpehely', MIN_KESZLET and MEMO Null
        bool refused;
    } cases[] = {
        {"UPDATE Alapanyag SET VTSZ = 'másik' WHERE A_ID = 9", true},
        {"UPDATE Alapanyag SET NEV = 'zabpehely' WHERE A_ID = 9", true},
        {"UPDATE Alapanyag SET MIN_KESZLET = 0 WHERE A_ID = 9", true},
        {"UPDATE Alapanyag SET MEMO = '' WHERE A_ID = 9", true},
        {"UPDATE Alapanyag SET KESZLET = NULL WHERE A_ID = 9", true},
        {"DELETE FROM Alapanyag WHERE A_ID = 9", true},
        {"UPDATE Alapanyag SET KESZLET = 310, NEV = 'Zabpehely' WHERE A_ID = 9", false},
    };
    const QString row9 = "SELECT * FROM Alapanyag WHERE A_ID = 9";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Every round needs the original row again, since the round before left it renamed,
        // changed or deleted. Deleting first makes the insert work whether or not the row is still
        // there.
        runSql(path,
               "DELETE FROM Alapanyag WHERE A_ID = 9; INSERT INTO Alapanyag (A_ID, NEV, "
               "EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, AFA_KAT, MEMO) VALUES (9, "
               "'Zabpehely', '', 1, 310.0, NULL, '1104 12 90', 0.12, NULL)");
        // Both sets read the row before the change, so both hold the old values. Two are needed
        // because the first stays in its edit while the deletion is tried on the second.
        auto edited = byKey();
        edited->findFirst("A_ID =9");
        auto deleted = byKey();
        deleted->findFirst("A_ID =9");
        runSql(path, c.change);
        // Taken after the other program's change, so it is the state that the refused writes must
        // leave alone. It is empty in the round where the change was a deletion.
        const QStringList before = queryRows(path, row9);
        // Starting an edit and setting a field on an outdated row both succeed; the refusal comes
        // only when update tries to write.
        edited->edit();
        edited->setField(1, "Elveszne");
        // The change wrote the values the row already had (310 and 'Zabpehely'), so the values
        // read earlier still match and the update goes through.
        if (!c.refused) {
            edited->update();
            EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 9").toString(), "Elveszne");
            continue;
        }
        try {
            edited->update();
            ADD_FAILURE() << "updated";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), errc::kRowChanged);
            EXPECT_EQ(e.description(), kRowChanged);
        }
        // The refused update leaves the set in its edit, so the user's text can still be read and
        // is not lost with the error.
        EXPECT_EQ(edited->field(1).toString(), "Elveszne");
        // A refused deletion leaves the set as it was: still three rows, and still on key 9, even
        // in the round where the store no longer has that row.
        EXPECT_DB_ERROR(deleted->deleteCurrent(), errc::kRowChanged);
        EXPECT_EQ(deleted->recordCount(), 3);
        EXPECT_EQ(deleted->field(0).toInt(), 9);
        EXPECT_EQ(queryRows(path, row9), before);

        // The kept buffer is dropped before the rows are read again. requery makes the first row,
        // key 5, the current one, so row 9 has to be looked up once more before the new edit.
        edited->cancelUpdate();
        edited->requery();
        edited->findFirst("A_ID =9");
        // After the other program's deletion there is nothing left to edit, and the search has to
        // report no match.
        if (before.isEmpty()) {
            EXPECT_TRUE(edited->noMatch());
            continue;
        }
        edited->edit();
        edited->setField(1, "Megmarad");
        edited->update();
        EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 9").toString(), "Megmarad");
    }
}

// A single-row write over a row another program deleted is refused, never
// reported done.
TEST_F(RecordsetTest, SingleRowWriteThatChangesNoRowIsRefused) {
    // The row exists, so the same call that is refused below passes here; the difference is only
    // whether a row was changed.
    db->writeRow("UPDATE Alapanyag SET MEMO = ? WHERE A_ID = ?", {"megvan", 5},
                 data::Operation::Update);
    EXPECT_EQ(stored("SELECT MEMO FROM Alapanyag WHERE A_ID = 5").toString(), "megvan");
    runSql(path, "DELETE FROM Alapanyag WHERE A_ID = 5");
    EXPECT_DB_ERROR(db->writeRow("UPDATE Alapanyag SET MEMO = ? WHERE A_ID = ?", {"elveszne", 5},
                                 data::Operation::Update),
                    errc::kRowChanged);
    EXPECT_DB_ERROR(
        db->writeRow("DELETE FROM Alapanyag WHERE A_ID = ?", {5}, data::Operation::Delete),
        errc::kRowChanged);
    // execute reports the same situation through its result, 0 rows, and does not throw. Callers
    // that need the row to exist have to use writeRow or check the count.
    EXPECT_EQ(db->execute("DELETE FROM Alapanyag WHERE A_ID = ?", {5}, data::Operation::Delete), 0);
}

TEST_F(RecordsetTest, NullIsANullVariantBothWays) {
    auto rs = byKey();
    rs->findFirst("A_ID =9");
    // Null comes back as an invalid QVariant, not as a typed value that happens to be empty, so
    // isValid is enough to tell it from empty text.
    EXPECT_TRUE(rs->field(5).isNull());
    EXPECT_FALSE(rs->field(5).isValid());
    rs->moveFirst();
    // The current row is the first, key 5, whose MEMO was seeded as 'zsákos', so clearing it is a
    // real change to Null.
    rs->edit();
    rs->setField(8, QVariant());  // MEMO cleared
    rs->setField(2, QString());   // a blank text stays text
    rs->update();
    EXPECT_EQ(stored("SELECT MEMO IS NULL FROM Alapanyag WHERE A_ID = 5").toInt(), 1);
    // The part before the bar says text and the part after it is empty: the null QString was
    // stored as empty text. A Null would read "null|NULL".
    EXPECT_EQ(storedAs("EXTRA_ATTR", 5), "text|");
    EXPECT_FALSE(rs->field(8).isValid());
}

// Rows are packed in as few bytes as hold each value; every value comes back
// exactly, with its type, and so do the fields after it. A bare placeholder
// gives the value back as bound on the file; the server types it from where
// it stands, as a literal, which in a select list is text, so there each
// placeholder names its value's type.
TEST_F(RecordsetTest, EveryValueComesBackExactlyWhateverItsSize) {
    // One byte for each letter gives 255 bytes, the largest length that fits in a single byte. The
    // next text has 127 letters of two bytes and two of one, 254 + 2 = 256, the first length that
    // does not fit.
    const QString text255(255, QChar(0x61));
    const QString text256 = QString(127, QChar(0x151)) + "xy";  // 256 bytes in UTF-8
    // The values stand on both sides of the size limits: 127 and -128 fit in 8 bits, 128 and -129
    // do not, and the same holds around 16 and 32 bits. 0.25 is exact in single precision and 0.1
    // is not; 1e300 and -1e39 lie outside its range, while 3.4028234663852886e38 is its largest
    // finite value. Anyone who changes the packing should keep both neighbours of each limit.
    const QVariantList values = {127,
                                 -128,
                                 128,
                                 -129,
                                 32767,
                                 32768,
                                 -32769,
                                 qint64(2147483647),
                                 qint64(2147483648),
                                 qint64(-2147483649),
                                 std::numeric_limits<qint64>::max(),
                                 std::numeric_limits<qint64>::min(),
                                 0.25,
                                 0.1,
                                 -0.0,
                                 1e300,
                                 -1e39,
                                 3.4028234663852886e38,
                                 std::numeric_limits<double>::infinity(),
                                 QString(),
                                 text255,
                                 text256,
                                 QByteArray("\0\xff", 2),
                                 QByteArray(300, '\x7f'),
                                 QVariant()};
    QStringList placeholders;
    // Builds one placeholder for each value in the same order, so placeholder i belongs to value
    // i. The invalid QVariant has no type of its own and goes as text; what is left at the end of
    // the chain are the integers.
    for (const QVariant& v : values) {
        const int type = v.typeId();
        placeholders << (!onServer()                     ? "?"
                         : type == QMetaType::Double     ? "CAST(? AS double precision)"
                         : type == QMetaType::QByteArray ? "CAST(? AS bytea)"
                         : type == QMetaType::QString || !v.isValid() ? "CAST(? AS text)"
                                                                      : "CAST(? AS bigint)");
    }
    // All values come as the fields of a single row, so a value whose size was read wrongly would
    // also spoil the fields behind it.
    const auto rs = db->openRecordset("select " + placeholders.join(", "), values);
    ASSERT_EQ(rs->fieldCount(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant v = rs->field(i);
        const QVariant& expected = values[i];
        if (expected.typeId() == QMetaType::Double) {
            ASSERT_EQ(v.typeId(), QMetaType::Double);
            EXPECT_EQ(v.toDouble(), expected.toDouble());
            // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(v.toDouble()), std::signbit(expected.toDouble()));
        } else if (expected.typeId() == QMetaType::Int ||
                   expected.typeId() == QMetaType::LongLong) {
            // Integers come back as 64-bit values whatever their size, even those bound as a plain
            // int such as 127.
            ASSERT_EQ(v.typeId(), QMetaType::LongLong);
            EXPECT_EQ(v.toLongLong(), expected.toLongLong());
        } else if (expected.isNull() && expected.typeId() != QMetaType::QString) {
            // Only the invalid QVariant belongs here. The null QString is kept out by its type and
            // is compared as text below.
            EXPECT_FALSE(v.isValid());
        } else {
            EXPECT_EQ(v, expected);
        }
    }

    // A row written and read back is packed the same way. An integer column
    // holds 64 bits on the file, 32 on the server.
    const qint64 large = onServer() ? qint64(2147483647) : qint64(2147483648);
    // Works on the first row, key 5. Wide values are written into fields 3, 4, 5 and 8, while 6
    // and 7 between them are left alone and must still read '1701 99 10' and 0.12 afterwards.
    auto set = byKey();
    set->edit();
    set->setField(3, large);
    set->setField(4, 0.1);
    set->setField(5, -1e39);
    set->setField(8, text256);
    set->update();
    EXPECT_EQ(set->field(3).toLongLong(), large);
    EXPECT_EQ(set->field(4).toDouble(), 0.1);
    EXPECT_EQ(set->field(5).toDouble(), -1e39);
    EXPECT_EQ(set->field(6).toString(), "1701 99 10");
    EXPECT_EQ(set->field(7).toDouble(), 0.12);
    EXPECT_EQ(set->field(8).toString(), text256);
}

TEST_F(RecordsetTest, CancelUpdateDropsTheBufferAndWritesNothing) {
    auto rs = byKey();
    rs->edit();
    rs->setField(1, "Más név");
    rs->cancelUpdate();
    EXPECT_EQ(rs->field(1).toString(), "Kristálycukor");
    // After cancelUpdate the set is no longer in an edit, so update and setField are both misuse
    // until edit or addNew is called again.
    EXPECT_DB_ERROR(rs->update(), errc::kMisuse);
    EXPECT_DB_ERROR(rs->setField(1, "x"), errc::kMisuse);
    EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 5").toString(), "Kristálycukor");
}

TEST_F(RecordsetTest, AddNewAppendsTheRowAndKeepsTheCurrentRow) {
    auto rs = db->openRecordset("select * from Alapanyag order by nev");
    // By name the rows are Akácméz (17), Kristálycukor (5) and Zabpehely (9), so one step leads to
    // key 5. Standing in the middle shows later that the position has not moved.
    rs->moveNext();
    ASSERT_EQ(rs->field(0).toInt(), 5);
    rs->addNew();
    // While a row is being added, field reads the new row's buffer and not the current row; a
    // field not yet set is Null.
    EXPECT_FALSE(rs->field(1).isValid());
    rs->setField(0, 100);
    rs->setField(1, "Ánizs");  // would sort first
    rs->setField(2, "");
    rs->setField(4, 0.0);
    rs->update();
    // The new row is placed at the end of the set whatever the statement's order, so the positions
    // of the rows already there stay valid. Only a requery would sort it in.
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->field(0).toInt(), 5);
    rs->moveLast();
    EXPECT_EQ(rs->field(0).toInt(), 100);
    EXPECT_EQ(rs->field(1).toString(), "Ánizs");
    // MEMO was never set: it reads as Null in the set and is Null in the store, too.
    EXPECT_FALSE(rs->field(8).isValid());
    EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 100").toString(), "Ánizs");
    EXPECT_EQ(storedAs("MEMO", 100), "null|NULL");

    rs->moveNext();  // at EOF an added row leaves the position at EOF
    rs->addNew();
    rs->setField(0, 101);
    rs->update();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 5);
}

// A refused update does not end the adding of the row: the name entered is still in the buffer,
// and changing the key from 17 to 18 is enough for the next update to succeed. The count of 4
// shows that only one row was added.
TEST_F(RecordsetTest, FailedUpdateKeepsTheBuffer) {
    auto rs = byKey();
    rs->addNew();
    rs->setField(0, 17);  // taken
    rs->setField(1, "Új anyag");
    EXPECT_DB_ERROR(rs->update(), errc::kConstraint);
    EXPECT_EQ(rs->field(1).toString(), "Új anyag");
    rs->setField(0, 18);
    rs->update();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 18").toString(), "Új anyag");
}

TEST_F(RecordsetTest, DeleteRemovesTheRowAndLeavesNoCurrentRow) {
    auto rs = byKey();
    rs->moveNext();  // 9
    // The set now stands in the gap the row left. Reading or editing there is misuse, although the
    // set is neither empty nor closed, and moveNext goes to the row that followed, 17, without
    // skipping one.
    rs->deleteCurrent();
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_DB_ERROR(rs->field(0), errc::kMisuse);
    EXPECT_DB_ERROR(rs->edit(), errc::kMisuse);
    rs->moveNext();
    EXPECT_EQ(rs->field(0).toInt(), 17);
    EXPECT_EQ(stored("SELECT count(*) FROM Alapanyag WHERE A_ID = 9").toInt(), 0);
}

TEST_F(RecordsetTest, DeletingAReferencedRowIsRefusedWithTheNumberAndKeepsIt) {
    // Each of the three rows is referred to by a link row from SetUp, which joins product 1 with
    // material 17 and with packaging 3.
    const struct {
        const char* sql;
        const char* key;
    } referenced[] = {{"select * from Alapanyag", "A_ID =17"},
                      {"select * from Csomagoló", "CS_ID =3"},
                      {"select * from Késztermék", "K_ID =1"}};
    for (const auto& r : referenced) {
        auto rs = db->openRecordset(r.sql);
        rs->findFirst(r.key);
        ASSERT_FALSE(rs->noMatch());
        const int count = rs->recordCount();
        try {
            rs->deleteCurrent();
            ADD_FAILURE() << "deleted: " << r.sql;
        } catch (const DbError& e) {
            // The number is written out and not taken from errc, so a changed value of the
            // constant would be noticed here.
            EXPECT_EQ(e.number(), -2147467259);
            EXPECT_EQ(e.description(), "A rekord nem törölhető, mert más rekordok hivatkoznak rá.");
        }
        EXPECT_EQ(rs->recordCount(), count);
        // The refused deletion leaves the row current, in contrast to one that succeeds, after
        // which field would throw.
        EXPECT_NO_THROW(rs->field(0));
    }
    EXPECT_EQ(stored("SELECT count(*) FROM Alapanyag WHERE A_ID = 17").toInt(), 1);
    // This was the only row referring to material 17, so the same deletion now has to pass.
    db->execute("DELETE FROM KésztermékAlapanyag WHERE KA_ID = 1");
    auto rs = db->openRecordset("select * from Alapanyag");
    rs->findFirst("A_ID =17");
    EXPECT_NO_THROW(rs->deleteCurrent());
}

TEST_F(RecordsetTest, RequeryRereadsAndMakesTheFirstRowCurrent) {
    auto rs = byKey();
    rs->moveLast();
    // The set holds the rows it read at opening. An insert, even on the same connection, does not
    // show in it until requery, when key 1 sorts to the front and becomes the current row.
    db->execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (?, ?)", {1, "Búzaliszt"});
    EXPECT_EQ(rs->recordCount(), 3);
    rs->requery();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->field(0).toInt(), 1);
}

TEST_F(RecordsetTest, GetRowsGivesFieldThenRowAndMovesPastThem) {
    auto rs = byKey();
    // The first index is the field and the second the row, so first[0] holds the keys 5 and 9.
    // Reading two rows moves the set to the third, 17.
    const auto first = rs->getRows(2);
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(first[0].size(), 2);
    EXPECT_EQ(first[0][0].toInt(), 5);
    EXPECT_EQ(first[0][1].toInt(), 9);
    EXPECT_EQ(first[1][1].toString(), "Zabpehely");
    EXPECT_FALSE(first[5][1].isValid());
    EXPECT_EQ(rs->field(0).toInt(), 17);
    // Asking for more rows than are left gives those that are left, here one, and ends at EOF. A
    // further call there gives columns without values and does not throw, so a loop can stop on an
    // empty column.
    const auto rest = rs->getRows(10);
    EXPECT_EQ(rest[0].size(), 1);
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->getRows(10)[0].size(), 0);
}

// The texts are the values getRows gives, each turned into text: repeated
// texts, texts that differ in their last byte or length, a column whose
// texts stop repeating, long texts, Nulls and numbers with decimals.
TEST_F(RecordsetTest, GetRowTextsAreGetRowsValuesAsTextAndMovePastThem) {
    const QString longText(300, QChar(u'é'));
    const QStringList units = {"kg", "kgs", "db", "k", longText};
    // Adds keys 100 to 123, which sort after the three seeded rows. EXTRA_ATTR goes through the
    // five texts in turn; KESZLET is Null for every fourth row; MEMO alternates between two texts
    // for ten rows and then gives a different one each time, "m10", "m11" and so on.
    for (int i = 0; i < 24; ++i) {
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, KESZLET, MIN_KESZLET, MEMO) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {100 + i, QString("Név %1").arg(i), units[i % units.size()],
             i % 4 == 0 ? QVariant() : QVariant(i * 0.25 - 2),
             i == 7 ? QVariant(1e300) : QVariant(i),
             i < 10 ? QVariant(units[i % 2]) : QVariant(QString("m%1").arg(i))});
    }
    // Called only for values that are neither Null, integer nor text, here the doubles. The "#" in
    // front shows in the result which texts came from it.
    const auto other = [](const QVariant& v) { return QString("#") + v.toString(); };
    // Read through a set of its own, so that rs still stands on its first row when getRowTexts is
    // called.
    const auto values = byKey()->getRows(1000);
    auto rs = byKey();
    const auto texts = rs->getRowTexts(1000, other);
    ASSERT_EQ(texts.size(), 27);
    for (int r = 0; r < texts.size(); ++r) {
        ASSERT_EQ(texts[r].size(), 10);
        for (int f = 0; f < 10; ++f) {
            // The two results are indexed the opposite way round: getRows by field and then row,
            // getRowTexts by row and then field.
            const QVariant& v = values[f][r];
            const QString expected = v.isNull() ? QString()
                                     : v.typeId() == QMetaType::LongLong
                                         ? QString::number(v.toLongLong())
                                     : v.typeId() == QMetaType::QString ? v.toString()
                                                                        : other(v);
            EXPECT_EQ(texts[r][f], expected) << "row " << r << " field " << f;
        }
    }
    // Row 3 is the first added one (i = 0), as the keys 5, 9 and 17 come before it. Its KESZLET is
    // Null and gives empty text; the next row has 1 * 0.25 - 2 = -1.75, passed through the
    // callback.
    EXPECT_EQ(texts[3][1], "Név 0");
    EXPECT_EQ(texts[3][4], "");
    EXPECT_EQ(texts[4][4], "#-1.75");
    EXPECT_TRUE(rs->eof());

    // With a limit below the row count, only that many rows are given and the set stands on the
    // one after them, key 17.
    auto part = byKey();
    EXPECT_EQ(part->getRowTexts(2, other).size(), 2);
    EXPECT_EQ(part->field(0).toInt(), 17);
}

TEST_F(RecordsetTest, JoinedStatementGivesAReadOnlySet) {
    auto rs = db->openRecordset(
        "SELECT KésztermékAlapanyag.KA_ID, KésztermékAlapanyag.A_ID, Alapanyag.NEV, "
        "KésztermékAlapanyag.MENNYISEG FROM Alapanyag, KésztermékAlapanyag WHERE "
        "Alapanyag.A_ID = KésztermékAlapanyag.A_ID AND (KésztermékAlapanyag.K_ID = 1)");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->fieldName(2), "NEV");
    EXPECT_EQ(rs->field(2).toString(), "Akácméz");
    EXPECT_DOUBLE_EQ(rs->field(3).toDouble(), 22.5);
    EXPECT_FALSE(rs->isUpdatable());
    EXPECT_DB_ERROR(rs->edit(), errc::kMisuse);
    EXPECT_DB_ERROR(rs->addNew(), errc::kMisuse);
    EXPECT_DB_ERROR(rs->deleteCurrent(), errc::kMisuse);
    // A single table is not enough: without the key column a row could not be found again for
    // writing. The union below reads one table only, and is read-only as well.
    EXPECT_FALSE(db->openRecordset("select NEV from Alapanyag")->isUpdatable());
    EXPECT_FALSE(db->openRecordset("select * from Alapanyag, Alapegységek")->isUpdatable());
    EXPECT_FALSE(
        db->openRecordset("select * from Alapanyag where A_ID = 5 union select * from Alapanyag")
            ->isUpdatable());
}

TEST_F(RecordsetTest, SeqRowIsUpdatableThroughItsQuotedKeyColumn) {
    // The key column is called "table", a reserved word in SQL, so a statement the set builds for
    // the update has to quote it, or the update would fail.
    auto rs = db->openRecordset("select * from Seq where \"table\" = 'Alapanyag'");
    ASSERT_TRUE(rs->isUpdatable());
    ASSERT_EQ(rs->recordCount(), 1);
    rs->edit();
    // The stored result of 1 means that the counter of a new database starts at 0.
    rs->setField(1, rs->field(1).toLongLong() + 1);
    rs->update();
    EXPECT_EQ(stored("SELECT LAST_ID FROM Seq WHERE \"table\" = 'Alapanyag'").toInt(), 1);
}

TEST_F(RecordsetTest, ExecuteBindsParametersInOrder) {
    db->execute("INSERT INTO AlapanyagÁrak VALUES (?, ?, ?, ?)", {1, 17, 0, 2450.5});
    db->execute("UPDATE Alapanyag SET MEMO = ?, MIN_KESZLET = ? WHERE A_ID = ?",
                {QVariant(), 12, 5});
    EXPECT_EQ(stored("SELECT AR FROM AlapanyagÁrak WHERE AR_ID = 1").toDouble(), 2450.5);
    EXPECT_EQ(storedAs("MEMO", 5), "null|NULL");
    // The value is bound as the integer 12 and is stored as a real number, because the column is
    // one.
    EXPECT_EQ(storedAs("MIN_KESZLET", 5), "real|12");
    EXPECT_DB_ERROR(db->execute("INSERT INTO Nincs VALUES (1)"), errc::kGeneric);
    // Product 1 exists but material 999 does not, so the broken reference is what is reported. The
    // line above, with an unknown table, gets the general number instead.
    EXPECT_DB_ERROR(db->execute("INSERT INTO KésztermékAlapanyag VALUES (?, 1, 999, 1)", {9}),
                    errc::kReferenced);
}

TEST_F(RecordsetTest, DiskFullIsReportedInHungarian) {
    ZENDOR_FILE_ONLY("the file's page limit (max_page_count) stands for a full disk");
    const int pages = stored("PRAGMA page_count").toInt();
    // The limit leaves room for one more page. It has to be set on db itself, since SQLite keeps
    // it for the connection and not in the file. The 200000 characters written next need more than
    // one page at the largest page size SQLite has, 65536 bytes.
    db->execute(QString("PRAGMA max_page_count = %1").arg(pages + 1));
    try {
        db->execute("UPDATE Alapanyag SET MEMO = ? WHERE A_ID = 5", {QString(200000, 'x')});
        ADD_FAILURE() << "no DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), errc::kFull);
        // The message ends with the file's path, so the user can tell which disk is meant.
        EXPECT_EQ(e.description(),
                  "Megtelt a lemez, az adatbázisfájlba nem írható több adat: " + path);
    }
}

TEST_F(RecordsetTest, RecordsetOfAClosedDatabaseFailsCleanly) {
    // The set outlives its database on purpose: first the database is closed, then the object
    // itself is destroyed. In both states the set must answer with a DbError, so it may not reach
    // for the database object without knowing that it is still there.
    auto rs = byKey();
    db->close();
    EXPECT_FALSE(rs->isOpen());
    EXPECT_DB_ERROR(rs->recordCount(), errc::kMisuse);
    EXPECT_DB_ERROR(rs->requery(), errc::kMisuse);
    EXPECT_DB_ERROR(db->openRecordset("select * from Seq"), errc::kMisuse);
    EXPECT_DB_ERROR(db->execute("DELETE FROM Seq"), errc::kMisuse);
    db.reset();
    EXPECT_DB_ERROR(rs->field(0), errc::kMisuse);
}

TEST_F(RecordsetTest, ClosedRecordsetRefusesEverything) {
    auto rs = byKey();
    rs->close();
    EXPECT_FALSE(rs->isOpen());
    EXPECT_DB_ERROR(rs->moveFirst(), errc::kMisuse);
    // Closing twice is allowed, so a caller can close a set without asking whether it is open.
    EXPECT_NO_THROW(rs->close());
}

TEST_F(RecordsetTest, ParametersBindToPlaceholdersAndAgainAtRequery) {
    // A quote in a bound value is a value, never statement text.
    const QString odd = "O'Brien \"x\" --";
    db->execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (?, ?)", {30, odd});
    // The two values are bound in the order of the placeholders; by key the rows are 5 and then
    // 30.
    auto rs = db->openRecordset("select * from Alapanyag where NEV = ? or A_ID = ? order by A_ID",
                                {odd, 5});
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->field(0).toInt(), 5);
    rs->moveNext();
    EXPECT_EQ(rs->field(1).toString(), odd);
    db->execute("DELETE FROM Alapanyag WHERE A_ID = ?", {5}, data::Operation::Delete);
    // The set keeps its statement and its values: the same two are bound again, and only row 30
    // still matches, as row 5 is gone.
    rs->requery();
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(0).toInt(), 30);
    // One placeholder and two values: a surplus value is refused, not ignored.
    EXPECT_DB_ERROR(db->openRecordset("select * from Alapanyag where A_ID = ?", {1, 2}),
                    errc::kGeneric);
}

TEST_F(RecordsetTest, AppendOnlySetReadsNoRowsAndWritesTheOneAdded) {
    auto rs = db->openRecordset("select * from Alapanyag", {}, data::RecordsetMode::AppendOnly);
    // The columns are known although no row is read, so a caller can add to a large table without
    // loading it.
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->fieldCount(), 10);
    rs->addNew();
    rs->setField(0, 40);
    rs->setField(1, "Búzaliszt");
    rs->update();
    // The set counts only the row it added, while the table holds that one and the three seeded
    // ones.
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 40").toString(), "Búzaliszt");
    EXPECT_EQ(stored("SELECT count(*) FROM Alapanyag").toInt(), 4);
    // Adding does not make the new row current; moveFirst is needed to reach it.
    rs->moveFirst();
    EXPECT_EQ(rs->field(0).toInt(), 40);
    rs->requery();
    // Reading again in this mode gives no rows, so the added one disappears from the set but stays
    // in the table.
    EXPECT_EQ(rs->recordCount(), 0);
    // Nothing to append to: a read-only statement is refused at open.
    EXPECT_DB_ERROR(db->openRecordset("select A_ID, NEV || '' from Alapanyag", {},
                                      data::RecordsetMode::AppendOnly),
                    errc::kMisuse);
}

// The table comes from the store's column metadata, whatever the statement's
// spelling; a set that mixes tables or computes a column is read-only. A
// quoted name as the program quotes one (folded) names the table on both
// stores; quoted as the schema spells it only on the file, the server taking
// it as written.
TEST_F(RecordsetTest, UpdatableTableIsTheOneAllColumnsComeFrom) {
    // An empty table name stands for a read-only set.
    struct Case {
        const char* sql;
        const char* table;
    };
    // A vector and not an array, because one more case is added for the file below.
    std::vector<Case> cases = {
        {"select * from Alapanyag", "Alapanyag"},
        {"SELECT * FROM \"alapanyag\" a WHERE a.A_ID = 17", "Alapanyag"},
        {"select a.* from Alapanyag as a order by a.nev", "Alapanyag"},
        {"select A_ID as kulcs, NEV as nev from Alapanyag", "Alapanyag"},
        {"select * from Seq where \"table\" = 'Alapanyag'", "Seq"},
        {"select * from KésztermékAlapanyag k where k.K_ID = 1", "KésztermékAlapanyag"},
        // Joins, a second table read in a condition, expressions, compounds,
        // a key that is not column 0:
        {"SELECT KésztermékAlapanyag.KA_ID, KésztermékAlapanyag.A_ID, Alapanyag.NEV, "
         "KésztermékAlapanyag.MENNYISEG FROM Alapanyag, KésztermékAlapanyag WHERE "
         "Alapanyag.A_ID = KésztermékAlapanyag.A_ID AND (KésztermékAlapanyag.K_ID = 1)",
         ""},
        {"select a.* from Alapanyag a, Alapegységek e where a.EGYSEG = e.E_ID", ""},
        {"select * from Alapanyag where A_ID in (select A_ID from KésztermékAlapanyag)", ""},
        {"select A_ID, NEV || '' from Alapanyag", ""},
        {"select A_ID, count(*) from Alapanyag group by A_ID", ""},
        {"select * from Alapanyag union all select * from Alapanyag", ""},
        {"select NEV, A_ID from Alapanyag", ""},
        {"select A_ID, NEV, NEV from Alapanyag", ""},
    };
    if (!onServer()) {
        cases.push_back({"SELECT * FROM \"Alapanyag\" a WHERE a.A_ID = 17", "Alapanyag"});
    }
    for (const auto& c : cases) {
        auto rs = db->openRecordset(c.sql);
        EXPECT_EQ(rs->tableName(), QString(c.table)) << c.sql;
        // The first character of an empty string is the terminating zero, so this expects an
        // updatable set exactly where a table is named.
        EXPECT_EQ(rs->isUpdatable(), *c.table != 0) << c.sql;
    }
    // An aliased set writes through the table's own column names.
    auto rs = db->openRecordset(
        "select A_ID as kulcs, NEV as nev from \"alapanyag\" a "
        "where a.A_ID = ?",
        {17});
    EXPECT_EQ(rs->fieldName(0), "kulcs");
    // The condition gives row 17 alone, which is current from the start. The field is called "nev"
    // in the set, yet the update has to reach the column NEV of the table behind the alias a.
    rs->edit();
    rs->setField(1, "Virágméz");
    rs->update();
    EXPECT_EQ(stored("SELECT NEV FROM Alapanyag WHERE A_ID = 17").toString(), "Virágméz");
    EXPECT_EQ(rs->field(1).toString(), "Virágméz");
    auto join =
        db->openRecordset("select a.* from Alapanyag a, Alapegységek e where a.EGYSEG = e.E_ID");
    EXPECT_DB_ERROR(join->edit(), errc::kMisuse);
}

TEST_F(RecordsetTest, StatementWithoutRowsIsNotRunAsARecordset) {
    // The refusal must come before the statement has any effect: the count below shows that all
    // three rows are still there.
    EXPECT_DB_ERROR(db->openRecordset("delete from Alapanyag"), errc::kMisuse);
    EXPECT_EQ(stored("SELECT count(*) FROM Alapanyag").toInt(), 3);
}

// Values go as parameters, never as statement text, and come back typed as
// they went: the extremes of a 64-bit integer, doubles exactly (a denormal,
// infinity), text with quotes, placeholders and a backslash, bytes with a
// zero, empty text and bytes, Null. A null QString is text, not Null; true is
// 1; a text that reads as a number stays text in a text column.
TEST_F(RecordsetTest, ValuesGoAsParametersAndComeBackAsTheyWent) {
    // One column for each kind of value, so each comparison below can also demand the type that
    // belongs to its column.
    runSql(path,
           "CREATE TABLE v (id integer PRIMARY KEY, n bigint, d double precision, t text, b "
           "bytea)");
    const double denormal = std::numeric_limits<double>::denorm_min();
    // The length is given because the text begins with a zero byte, at which a constructor without
    // a length would stop.
    const QByteArray bytes("\0\x01\xff'\"\\x", 7);
    const QString hostile = "O'Brien \"x\" ?; DROP TABLE v; -- \\ Árvíztűrő tükörfúrógép";
    // Row by row the same as the expected list below, but for two values: the null QString in row
    // 3 comes back as "", and true in row 5 as 1.
    const QList<QVariantList> written = {
        {1, qint64(std::numeric_limits<qint64>::max()), 0.1, hostile, bytes},
        {2, qint64(std::numeric_limits<qint64>::min()), 1e300, QString(""), QByteArray()},
        {3, QVariant(), denormal, QString(), QVariant()},
        {4, 0, -2.5e-7, QVariant(), QVariant()},
        {5, true, std::numeric_limits<double>::infinity(), "12.5", QVariant()},
    };
    for (const QVariantList& row : written) {
        EXPECT_EQ(db->execute("INSERT INTO v VALUES (?, ?, ?, ?, ?)", row, data::Operation::Insert),
                  1);
    }
    const QList<QVariantList> expected = {
        {1, qint64(std::numeric_limits<qint64>::max()), 0.1, hostile, bytes},
        {2, qint64(std::numeric_limits<qint64>::min()), 1e300, "", QByteArray()},
        {3, QVariant(), denormal, "", QVariant()},  // a null QString is text, not Null
        {4, 0, -2.5e-7, QVariant(), QVariant()},
        {5, 1, std::numeric_limits<double>::infinity(), "12.5", QVariant()},
    };
    // Indexed by column, in the order of the table: id, n, d, t, b.
    const QMetaType::Type types[] = {QMetaType::LongLong, QMetaType::LongLong, QMetaType::Double,
                                     QMetaType::QString, QMetaType::QByteArray};
    auto rs = db->openRecordset("SELECT * FROM v ORDER BY id");
    ASSERT_EQ(rs->recordCount(), 5);
    for (int i = 0; !rs->eof(); rs->moveNext(), ++i) {
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
            const QVariant got = rs->field(j);
            const QVariant want = expected[i][j];
            // Null is settled first, and a mismatch ends the test, because the type and value
            // checks make sense only when both sides hold something.
            ASSERT_EQ(got.isNull(), want.isNull());
            if (!want.isNull()) {
                EXPECT_EQ(got.typeId(), types[j]);
                EXPECT_EQ(got, want);  // doubles exactly
            }
        }
    }
    // A whole sum is an integer.
    EXPECT_EQ(db->openRecordset("SELECT sum(n) FROM v WHERE id IN (3, 4)")->field(0).typeId(),
              QMetaType::LongLong);
    // A "?" in a literal is no parameter; a count that does not match is refused.
    auto literal = db->openRecordset("SELECT '?' || ?", {"!"});
    // The quoted "?" stays as it is and only the second one is filled, so the single value "!" is
    // the right number of values.
    EXPECT_EQ(literal->field(0).toString(), "?!");
    try {
        db->execute("SELECT ?, ?", {1});
        ADD_FAILURE() << "no DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), errc::kGeneric);
        EXPECT_EQ(e.description(), "Az utasítás 2 paramétert vár, 1 érkezett.");
    }
    // The text with DROP TABLE in it was stored as a value, so the table and its five rows are
    // still there.
    EXPECT_EQ(stored("SELECT count(*) FROM v").toInt(), 5);
    // Not a number, as a double column holds it on the server; the file has
    // no such value (SQLite stores it as Null).
    if (onServer()) {
        // NaN is not equal even to itself, so it is tested with isnan and not by comparison.
        EXPECT_TRUE(
            std::isnan(db->openRecordset("SELECT ?::float8", {std::nan("")})->field(0).toDouble()));
    }
}

// One table's rows, its key first, are updatable, anything else is
// read-only; a table's rows without an order of their own come in key order,
// wherever the store keeps a rewritten row.
TEST_F(RecordsetTest, RecordSetsAreUpdatableAndInKeyOrderWithoutAnOrderOfTheirOwn) {
    const struct {
        QString sql;
        bool updatable;
    } cases[] = {
        {"select * from Alapanyag where A_ID > ? order by nev", true},
        {"select A_ID, NEV from Alapanyag", true},
        {"select NEV, A_ID from Alapanyag", false},  // the key is not first
        {"select Alapanyag.A_ID, Alapegységek.EGYSEG from Alapanyag, Alapegységek", false},
        {"select Alapanyag.* from Alapanyag, Alapegységek where Alapanyag.EGYSEG = "
         "Alapegységek.E_ID",
         false},
        {"select count(*) from Alapanyag", false},
        {"select * from Alapanyag where A_ID in (select A_ID from KésztermékAlapanyag)", false},
        {"select * from Alapanyag where A_ID = (select max(A_ID) from Alapanyag)", false},
        {"select A_ID, NEV as Megnevezes from Alapanyag", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The 0 is bound only where the statement has a placeholder, since a count that does not
        // match would be refused. No seeded key is 0 or less, so the condition keeps every row.
        auto rs = db->openRecordset(c.sql, c.sql.contains('?') ? QVariantList{0} : QVariantList{});
        EXPECT_EQ(rs->isUpdatable(), c.updatable);
    }
    // Field names as the schema spells them, an alias as written; the server
    // folds an unquoted alias (the windows match field names whatever their
    // case).
    auto named = db->openRecordset("select A_ID, NEV as Megnevezes from Alapanyag");
    EXPECT_EQ(named->fieldName(0), "A_ID");
    EXPECT_EQ(named->fieldName(1), onServer() ? "megnevezes" : "Megnevezes");

    // Key 3 is left out because SetUp already added it; together they make 1 to 5.
    for (int key : {1, 2, 4, 5}) {
        db->execute("INSERT INTO Csomagoló (CS_ID, DESCRIPTION) VALUES (?, ?)",
                    {key, QString("Doboz %1").arg(key)});
    }
    // Collects the first field of each row as text, in the order in which the set gives the rows.
    const auto keys = [&](const QString& sql) {
        QStringList out;
        for (auto rs = db->openRecordset(sql); !rs->eof(); rs->moveNext()) {
            out << rs->field(0).toString();
        }
        return out;
    };
    const QStringList before = keys("select CS_ID from Csomagoló order by CS_ID");
    ASSERT_EQ(before, (QStringList{"1", "2", "3", "4", "5"}));
    db->execute("update Csomagoló set MEMO = 'x' where CS_ID = ?", {before.first()});
    EXPECT_EQ(keys("select * from Csomagoló"), before);
    // An ORDER BY in a literal or a comment is not the set's own.
    EXPECT_EQ(keys("select CS_ID from Csomagoló where DESCRIPTION <> 'order by "
                   "DESCRIPTION' -- order by DESCRIPTION"),
              before);
    // An order of the statement's own wins over the key order: descending, the first key is "5",
    // the last of the ascending list.
    EXPECT_EQ(keys("select CS_ID from Csomagoló order by CS_ID desc").first(), before.last());
}

// The store's refusals of a write that breaks a reference or repeats a key
// come with the program's numbers and Hungarian descriptions.
TEST_F(RecordsetTest, RefusedWritesCarryTheProgramsNumbersAndHungarianDescriptions) {
    // The first three cases share one number and differ only in the description, which follows the
    // kind of operation passed to execute. A caller that passes the wrong kind would show the user
    // the wrong sentence. The last case needs a unit with key 1, which a new database has.
    const struct {
        QString sql;
        QVariantList params;
        data::Operation op;
        int number;
        QString description;
    } cases[] = {
        {"DELETE FROM Alapanyag WHERE A_ID = ?",
         {17},
         data::Operation::Delete,
         errc::kReferenced,
         "A rekord nem törölhető, mert más rekordok hivatkoznak rá."},
        {"INSERT INTO KésztermékAlapanyag VALUES (?, ?, ?, 1)",
         {9999, 1, 9999},
         data::Operation::Insert,
         errc::kReferenced,
         "A rekord nem menthető, mert olyan rekordra hivatkozik, amely nem létezik."},
        {"UPDATE KésztermékAlapanyag SET A_ID = ?",
         {9999},
         data::Operation::Update,
         errc::kReferenced,
         "A módosítás nem menthető, mert megszakítaná a rekordok közötti hivatkozást."},
        {"INSERT INTO Alapegységek VALUES (?, ?)",
         {1, "kg"},
         data::Operation::Insert,
         errc::kConstraint,
         "Már létezik rekord ezzel az azonosítóval."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            db->execute(c.sql, c.params, c.op);
            ADD_FAILURE() << "no DbError";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
        }
    }
    // After all four refusals the link row is unchanged, so none of the writes had a partial
    // effect.
    EXPECT_EQ(queryRows(path, "SELECT KA_ID, K_ID, A_ID FROM KésztermékAlapanyag"),
              QStringList{"1|1|17"});
}

// The next key passes the table's largest key; without a usable counter
// there is none.
TEST_F(RecordsetTest, TheNextKeyPassesTheTablesLargestKeyAndTheCounter) {
    // Gives the description of the error, or an empty string when a key was handed out, so both
    // outcomes can be compared as text.
    const auto take = [&](const QString& key) {
        try {
            db->takeNextKey(key);
        } catch (const DbError& e) {
            return e.description();
        }
        return QString();
    };
    db->execute("INSERT INTO Csomagoló (CS_ID) VALUES (?)", {41});
    // The counter is set behind the table: the largest key is 41 and the counter says 7. Counting
    // on from 7 would sooner or later hand out a key already in use, so the next key is 41 + 1.
    db->execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = ?", {7, "Csomagoló"});
    EXPECT_EQ(db->takeNextKey("Csomagoló"), 42);  // the table's largest key, plus one
    // No row 42 was inserted and the largest key is still 41, so 43 can only come from the
    // counter, which the call before must have raised to 42.
    EXPECT_EQ(db->takeNextKey("Csomagoló"), 43);  // then the counter's
    // A name without a counter gives 0 and no error, unlike an empty counter, which throws.
    // Callers have to check for 0 before using the result as a key.
    EXPECT_EQ(db->takeNextKey("Nincs ilyen"), 0);
    db->execute("UPDATE Seq SET LAST_ID = NULL WHERE \"table\" = ?", {"Csomagoló"});
    EXPECT_EQ(take("Csomagoló"), "A(z) 'Csomagoló' azonosítószámláló üres.");
    // This is the largest 32-bit signed integer, so adding one would overflow such a key; the call
    // is refused.
    db->execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = ?", {2147483647, "Csomagoló"});
    EXPECT_EQ(take("Csomagoló"),
              "A(z) 'Csomagoló' azonosítószámláló elérte a legnagyobb kiadható értéket.");
    // The refused call has not changed the counter, neither raising it nor wrapping it round.
    EXPECT_EQ(stored("select LAST_ID from Seq where \"table\" = 'Csomagoló'").toLongLong(),
              2147483647);
}

}  // namespace
}  // namespace zendor::test
