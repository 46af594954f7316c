// The connection to a PostgreSQL server: what a failed start-up says, values
// through bound parameters, the server's refusals as the program's numbers,
// and a lost server met at the next action and reconnected at the one after.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "data/postgres/PgConnection.h"
#include "data/postgres/PgErrors.h"
#include "data/postgres/PgSql.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

using data::DbError;
using data::Operation;
using data::postgres::PgConnection;

// Compared as a whole text wherever a statement meets a session that has just ended. When the
// attempt to reconnect fails as well, the text is a longer one, which the stopped-server test
// checks by its start and its end.
const QString kLost =
    "A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért a művelet nem fejeződött be. A "
    "beírt adatok az ablakban maradtak; a program a következő műveletnél újra kapcsolódik, a "
    "mentés akkor megismételhető.";

// An environment variable set for one scope, and put back afterwards.
class ScopedEnv {
  public:
    // The initialisers read the old state before the body overwrites it. Whether the variable was
    // set is kept apart from its value, because qgetenv returns an empty array both for an unset
    // variable and for one set to empty text.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // A variable that did not exist before has to be removed again. Putting it back as empty
        // text would leave it set, which is a different state for code that asks whether it
        // exists.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

  private:
    // Kept as a pointer, not copied, so the name must stay valid until the destructor has run. The
    // uses here pass string literals, which do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The DbError that running FN throws; number 0 when nothing is thrown.
DbError failureOf(const std::function<void()>& fn) {
    // Any exception other than a DbError passes through and fails the running test by itself, so
    // it is not mistaken for a refusal by the server.
    try {
        fn();
    } catch (const DbError& e) {
        return e;
    }
    // The empty result does not fail here. A test that expected a refusal fails where it compares
    // the number or the description, so a caller that drops the result checks nothing.
    return DbError(0, {});
}

DbError connectError(const QString& address) {
    // The connection lives only inside the lambda, so a start-up that succeeds is closed again at
    // once and shows up as number 0.
    return failureOf([&] { PgConnection c(address); });
}

QString backendPid(PgConnection& c) {
    // Returned as text because endSession passes it on as a parameter, which the server then casts
    // back to int.
    return c.execute("SELECT pg_backend_pid()").value(0, 0).toString();
}

void endSession(const QString& pid) {
    // Runs on a session of its own through the test server's address, since a session cannot be
    // used to watch its own end. The 5000 is the time in milliseconds the server waits for the
    // other process to go. Without that wait, the next statement of the test might still reach a
    // live session and the expected loss would not come.
    serverRows(testServer(), "SELECT pg_terminate_backend($1::int, 5000)", {pid});
}

// A password file of the test's own (libpq's PGPASSFILE), so that no
// ~/.pgpass of the machine takes part.
class PasswordFile {
  public:
    // The variable is set from the folder's path even when LINES is empty. An empty file then
    // stands in for the user's own, so a case without a password really has none.
    explicit PasswordFile(const QString& lines)
        : m_env("PGPASSFILE", m_dir.file("pgpass").toUtf8()) {
        QFile f(m_dir.file("pgpass"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.toUtf8());
        // On Unix libpq ignores a password file that the group or others can read, so the file is
        // narrowed to its owner. The lines reach the disk when f is closed at the end of this
        // constructor, before a test connects.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QString folder() const { return m_dir.path(); }

  private:
    // Must stay declared before m_env: members are initialised in the order of declaration, and
    // m_env takes its value from this folder's path. Destruction runs the other way round, so the
    // variable is put back before the folder object goes.
    TempDir m_dir;
    ScopedEnv m_env;
};

// Each case connects once under its own password file and an empty service file, then checks three
// things: the number, the whole description, and that the secret does not appear in it.
TEST(PgConnectionTest, StartUpFailuresNameWhatIsMissingAndNeverThePassword) {
    PgDatabase db;
    const QString secret = "Titok-8472";
    const QString guarded = db.createRole("jelszavas", secret);
    const QString locked = db.createRole("kizart");
    // A new database lets everyone connect through PUBLIC, so the right has to be taken from
    // PUBLIC to leave the role 'kizart' without it. The cases of the guarded role are not
    // disturbed, because the server checks the password before the CONNECT right.
    db.rows("REVOKE CONNECT ON DATABASE " + db.name() + " FROM PUBLIC");
    const QString nowhere = "/tmp/zendor-nincs-itt-szerver";
    // Takes the first word of the address and cuts the five characters of "host=" from it:
    // "host=/tmp/pg dbname=postgres" gives "/tmp/pg". The test server's address must therefore
    // begin with its host.
    const QString host = testServer().section(' ', 0, 0).mid(5);
    struct Case {
        const char* what;
        QString address;
        QString passwords;  // the lines of the password file
        int number;
        QString description;  // a regular expression for the whole text
    };
    // Fixed texts go through escape(), since they hold dots and parentheses that a pattern would
    // read as operators. Only wording that comes from libpq or the server stays a loose pattern. A
    // line of the password file reads host:port:database:user:password, where a star matches
    // anything. The wrong password is the real one with a prefix, so the search for the secret
    // would also find the wrong one if a message repeated it.
    const QList<Case> cases = {
        {"no server", "host=" + nowhere + " dbname=x", "", data::errc::kCantOpen,
         QRegularExpression::escape("Az adatbázis-kiszolgáló nem érhető el (" + nowhere +
                                    ", port 5432). Ellenőrizze, hogy a kiszolgáló fut-e, és hogy "
                                    "a címe helyes-e. Részletek: ") +
             ".+"},
        {"no database", testServer().replace("dbname=postgres", "dbname=nincs_ilyen"), "",
         data::errc::kCantOpen,
         QRegularExpression::escape("Az adatbázis nem létezik a kiszolgálón (" + host +
                                    ", port 5432): 'nincs_ilyen'. Az üres adatbázist a "
                                    "kiszolgáló rendszergazdája hozza létre (createdb), a "
                                    "táblákat a zendor-db init.")},
        {"no role", db.address("nincs_ilyen_szerepkor"), "", data::errc::kCantOpen,
         QRegularExpression::escape(
             "Az adatbázis-kiszolgáló nem engedi be a(z) 'nincs_ilyen_szerepkor' szerepkört "
             "a(z) '" +
             db.name() +
             "' adatbázisba: a szerepkör nem létezik, vagy a kiszolgáló hozzáférési szabályai "
             "(pg_hba.conf) nem engedik a belépését.")},
        {"no password", db.address(guarded), "", data::errc::kCantOpen,
         QRegularExpression::escape(
             "Az adatbázis-kiszolgáló jelszót kér a(z) '" + guarded +
             "' szerepkörhöz, de jelszó nincs megadva. A jelszót a zendor.ini nem tartalmazhatja: "
             "a ~/.pgpass fájlba, a PGPASSFILE változó által megnevezett fájlba, a "
             "szolgáltatásfájlba (service=NÉV) vagy a PGPASSWORD környezeti változóba kell írni.")},
        {"wrong password", db.address(guarded), "*:*:*:" + guarded + ":Rossz-" + secret + "\n",
         data::errc::kCantOpen,
         QRegularExpression::escape("Az adatbázis-kiszolgáló elutasította a(z) '" + guarded +
                                    "' szerepkör bejelentkezését: a jelszó hibás, vagy nincs "
                                    "ilyen szerepkör.")},
        {"no CONNECT right", db.address(locked), "", data::errc::kCantOpen,
         QRegularExpression::escape("A(z) '" + locked +
                                    "' szerepkörnek nincs joga kapcsolódni "
                                    "a(z) '" +
                                    db.name() + "' adatbázishoz (CONNECT).")},
        {"password in the address", db.address(guarded) + " password=" + secret, "",
         data::errc::kAuth,
         QRegularExpression::escape(
             "Az adatbázis-kiszolgáló címében nem állhat jelszó. A jelszót a libpq a ~/.pgpass "
             "fájlból, a PGPASSFILE változó által megnevezett fájlból, a szolgáltatásfájlból "
             "(service=NÉV) vagy a PGPASSWORD környezeti változóból veszi.")},
        {"password in a URI", "postgresql://" + guarded + ":" + secret + "@localhost/x", "",
         data::errc::kAuth, "Az adatbázis-kiszolgáló címében nem állhat jelszó\\..*"},
        {"unreadable address", "host=x password " + secret, "", data::errc::kCantOpen,
         QRegularExpression::escape(
             "Az adatbázis-kiszolgáló címe nem értelmezhető. A cím libpq-kapcsolódási szöveg "
             "(például: host=szerver dbname=zendor user=iroda) vagy service=NÉV.")},
        {"unknown service", "service=zendor_nincs_ilyen", "", data::errc::kCantOpen,
         "A kapcsolódási beállítások hibásak: .*zendor_nincs_ilyen.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both environment guards of this loop must live until connectError returns, as libpq
        // looks the variables up while it connects. They are undone at the end of each turn, so no
        // case sees the files of the one before.
        PasswordFile passwords(c.passwords);
        const QString services = passwords.folder() + "/pg_service.conf";
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement. The file exists but is empty, so the unknown service fails on its name.
        QFile(services).open(QIODevice::WriteOnly);  // no service in it
        ScopedEnv serviceFile("PGSERVICEFILE", services.toUtf8());
        const DbError e = connectError(c.address);
        EXPECT_EQ(e.number(), c.number);
        // The pattern is anchored at both ends, so an extra sentence before or after the expected
        // text fails the case too.
        EXPECT_TRUE(QRegularExpression("^" + c.description + "$").match(e.description()).hasMatch())
            << e.description().toStdString();
        // Checked in every case, including those whose address or password file holds the secret,
        // where a message quoting its input would give it away.
        EXPECT_FALSE(e.description().contains(secret));
    }
}

// The address names nothing but a service. Host, database and role come from the service file and
// the password from the password file, so the test passes only if libpq reads both.
TEST(PgConnectionTest, ConnectsThroughAServiceWithThePasswordInLibpqsOwnFile) {
    PgDatabase db;
    const QString role = db.createRole("iroda", "Iroda-Jelszo-1");
    TempDir dir;
    QFile service(dir.file("pg_service.conf"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // A service file holds one keyword=value pair on a line, while an address separates the pairs
    // by spaces: "host=a dbname=b" becomes two lines under the section's name. This works as long
    // as no value contains a space.
    service.write(("[zendor_proba]\n" + db.address(role).replace(' ', '\n') + "\n").toUtf8());
    // Closed before the connection is made, so that the buffered text is in the file when libpq
    // reads it.
    service.close();
    PasswordFile passwords("*:*:*:" + role + ":Iroda-Jelszo-1\n");
    ScopedEnv serviceFile("PGSERVICEFILE", dir.file("pg_service.conf").toUtf8());
    PgConnection c("service=zendor_proba");
    EXPECT_EQ(c.user(), role);
    EXPECT_EQ(c.database(), db.name());
    // user() is asked of the connection object; this asks the server, which proves that the
    // session really runs as that role.
    EXPECT_EQ(c.execute("SELECT current_user").value(0, 0).toString(), role);
}

// Checks two functions that read the statement's text without a server: one turns question marks
// into $1, $2 and so on, the other looks for an ORDER BY of the statement's own.
TEST(PgConnectionTest, PlaceholdersAreNumberedOutsideLiteralsNamesAndComments) {
    // A doubled quote does not end a literal or a quoted name, so the marks in 'it''s ?' and
    // "a?""b" stay as they are. In the third case five marks stand in the text, two of them in
    // comments, which leaves three parameters. A literal that is never closed runs to the end of
    // the text and hides its mark.
    const struct {
        QString sql, expected;
        int count;
    } cases[] = {
        {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = $1 AND b = $2", 2},
        {"SELECT '?', 'it''s ?', ? FROM \"a?\"\"b\"", "SELECT '?', 'it''s ?', $1 FROM \"a?\"\"b\"",
         1},
        {"SELECT ? -- why?\n, ? /* what? */ , ?", "SELECT $1 -- why?\n, $2 /* what? */ , $3", 3},
        {"SELECT 1 -- ?", "SELECT 1 -- ?", 0},
        {"SELECT '?", "SELECT '?", 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a function which left the count unset would fail even in the cases
        // that expect 0.
        int count = -1;
        EXPECT_EQ(data::postgres::numberedPlaceholders(c.sql, &count), c.expected);
        EXPECT_EQ(count, c.count) << c.sql.toStdString();
    }
    // Whether a statement orders its rows: its own ORDER BY only.
    const struct {
        QString sql;
        bool orders;
    } orders[] = {
        {"select * from Alapanyag order by nev", true},
        {"SELECT * FROM t ORDER\n  BY 1", true},
        {"select * from Csomagoló", false},
        {"select * from t where x in (select y from u order by y)", false},
        {"select 'order by' from t -- order by x", false},
        {"select \"order\" by_x from t", false},
    };
    // ORDER and BY may be parted by a line break. The words do not count inside a subquery, a
    // literal or a comment, nor does a column named "order" followed by an alias that begins with
    // by.
    for (const auto& o : orders) {
        EXPECT_EQ(data::postgres::ordersItsRows(o.sql), o.orders) << o.sql.toStdString();
    }
}

// Writes five rows through parameters and reads them back, checking type and value column by
// column. The values sit at the edges of their types, where a conversion would first lose
// something.
TEST(PgConnectionTest, ValuesGoAsParametersAndComeBackAsTheFileGivesThem) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce(
        "CREATE TABLE v (id integer PRIMARY KEY, n bigint, d double precision, t text, b bytea)");
    // The smallest positive double. It comes back unchanged only if the value travels with its
    // full precision and is not rounded to zero.
    const double denormal = std::numeric_limits<double>::denorm_min();
    // The length is given because the first byte is zero, where a C string would end. The seven
    // bytes are 0, 1, 255, a single quote, a double quote, a backslash and an x.
    const QByteArray bytes("\0\x01\xff'\"\\x", 7);
    // Holds a quote, a question mark, a semicolon and a comment sign. Pasted into the statement it
    // would end the literal or be counted as a placeholder; as a parameter it is plain text.
    const QString hostile = "O'Brien \"x\" ?; DROP TABLE v; -- \\ Árvíztűrő tükörfúrógép";
    const QList<QVariantList> rows = {
        {1, qint64(std::numeric_limits<qint64>::max()), 0.1, hostile, bytes},
        {2, qint64(std::numeric_limits<qint64>::min()), 1e300, QString(""), QByteArray()},
        {3, QVariant(), denormal, QString(), QVariant()},
        {4, 0, -2.5e-7, QVariant(), QVariant()},
        {5, true, std::numeric_limits<double>::infinity(), "12.5", QVariant()},
    };
    for (const QVariantList& row : rows) {
        EXPECT_EQ(
            c.execute("INSERT INTO v VALUES (?, ?, ?, ?, ?)", row, Operation::Insert).changedRows(),
            1);
    }
    const data::postgres::PgResult r = c.execute("SELECT * FROM v ORDER BY id");
    ASSERT_EQ(r.rowCount(), 5);
    // Differs from what was sent in two places: the null QString of row 3 comes back as empty
    // text, and the true of row 5 as the integer 1.
    const QList<QVariantList> expected = {
        {1, qint64(std::numeric_limits<qint64>::max()), 0.1, hostile, bytes},
        {2, qint64(std::numeric_limits<qint64>::min()), 1e300, "", QByteArray()},
        {3, QVariant(), denormal, "", QVariant()},  // a null QString is text, not Null
        {4, 0, -2.5e-7, QVariant(), QVariant()},
        {5, 1, std::numeric_limits<double>::infinity(), "12.5", QVariant()},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const QVariant got = r.value(i, j);
            const QVariant want = expected[i][j];
            SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
            // Compared before the value, since a Null converts to 0 or to empty text and would
            // pass for such a value below.
            EXPECT_EQ(got.isNull(), want.isNull());
            if (want.isNull()) {
                continue;
            }
            switch (j) {
                case 0:
                case 1:
                    // Both integer columns come back as 64-bit numbers, although id is a 32-bit
                    // integer on the server.
                    EXPECT_EQ(got.typeId(), QMetaType::LongLong);
                    EXPECT_EQ(got.toLongLong(), want.toLongLong());
                    break;
                case 2:
                    EXPECT_EQ(got.typeId(), QMetaType::Double);
                    // Compared without a tolerance, so that one lost digit of 0.1 or of the
                    // denormal fails. Infinity equals itself and needs no case of its own.
                    EXPECT_EQ(got.toDouble(), want.toDouble());  // exactly
                    break;
                case 3:
                    EXPECT_EQ(got.typeId(), QMetaType::QString);
                    EXPECT_EQ(got.toString(), want.toString());
                    break;
                default:
                    EXPECT_EQ(got.typeId(), QMetaType::QByteArray);
                    EXPECT_EQ(got.toByteArray(), want.toByteArray());
                    break;
            }
        }
    }
    // Stands apart from the table of rows because NaN is not equal to itself and the comparison
    // above could not accept it.
    EXPECT_TRUE(std::isnan(c.execute("SELECT ?::float8", {std::nan("")}).value(0, 0).toDouble()));
    // A numeric that is whole is an integer, as a sum is on the file.
    EXPECT_EQ(c.execute("SELECT sum(n) FROM v WHERE id IN (3, 4)").value(0, 0).typeId(),
              QMetaType::LongLong);
    // The sum above is a numeric on the server, because n is a bigint. It adds a Null and a 0,
    // gives a whole 0 and arrives as an integer, while 2.5 has a fraction and arrives as a double.
    EXPECT_EQ(c.execute("SELECT 2.5::numeric").value(0, 0), QVariant(2.5));
    // A "?" in a literal is no parameter; a count that does not match is refused.
    EXPECT_EQ(c.execute("SELECT '?' || ?", {"!"}).value(0, 0).toString(), "?!");
    // Two placeholders and one value. The description names both counts, so it can be checked as a
    // whole.
    const DbError e = failureOf([&] { c.execute("SELECT ?, ?", {1}); });
    EXPECT_EQ(e.number(), data::errc::kGeneric);
    EXPECT_EQ(e.description(), "Az utasítás 2 paramétert vár, 1 érkezett.");
    // Five rows went in and the table still stands, so the DROP TABLE in the text of row 1 was
    // stored and not run.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM v"), "5");
}

// The tables a plan reads and whether it holds a subplan.
void collectReads(const QJsonObject& node, QStringList& tables, bool& subplan) {
    // In the plan only nodes that read a table carry this key; joins, sorts and aggregates do not,
    // and are passed through to their children. A table that is read twice is listed twice.
    if (node.contains("Relation Name")) {
        tables << node["Relation Name"].toString();
    }
    // Once set it stays set, since the flag is shared by the whole walk through the tree.
    subplan = subplan || node.contains("Subplan Name");
    for (const QJsonValue& child : node["Plans"].toArray()) {
        collectReads(child.toObject(), tables, subplan);
    }
}

QString reads(PgConnection& c, const QString& sql) {
    QStringList tables;
    bool subplan = false;
    // A plan in JSON is an array with one object for the statement, and the root node is under its
    // "Plan" key.
    collectReads(c.genericPlan(sql).array().first().toObject()["Plan"].toObject(), tables, subplan);
    // Sorted because the planner chooses the order in which it joins the tables, and the test must
    // not depend on that.
    tables.sort();
    return tables.join(',') + (subplan ? " +subplan" : "");
}

TEST(PgConnectionTest, AStatementsShapeAndPlanTellWhereEachFieldComesFrom) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY, nev text)");
    c.executeOnce("CREATE TABLE r (id integer PRIMARY KEY, k_id integer REFERENCES k (id))");
    // Object ids are given out by the server and differ from one database to the next, so they are
    // looked up and not written into the cases.
    const unsigned k = db.scalar("SELECT 'k'::regclass::oid").toUInt();
    const unsigned r = db.scalar("SELECT 'r'::regclass::oid").toUInt();
    const struct {
        QString sql;
        int parameters;
        QString names;
        // The table each output column is taken from, as an object id; 0 for a computed column
        // such as count(*).
        QVector<unsigned> tables;
        // The column's place within its own table, counted from 1, and 0 for a computed one.
        // "select nev, id from k" therefore gives 2, 1.
        QVector<int> positions;
        QString reads;
    } cases[] = {
        {"select * from k where id = ? order by nev", 1, "id,nev", {k, k}, {1, 2}, "k"},
        {"select nev, id from k", 0, "nev,id", {k, k}, {2, 1}, "k"},
        {"select r.id, k.nev from k, r where k.id = r.k_id", 0, "id,nev", {r, k}, {1, 2}, "k,r"},
        {"select count(*) AS N from k", 0, "n", {0}, {0}, "k"},
        {"select * from k where id in (select k_id from r where id = ?)",
         1,
         "id,nev",
         {k, k},
         {1, 2},
         "k,r"},
        {"select * from k where id = (select max(k_id) from r)",
         0,
         "id,nev",
         {k, k},
         {1, 2},
         "k,r +subplan"},
    };
    // The IN subquery is planned as a join, so both tables are read without a subplan. The
    // comparison with max(k_id) needs one value worked out separately, which shows as a subplan.
    // The name N comes back as n, because the server folds unquoted names to lower case.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.sql.toStdString());
        const PgConnection::Shape& s = c.shape(t.sql);
        EXPECT_EQ(s.parameters, t.parameters);
        EXPECT_EQ(s.names.join(','), t.names);
        EXPECT_EQ(s.tables, t.tables);
        EXPECT_EQ(s.positions, t.positions);
        EXPECT_EQ(reads(c, t.sql), t.reads);
    }
    // The generic plan is for the statement, not for the Nulls it was shown.
    EXPECT_EQ(c.execute("select * from k where id = ? order by nev", {QVariant()}).rowCount(), 0);
    // Asking for a generic plan must not leave the session's planning mode changed, or later
    // statements would be planned differently.
    EXPECT_EQ(c.execute("SELECT current_setting('plan_cache_mode')").value(0, 0).toString(),
              "auto");
}

// One connection goes through all the refusals in turn, so each case also shows that the refusal
// before it left the connection usable.
TEST(PgConnectionTest, ServerRefusalsCarryTheProgramsNumbersAndHungarianDescriptions) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY, nev text NOT NULL)");
    c.executeOnce("CREATE TABLE r (id integer PRIMARY KEY, k_id integer REFERENCES k (id))");
    c.executeOnce("INSERT INTO k VALUES (1, 'a')");
    c.executeOnce("INSERT INTO r VALUES (1, 1)");
    // Created without a grant on the tables, so that reading k below is refused for lack of
    // rights.
    const QString reader = db.createRole("olvaso");
    struct Case {
        QString sql;
        QVariantList params;
        // Chooses the wording. The same broken foreign key reads differently for a delete, an
        // insert and an update, as the first three cases show.
        Operation op;
        int number;
        QString description;  // a regular expression for the whole text
    };
    // Row 1 of r refers to row 1 of k, so k's row cannot be deleted, and there is no row 9 to
    // refer to. The mismatch cases send a word, and then 2 to the 40th power (1099511627776), to
    // an integer column that ends at 2147483647.
    const QList<Case> cases = {
        {"DELETE FROM k WHERE id = ?",
         {1},
         Operation::Delete,
         data::errc::kReferenced,
         "A rekord nem törölhető, mert más rekordok hivatkoznak rá\\."},
        {"INSERT INTO r VALUES (?, ?)",
         {2, 9},
         Operation::Insert,
         data::errc::kReferenced,
         "A rekord nem menthető, mert olyan rekordra hivatkozik, amely nem létezik\\."},
        {"UPDATE r SET k_id = ? WHERE id = 1",
         {9},
         Operation::Update,
         data::errc::kReferenced,
         "A módosítás nem menthető, mert megszakítaná a rekordok közötti hivatkozást\\."},
        {"INSERT INTO k VALUES (?, ?)",
         {1, "b"},
         Operation::Insert,
         data::errc::kConstraint,
         "Már létezik rekord ezzel az azonosítóval\\."},
        {"INSERT INTO k VALUES (?, ?)",
         {2, QVariant()},
         Operation::Insert,
         data::errc::kConstraint,
         "Egy kötelező mező nincs kitöltve\\."},
        {"UPDATE k SET id = ? WHERE id = 1",
         {"egy"},
         Operation::Update,
         data::postgres::errc::kMismatch,
         "Egy érték nem tárolható a mezőjében: a típusa vagy a nagysága nem megfelelő\\. \\(.+\\)"},
        {"UPDATE k SET id = ? WHERE id = 1",
         {qint64(1) << 40},
         Operation::Update,
         data::postgres::errc::kMismatch,
         "Egy érték nem tárolható a mezőjében: .+"},
        {"SELECT * FROM nincs_ilyen_tabla",
         {},
         Operation::Read,
         data::errc::kGeneric,
         "Adatbázishiba: .+nincs_ilyen_tabla.+"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.sql.toStdString());
        const DbError e = failureOf([&] { c.execute(t.sql, t.params, t.op); });
        EXPECT_EQ(e.number(), t.number);
        EXPECT_TRUE(QRegularExpression("^" + t.description + "$").match(e.description()).hasMatch())
            << e.description().toStdString();
    }
    // Both tables still hold just the rows they began with: 1 and a in k, 1 and 1 in r. No refused
    // statement left a change behind.
    EXPECT_EQ(db.rows("SELECT id, nev FROM k UNION ALL SELECT id, k_id::text FROM r"),
              (QStringList{"1|a", "1|1"}));
    PgConnection asReader(db.address(reader));
    const DbError e = failureOf([&] { asReader.execute("SELECT * FROM k"); });
    EXPECT_EQ(e.number(), data::errc::kAuth);
    // Only the beginning is compared, because the server's own message follows in the parentheses.
    EXPECT_TRUE(e.description().startsWith(
        "A(z) '" + reader +
        "' szerepkörnek nincs joga ehhez a művelethez az adatbázis-kiszolgálón. ("))
        << e.description().toStdString();
}

TEST(PgConnectionTest, ARowAnotherWorkstationLocksIsRefusedAfterTheWait) {
    PgDatabase db;
    PgConnection holder(db.address());
    PgConnection waiter(db.address());
    holder.executeOnce("CREATE TABLE k (id integer PRIMARY KEY, n integer)");
    holder.executeOnce("INSERT INTO k VALUES (1, 0)");
    // Short, so that the test does not wait long. It is set on the waiting connection alone, as
    // the other one never meets a lock.
    waiter.setLockTimeoutMs(100);
    holder.begin();
    // The update locks the row, and the lock is held until the commit below because a transaction
    // is open. Without begin() it would be released at once and the waiter would succeed.
    holder.execute("UPDATE k SET n = 1 WHERE id = 1");
    const DbError e = failureOf([&] { waiter.execute("UPDATE k SET n = 2 WHERE id = 1"); });
    EXPECT_EQ(e.number(), data::errc::kBusy);
    EXPECT_EQ(e.description(),
              "A módosítandó adatokat egy másik munkaállomás zárolja. Próbálja újra egy kis idő "
              "múlva.");
    holder.commit();
    // The same connection succeeds once the lock is gone, so the refusal did not harm it. Its 2
    // replaces the holder's 1.
    EXPECT_EQ(waiter.execute("UPDATE k SET n = 2 WHERE id = 1").changedRows(), 1);
    EXPECT_EQ(db.scalar("SELECT n FROM k"), "2");
}

TEST(PgConnectionTest, AReadOnlyConnectionWritesNothingAndItsSnapshotStandsStill) {
    PgDatabase db;
    PgConnection writer(db.address());
    writer.executeOnce("CREATE TABLE k (id integer PRIMARY KEY)");
    writer.execute("INSERT INTO k VALUES (?)", {1});
    PgConnection reader(db.address());
    // Refuses writes on this connection while the writer goes on inserting, which lets the test
    // change the table behind the reader's back.
    reader.setReadOnly();
    const DbError e = failureOf([&] { reader.execute("INSERT INTO k VALUES (?)", {2}); });
    EXPECT_EQ(e.number(), data::errc::kReadOnly);
    EXPECT_EQ(e.description(),
              "Az adatbázis-kiszolgáló csak olvasható (például tartalék kiszolgáló), a módosítás "
              "nem menthető.");
    reader.begin(true);
    // This count has to run before the writer's insert. PostgreSQL fixes a transaction's snapshot
    // at its first query, not at its start, so a later first count would already see the new row.
    EXPECT_EQ(reader.execute("SELECT count(*) FROM k").integer(0, 0), 1);
    writer.execute("INSERT INTO k VALUES (?)", {3});
    EXPECT_EQ(reader.execute("SELECT count(*) FROM k").integer(0, 0), 1);
    reader.commit();
    // Outside the transaction the reader sees the present state, rows 1 and 3. Row 2 was refused
    // and is not among them.
    EXPECT_EQ(reader.execute("SELECT count(*) FROM k").integer(0, 0), 2);
    // Still read-only on a new connection.
    endSession(backendPid(reader));
    // Uses up the report of the lost session, which comes with the first action; its result is not
    // looked at. The next statement then runs on a new connection, where the read-only setting
    // must hold again.
    failureOf([&] { reader.execute("SELECT 1"); });
    EXPECT_EQ(failureOf([&] { reader.execute("INSERT INTO k VALUES (?)", {4}); }).number(),
              data::errc::kReadOnly);
}

TEST(PgConnectionTest, ACommitAfterAFailedStatementIsRefusedAndSavesNothing) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY)");
    c.begin();
    c.execute("INSERT INTO k VALUES (?)", {1});
    // The duplicate key makes the server give up the whole transaction, the good insert before it
    // included.
    EXPECT_EQ(failureOf([&] { c.execute("INSERT INTO k VALUES (?)", {1}); }).number(),
              data::errc::kConstraint);
    // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error. Unless
    // commit() noticed that and threw, the caller would believe the first row was saved.
    const DbError e = failureOf([&] { c.commit(); });
    EXPECT_EQ(e.description(),
              "A tranzakciót az adatbázis-kiszolgáló visszavonta egy korábbi hiba miatt; semmi "
              "sem került mentésre.");
    // The refused commit has also ended the transaction, so no separate rollback is needed before
    // the next begin().
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM k"), "0");
}

TEST(PgConnectionTest, AnEndedSessionIsReportedOnceAndTheNextActionReconnects) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY, nev text)");
    const QString insert = "INSERT INTO k VALUES (?, ?)";
    // Run once before the cut so that the statement has already been used on the first session,
    // which the retry below depends on.
    c.execute(insert, {1, "egy"}, Operation::Insert);
    endSession(backendPid(c));
    const DbError e = failureOf([&] { c.execute(insert, {2, "kettő"}, Operation::Insert); });
    EXPECT_EQ(e.number(), data::postgres::errc::kConnectionLost);
    EXPECT_EQ(e.description(), kLost);
    // The same statement, prepared again on the new connection.
    c.execute(insert, {2, "kettő"}, Operation::Insert);
    // The first connection and one reconnection. The failed statement itself did not open a second
    // one; it only reported the loss.
    EXPECT_EQ(c.connectionCount(), 2);
    // Row 2 is there once: the attempt that failed wrote nothing, and it was not repeated behind
    // the caller's back.
    EXPECT_EQ(db.rows("SELECT id, nev FROM k ORDER BY id"), (QStringList{"1|egy", "2|kettő"}));
}

TEST(PgConnectionTest, ATransactionCutOffWritesNothingAndNothingRunsUntilItIsRolledBack) {
    PgDatabase db;
    PgConnection c(db.address());
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY)");
    c.begin();
    c.execute("INSERT INTO k VALUES (?)", {1});
    endSession(backendPid(c));
    EXPECT_EQ(failureOf([&] { c.execute("INSERT INTO k VALUES (?)", {2}); }).description(), kLost);
    // Not on a new connection as if the transaction went on.
    EXPECT_EQ(failureOf([&] { c.execute("INSERT INTO k VALUES (?)", {3}); }).description(), kLost);
    // The commit is refused as well, but it closes the transaction on the program's side, and with
    // that the block on further statements.
    EXPECT_EQ(failureOf([&] { c.commit(); }).description(), kLost);
    EXPECT_FALSE(c.inTransaction());
    // The server dropped row 1 with the session that had inserted it, and rows 2 and 3 never
    // reached it.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM k"), "0");
    // The first action after the cut transaction is over, so it may connect again. Only row 4 is
    // expected in the end.
    c.begin();
    c.execute("INSERT INTO k VALUES (?)", {4});
    c.commit();
    EXPECT_EQ(db.rows("SELECT id FROM k"), QStringList{"4"});
}

TEST(PgConnectionTest, AStoppedServerIsReportedUntilItIsBackAndThenTheActionSucceeds) {
    // A server of the test's own, since stopping the shared one would break the other tests.
    PgCluster cluster;
    serverRows(cluster.address(), "CREATE DATABASE z");
    PgConnection c(cluster.address("z"));
    c.executeOnce("CREATE TABLE k (id integer PRIMARY KEY)");
    const QString insert = "INSERT INTO k VALUES (?)";
    c.execute(insert, {1});
    cluster.stop();
    // The session the server ended, then a server that is not there.
    EXPECT_EQ(failureOf([&] { c.execute(insert, {2}); }).description(), kLost);
    // The first failure reported the session that ended. This one comes from the attempt to
    // connect again, so its text names the reason the server could not be reached.
    const DbError away = failureOf([&] { c.execute(insert, {2}); });
    EXPECT_EQ(away.number(), data::postgres::errc::kConnectionLost);
    // The text has a fixed start, then the connection failure with details that vary, then a fixed
    // end. Only the two fixed parts are compared.
    EXPECT_TRUE(away.description().startsWith(
        "A kapcsolat megszakadt az adatbázis-kiszolgálóval, és újra kapcsolódni sem sikerült: Az "
        "adatbázis-kiszolgáló nem érhető el ("))
        << away.description().toStdString();
    EXPECT_TRUE(away.description().endsWith(
        " A beírt adatok az ablakban maradtak; a program a következő műveletnél ismét "
        "megpróbál kapcsolódni."));
    // The same PgConnection object goes on after the restart; the caller does nothing but repeat
    // the action, and row 2 is written once.
    cluster.start();
    c.execute(insert, {2});
    EXPECT_EQ(serverRows(cluster.address("z"), "SELECT id FROM k ORDER BY id"),
              (QStringList{"1", "2"}));
}

}  // namespace
}  // namespace zendor::test
