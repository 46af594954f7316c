// The program's tables on a PostgreSQL server: names that resolve as on the
// file, the columns' types, the Hungarian order, the rights of a
// workstation's role, and keys handed out once each.

#include <gtest/gtest.h>

#include <QSet>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/postgres/PgConnection.h"
#include "data/postgres/PgSchema.h"
#include "data/postgres/PgSql.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

using data::DbError;
using data::postgres::PgConnection;

void createTables(PgConnection& c) {
    // Run in the order the list gives them, because a table with a foreign key can be created only
    // after the table it refers to.
    for (const QString& statement : data::postgres::createStatements()) {
        c.executeOnce(statement);
    }
}

const data::TableDef& table(const QString& name) {
    const auto& tables = data::schemaTables();
    // The result of the search is used as it stands, so NAME must be spelt exactly as in the
    // schema, with capitals and accents.
    return *std::find_if(tables.begin(), tables.end(),
                         [&](const data::TableDef& t) { return t.name == name; });
}

// Statements as the windows and the tools write them: unquoted names in any
// ASCII case, accented letters as the schema spells them, qualified columns,
// aliases, and Seq's reserved column quoted in its folded form.
const QStringList kProgramStatements = {
    "select * from Alapanyag order by nev",
    "select * from Késztermék",
    "select * from Beszállítók where b_id <> 0",
    "select * from Megrendelők",
    "select * from Alapegységek",
    "SELECT AR_ID, AR From AlapanyagÁrak WHERE (A_ID = 1) AND (B_ID = 2)",
    "select * from KésztermékAlapanyag where (K_ID = 1) and (A_ID = 2)",
    "SELECT KésztermékCsomagoló.KCS_ID, KésztermékCsomagoló.CS_ID, Csomagoló.DESCRIPTION, "
    "KésztermékCsomagoló.MENNYISEG FROM KésztermékCsomagoló, Csomagoló WHERE "
    "KésztermékCsomagoló.CS_ID = Csomagoló.CS_ID AND (KésztermékCsomagoló.K_ID = 1)",
    "SELECT Késztermék.K_ID, Késztermék.NEV, Alapegységek.EGYSEG AS EGYSEG2 FROM Késztermék, "
    "Alapegységek WHERE Késztermék.EGYSEG = Alapegységek.E_ID",
    "select * from Seq where \"table\" = 'Alapanyag'",
    "SELECT \"last_id\" FROM \"seq\" WHERE \"table\" = 'Csomagoló'",
    "UPDATE KésztermékAlapanyag SET MENNYISEG = 2 WHERE KA_ID = 0",
};

// Runs the same statement texts against a server and a file database, then checks the rule behind
// the names: only ASCII letters are folded to lower case.
TEST(PgSchemaTest, NamesResolveTheSameOnTheFileAndOnTheServer) {
    PgDatabase db;
    PgConnection server(db.address());
    createTables(server);
    TempDir dir;
    data::Workspace ws("ZENDOR", "admin", "");
    auto file = ws.openDatabase(makeDatabase(dir));
    for (const QString& sql : kProgramStatements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_NO_THROW(server.execute(sql));
        // The file database takes an UPDATE through execute() and a SELECT through a recordset,
        // while the server connection takes both through execute(). The statements must therefore
        // begin with UPDATE in capitals or be queries.
        EXPECT_NO_THROW(sql.startsWith("UPDATE") ? file->execute(sql)
                                                 : file->openRecordset(sql)->close());
    }
    // The server keeps the names as an unquoted name folds: ASCII letters only.
    QStringList expected;
    for (const data::TableDef& t : data::schemaTables()) {
        expected << data::postgres::foldedName(t.name);
    }
    // Sorted by character code to match the COLLATE "C" of the query below. In a language's own
    // order the accented names would stand elsewhere and the lists would differ.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(db.rows("SELECT relname FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                      "'public'::regnamespace ORDER BY relname COLLATE \"C\""),
              expected);
    // AlapanyagÁrak loses its capital A but keeps its Á, which is outside ASCII.
    EXPECT_TRUE(expected.contains("alapanyagÁrak"));
    EXPECT_EQ(data::postgres::serverColumns(server, "Seq"), (QStringList{"table", "last_id"}));
    // What the rule rules out: a quoted name in the schema's own spelling
    // resolves on the file and not on the server.
    EXPECT_NO_THROW(file->openRecordset("select * from \"Késztermék\"")->close());
    // Quoted, the name keeps its capital K, while the server's table is késztermék.
    EXPECT_THROW(server.execute("select * from \"Késztermék\""), DbError);
    // The reverse case: unquoted, but with a small á. Folding does not touch that letter, so it
    // does not meet the stored Á.
    EXPECT_THROW(server.execute("select * from alapanyagárak"), DbError);
}

TEST(PgSchemaTest, ColumnsHaveTheTypesTheProgramsValuesNeed) {
    PgDatabase db;
    PgConnection server(db.address());
    // Asked before and after the tables are created, so both answers of the function are seen on
    // the same database.
    EXPECT_FALSE(data::postgres::holdsRelations(server));
    createTables(server);
    EXPECT_TRUE(data::postgres::holdsRelations(server));
    // The part that beszállítók and megrendelők share. It starts with the type of b_nev, as the
    // two lines below add it right after that column's name.
    const QString partner =
        "text magyar,b_irszam text,b_cim text,b_irszam2 text,b_cim2 text,b_adoszam text,b_bank "
        "text,b_bankszamlaszam text,b_telefon text,b_fax text,b_kapcsolattarto text";
    // One line for each table in the schema's order: the folded name, then each column with its
    // type, its collation if it names one, and "key" if it cannot be Null.
    const QStringList expected = {
        "alapegységek: e_id integer key,egyseg text magyar",
        "alapanyag: a_id integer key,nev text magyar,extra_attr text,egyseg integer,keszlet "
        "double precision,min_keszlet double precision,vtsz text,afa_kat double precision,memo "
        "text",
        "csomagoló: cs_id integer key,description text magyar,memo text,t_egyseg "
        "integer,t_mennyiseg double precision,egyseg integer,keszlet double "
        "precision,min_keszlet double precision",
        "késztermék: k_id integer key,nev text magyar,extra_attr text,egyseg integer,keszlet "
        "double precision,vtsz text,afa_kat double precision,memo text,ar double precision,ar2 "
        "double precision,ar3 double precision,ar4 double precision,ar5 double precision",
        "beszállítók: b_id integer key,b_nev " + partner,
        "megrendelők: m_id integer key,b_nev " + partner,
        "alapanyagÁrak: ar_id integer key,a_id integer,b_id integer,ar double precision",
        "késztermékalapanyag: ka_id integer key,k_id integer,a_id integer,mennyiseg double "
        "precision",
        "késztermékcsomagoló: kcs_id integer key,k_id integer,cs_id integer,mennyiseg double "
        "precision",
        "seq: table text key,last_id integer",
    };
    QStringList described;
    // The catalogue gives a collation name only for a column that departs from the database's
    // default, so "magyar" shows up just on the columns that were given it.
    for (const data::TableDef& t : data::schemaTables()) {
        // Only the keys are NOT NULL, as on the file.
        described << data::postgres::foldedName(t.name) + ": " +
                         db.rows(
                               "SELECT c.column_name || ' ' || c.data_type || CASE WHEN "
                               "c.collation_name IS NOT NULL THEN ' ' || c.collation_name "
                               "ELSE '' END || CASE WHEN c.is_nullable = 'NO' THEN ' key' "
                               "ELSE '' END FROM information_schema.columns c WHERE "
                               "c.table_name = $1 ORDER BY c.ordinal_position",
                               {data::postgres::foldedName(t.name)})
                             .join(',');
    }
    EXPECT_EQ(described, expected);
    // The bill of materials refers to its product and its components, and
    // nothing else refers to anything.
    EXPECT_EQ(db.rows("SELECT f.relname || '.' || a.attname || ' -> ' || t.relname || ' ' || "
                      "c.confdeltype::text FROM pg_constraint c JOIN pg_class f ON f.oid = "
                      "c.conrelid JOIN pg_class t ON t.oid = c.confrelid JOIN pg_attribute a ON "
                      "a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' "
                      "ORDER BY 1"),
              (QStringList{"késztermékalapanyag.a_id -> alapanyag a",
                           "késztermékalapanyag.k_id -> késztermék a",
                           "késztermékcsomagoló.cs_id -> csomagoló a",
                           "késztermékcsomagoló.k_id -> késztermék a"}));
    // The letter a that ends each line above is the catalogue's sign for NO ACTION: a product or
    // component still in use cannot be deleted. Here the same references are read through the
    // program's own function, and the second one is compared in full.
    const auto bom = data::postgres::serverReferences(server, "KésztermékAlapanyag");
    ASSERT_EQ(bom.size(), 2);
    EXPECT_EQ(bom[1].column + ">" + bom[1].table + "." + bom[1].targetColumn,
              "a_id>alapanyag.a_id");
    // A definition the server has no counterpart for is refused, not guessed.
    EXPECT_THROW(data::postgres::serverColumnType("NUMERIC(10,2)"), DbError);
}

// Puts the same names into both stores and compares their order, then spoils the server's
// collation in three ways and checks that each is reported with its own text.
TEST(PgSchemaTest, NamesSortInHungarianOrderWithCaseIgnoredAsOnTheFile) {
    PgDatabase db;
    PgConnection server(db.address());
    createTables(server);
    // An empty text means that nothing is wrong, which must hold before the collation is spoilt
    // further down.
    EXPECT_EQ(data::postgres::collationProblem(server), "");
    TempDir dir;
    const QString path = makeDatabase(dir);
    data::Workspace ws("ZENDOR", "admin", "");
    auto file = ws.openDatabase(path);
    // Chosen for what Hungarian sorts specially: cs and zs as letters of their own, the doubled
    // ccs, accented vowels, and the same word in three cases. Spaces, a hyphen and digits are
    // mixed in.
    const QStringList names = {"Zsálya", "cukor", "Öntet", "ccs",   "Cukor", "Olaj",
                               "Ánizs",  "cs",    "Zab",   "Csoki", "Dió",   "Akácméz",
                               "Áfonya", "CUKOR", "Cz",    "a b",   "ab",    "a-c",
                               "10",     "9",     "Ő",     "Ü",     "ü"};
    for (int i = 0; i < names.size(); ++i) {
        // Nine values for the nine columns of Alapanyag, in the table's order, because the INSERT
        // names no columns. The key is the name's place in the list, counted from 1.
        const QVariantList row = {i + 1, names[i], "", 1, 0, 0, "", 0.25, QVariant()};
        const QString insert = "INSERT INTO Alapanyag VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        server.execute(insert, row);
        file->execute(insert, row);
    }
    // Names equal but for case come in either order on each store.
    const auto order = [](const QStringList& sorted) {
        // Lower case makes cukor, Cukor and CUKOR the same text, so their order among themselves
        // no longer matters to the comparison.
        QStringList folded;
        for (const QString& n : sorted) {
            folded << n.toLower();
        }
        return folded;
    };
    const QString byName = "select nev from Alapanyag order by nev";
    QStringList onServer, onFile;
    const data::postgres::PgResult r = server.execute(byName);
    for (int i = 0; i < r.rowCount(); ++i) {
        onServer << r.value(i, 0).toString();
    }
    auto rs = file->openRecordset(byName);
    for (; !rs->eof(); rs->moveNext()) {
        onFile << rs->field(0).toString();
    }
    EXPECT_EQ(order(onServer), order(onFile));
    // cz comes before cs because cs is a letter that follows c. ccs stands for cs twice, so it
    // comes after cs and before csoki. The digits sort as text, which puts 10 before 9.
    EXPECT_EQ(order(onServer),
              (QStringList{"10",    "9",     "a b",   "a-c", "ab", "áfonya", "akácméz", "ánizs",
                           "cukor", "cukor", "cukor", "cz",  "cs", "ccs",    "csoki",   "dió",
                           "olaj",  "ő",     "öntet", "ü",   "ü",  "zab",    "zsálya"}));
    // The collation also decides equality: cukor finds Cukor and CUKOR too, three rows in all.
    EXPECT_EQ(
        server.execute("select count(*) from Alapanyag where nev = ?", {"cukor"}).integer(0, 0), 3);
    // A name column in another collation, and a collation that tells case
    // apart, are found out.
    db.rows("ALTER TABLE csomagoló ALTER description TYPE text COLLATE \"C\"");
    // The check names the table and the column in the schema's spelling, although the server
    // stores both in folded form.
    EXPECT_EQ(data::postgres::collationProblem(server),
              "A(z) 'Csomagoló' tábla 'DESCRIPTION' oszlopa nem a(z) 'magyar' rendezést "
              "használja, így a nevek nem magyar ábécérendben állnak.");
    // Hungarian in its order, but a collation is deterministic unless told otherwise, so it keeps
    // upper and lower case apart.
    db.rows("CREATE COLLATION kemeny (provider = icu, locale = 'hu-HU')");
    // The server does not drop a collation that a column still uses, so the tables with such
    // columns go first. Seq has none and can stay.
    db.rows(
        "DROP TABLE alapanyag, késztermékalapanyag, \"alapegységek\", csomagoló, "
        "késztermék, \"beszállítók\", \"megrendelők\", \"alapanyagÁrak\", "
        "késztermékcsomagoló");
    db.rows("DROP COLLATION magyar");
    // Now the name is the expected one and only the behaviour is wrong, so a check that looked for
    // the name alone would miss it.
    db.rows("ALTER COLLATION kemeny RENAME TO magyar");
    EXPECT_EQ(data::postgres::collationProblem(server),
              "A(z) 'magyar' rendezés nem a magyar ábécérendet követi, vagy megkülönbözteti a "
              "kis- és nagybetűket.");
    // Nothing uses the collation any more, as its tables are gone, so it can be dropped to leave
    // the database without one.
    db.rows("DROP COLLATION magyar");
    EXPECT_EQ(data::postgres::collationProblem(server),
              "Hiányzik a(z) 'magyar' rendezés (a magyar ábécérend) az adatbázisból.");
}

TEST(PgSchemaTest, AGrantGivesTheWorkstationsRoleTheFourRightsAndNoMore) {
    PgDatabase db;
    PgConnection owner(db.address());
    createTables(owner);
    const QString office = db.createRole("iroda");
    const QString stranger = db.createRole("idegen");
    // The name is quoted by the connection before it goes into the statement, since a role's name
    // cannot be sent as a parameter.
    owner.executeOnce(data::postgres::grantStatement(owner.quotedIdentifier(office)));
    QStringList rights;
    for (const data::TableDef& t : data::schemaTables()) {
        // Asks the server about seven rights and joins those the role holds, in the order of the
        // array. quote_ident keeps the stored name from being folded when to_regclass reads it.
        rights << db.scalar(
            "SELECT string_agg(p, ',' ORDER BY n) FROM unnest(ARRAY['SELECT', "
            "'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', "
            "'TRIGGER']) WITH ORDINALITY AS x(p, n) WHERE "
            "has_table_privilege($1, to_regclass(quote_ident($2)), p)",
            {office, data::postgres::foldedName(t.name)});
    }
    // The same four rights on each of the ten tables; TRUNCATE, REFERENCES and TRIGGER must be
    // absent.
    EXPECT_EQ(rights, QStringList(10, "SELECT,INSERT,UPDATE,DELETE"));
    PgConnection asOffice(db.address(office));
    EXPECT_EQ(data::postgres::missingRights(asOffice), QStringList());
    PgConnection asStranger(db.address(stranger));
    const QStringList missing = data::postgres::missingRights(asStranger);
    // Ten tables with four rights each. The first and last entries show the order: table by table
    // as in the schema, from SELECT to DELETE.
    ASSERT_EQ(missing.size(), 40);
    EXPECT_EQ(missing.first(), "SELECT a(z) 'Alapegységek' táblán");
    EXPECT_EQ(missing.last(), "DELETE a(z) 'Seq' táblán");
    // A role's name goes into GRANT quoted as a name, never as statement text.
    const QString hostile = "x\", PUBLIC; DROP TABLE alapanyag; --";
    // Quoting doubles the quotation mark inside, so the whole text is read as the name of one
    // role. No such role exists, and the server refuses the GRANT.
    EXPECT_THROW(owner.executeOnce(data::postgres::grantStatement(owner.quotedIdentifier(hostile))),
                 DbError);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM alapanyag"), "0");
    // PUBLIC stands in the hostile name, so a name that broke out of its quotes would have given
    // everyone the right to read.
    EXPECT_EQ(db.scalar("SELECT has_table_privilege('public', 'alapanyag', 'SELECT')"), "0");
}

// Takes COUNT keys of Alapanyag, each with its row in the same transaction.
void addRows(const QString& address, int count, QStringList* failures) {
    // Runs in a thread of its own, where an exception that escaped would end the whole program. A
    // DbError is therefore caught and handed back as text.
    try {
        PgConnection c(address);
        const QString next = data::postgres::nextKeyStatement(table("Alapanyag"));
        for (int i = 0; i < count; ++i) {
            // The key and its row share one transaction. The counter's row stays locked until the
            // commit, so another thread waits for its key, and a failure would undo the counter
            // together with the row.
            c.begin();
            const qint64 key = c.execute(next, {"Alapanyag"}).integer(0, 0);
            c.execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (?, ?)",
                      {key, QString("sor %1").arg(key)});
            c.commit();
        }
    } catch (const DbError& e) {
        *failures << e.description();
    }
}

TEST(PgSchemaTest, KeysAreHandedOutOnceEachWithTheirRowsFromSeveralWorkstationsAtOnce) {
    PgDatabase db;
    {
        PgConnection c(db.address());
        createTables(c);
        // The counter must exist before the threads start, since without its row in Seq no key is
        // given out.
        c.execute("INSERT INTO Seq VALUES (?, ?)", {"Alapanyag", 0});
    }
    // One list for each thread, so they need no lock between them. The lists are read only after
    // the threads have ended.
    QStringList failures[4];
    std::vector<std::unique_ptr<QThread>> threads;
    for (QStringList& f : failures) {
        // The thread gets a pointer to its list, which outlives it, because the test waits for
        // every thread before it returns.
        threads.emplace_back(QThread::create(addRows, db.address(), 150, &f));
        threads.back()->start();
    }
    // Waiting comes before any check. A QThread must not be destroyed while it runs, and the
    // counts are final only when the last thread is done.
    for (auto& t : threads) {
        t->wait();
    }
    for (const QStringList& f : failures) {
        EXPECT_EQ(f, QStringList());
    }
    // Four threads took 150 keys each. The number of rows, the number of different keys and the
    // largest key are all 600, so no key was given twice and none was left out.
    EXPECT_EQ(db.rows("SELECT count(*), count(DISTINCT a_id), max(a_id) FROM alapanyag"),
              QStringList{"600|600|600"});
    EXPECT_EQ(db.scalar("SELECT last_id FROM seq WHERE \"table\" = 'Alapanyag'"), "600");
}

TEST(PgSchemaTest, TheNextKeyPassesTheLargestKeyAndIsNoneWithoutAUsableCounter) {
    PgDatabase db;
    PgConnection c(db.address());
    createTables(c);
    const QString next = data::postgres::nextKeyStatement(table("Csomagoló"));
    const auto take = [&](const QString& key) {
        // The statement returns no row when there is no key to give, and the test shows that as
        // "none".
        const data::postgres::PgResult r = c.execute(next, {key});
        return r.rowCount() == 0 ? QString("none") : r.value(0, 0).toString();
    };
    // The table already holds key 41 while its counter stands at 7, as if rows had come in without
    // the counter. Counting on from 7 would in time run into the existing row.
    c.execute("INSERT INTO Csomagoló (CS_ID) VALUES (?)", {41});
    c.execute("INSERT INTO Seq VALUES (?, ?)", {"Csomagoló", 7});
    EXPECT_EQ(take("Csomagoló"), "42");  // the table's largest key, plus one
    EXPECT_EQ(take("Csomagoló"), "43");  // then the counter's
    // Seq has no row for this name, so there is no counter to raise and no key comes back.
    EXPECT_EQ(take("Késztermék"), "none");
    c.execute("UPDATE Seq SET LAST_ID = NULL WHERE \"table\" = ?", {"Csomagoló"});
    EXPECT_EQ(take("Csomagoló"), "none");
    // The largest value of the integer column. The next key would not fit, so none is given, and
    // the statement does not fail with an overflow.
    c.execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = ?", {2147483647, "Csomagoló"});
    EXPECT_EQ(take("Csomagoló"), "none");
    // The counter keeps its value after the refusal. Seq holds a single row in this test, so the
    // query needs no condition.
    EXPECT_EQ(db.scalar("SELECT last_id FROM seq"), "2147483647");
}

}  // namespace
}  // namespace zendor::test
