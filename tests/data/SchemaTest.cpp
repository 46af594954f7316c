// The schema, new files (plain and with demo data) and the file check.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tools/Check.h"

namespace zendor::test {
namespace {

using data::DbError;

// The eleven partner columns that Beszállítók and Megrendelők share after their own key. With the
// key at index 0, B_NEV is cell 1, B_IRSZAM 2, B_ADOSZAM 6, B_BANKSZAMLASZAM 8 and
// B_KAPCSOLATTARTO 11 of a row. It must stand above kTables, which is built from it during static
// initialisation in file order.
const QString kPartner =
    "B_NEV,B_IRSZAM,B_CIM,B_IRSZAM2,B_CIM2,B_ADOSZAM,B_BANK,B_BANKSZAMLASZAM,B_TELEFON,B_FAX,"
    "B_KAPCSOLATTARTO";

// The ten tables, table by table, columns in their stored order.
const QStringList kTables = {
    "Alapegységek: E_ID,EGYSEG",
    "Alapanyag: A_ID,NEV,EXTRA_ATTR,EGYSEG,KESZLET,MIN_KESZLET,VTSZ,AFA_KAT,MEMO",
    "Csomagoló: CS_ID,DESCRIPTION,MEMO,T_EGYSEG,T_MENNYISEG,EGYSEG,KESZLET,MIN_KESZLET",
    "Késztermék: K_ID,NEV,EXTRA_ATTR,EGYSEG,KESZLET,VTSZ,AFA_KAT,MEMO,AR,AR2,AR3,AR4,AR5",
    "Beszállítók: B_ID," + kPartner,
    "Megrendelők: M_ID," + kPartner,
    "AlapanyagÁrak: AR_ID,A_ID,B_ID,AR",
    "KésztermékAlapanyag: KA_ID,K_ID,A_ID,MENNYISEG",
    "KésztermékCsomagoló: KCS_ID,K_ID,CS_ID,MENNYISEG",
    "Seq: TABLE,LAST_ID",
};

QStringList tablesOfFile(const QString& path) {
    QStringList result;
    for (const data::TableDef& t : data::schemaTables()) {
        result << t.name + ": " +
                      queryRows(path,
                                "SELECT name FROM pragma_table_info('" + t.name + "') ORDER BY cid")
                          .join(',');
    }
    return result;
}

TEST(SchemaTest, TablesAndColumnsAreTheProgramsOwn) {
    QStringList described;
    for (const data::TableDef& t : data::schemaTables()) {
        QStringList names;
        for (const data::ColumnDef& c : t.columns) {
            names << c.name;
        }
        // The same form as a line of kTables, so one comparison covers table order, table names,
        // column names and column order.
        described << t.name + ": " + names.join(',');
    }
    EXPECT_EQ(described, kTables);
    // A new file is ready for lots: their columns follow the tables' own.
    QStringList made = kTables;
    // Indexes follow kTables: 1 is Alapanyag, 2 Csomagoló, 3 Késztermék. The Alapanyag line thus
    // ends in "AFA_KAT,MEMO,SARZSOS", with the added column behind MEMO and not among the older
    // ones.
    made[1] += ",SARZSOS";
    made[2] += ",SARZSOS";
    made[3] += ",ELTARTHATOSAG";
    TempDir dir;
    EXPECT_EQ(tablesOfFile(makeDatabase(dir)), made);
}

TEST(SchemaTest, KeysSitAtColumnZeroAndOnlyTheBillOfMaterialsRefersToOtherTables) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    for (const data::TableDef& t : data::schemaTables()) {
        EXPECT_EQ(queryRows(path, "SELECT cid, type FROM pragma_table_info('" + t.name +
                                      "') WHERE pk = 1"),
                  QStringList{t.name == "Seq" ? "0|TEXT" : "0|INTEGER"})
            << t.name.toStdString();
    }
    // Among the ten tables, just the two KésztermékAlapanyag and KésztermékCsomagoló refer to
    // others; the remaining rows belong to the ledger. AlapanyagÁrak is absent, so its A_ID and
    // B_ID are plain numbers to SQLite. NO ACTION means that nothing is deleted along with a
    // referenced row. The quotes are needed because from, table and to are SQL keywords.
    EXPECT_EQ(queryRows(path,
                        "SELECT m.name, f.\"from\", f.\"table\", f.\"to\", f.on_delete FROM "
                        "sqlite_master m, pragma_foreign_key_list(m.name) f ORDER BY 1, 2"),
              (QStringList{"Bizonylat|STORNO_BIZ_ID|Bizonylat|BIZ_ID|NO ACTION",
                           "BizonylatNyomtatás|BIZ_ID|Bizonylat|BIZ_ID|NO ACTION",
                           "BizonylatTétel|BIZ_ID|Bizonylat|BIZ_ID|NO ACTION",
                           "Készletmozgás|BIZ_ID|Bizonylat|BIZ_ID|NO ACTION",
                           "Készletmozgás|BT_ID|BizonylatTétel|BT_ID|NO ACTION",
                           "KésztermékAlapanyag|A_ID|Alapanyag|A_ID|NO ACTION",
                           "KésztermékAlapanyag|K_ID|Késztermék|K_ID|NO ACTION",
                           "KésztermékCsomagoló|CS_ID|Csomagoló|CS_ID|NO ACTION",
                           "KésztermékCsomagoló|K_ID|Késztermék|K_ID|NO ACTION",
                           "TervezetTétel|TZ_ID|Tervezet|TZ_ID|NO ACTION"}));
    // Name columns carry no index (Schema.cpp says why).
    EXPECT_EQ(queryScalar(path,
                          "SELECT count(*) FROM sqlite_master m, pragma_index_info(m.name) i, "
                          "pragma_table_info(m.tbl_name) c WHERE m.type = 'index' AND "
                          "c.name = i.name AND c.type LIKE '%NOCASE%'")
                  .toInt(),
              0);
}

TEST(SchemaTest, NewFileHoldsUnitsCountersAndTheOwnCompanyOnly) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    const QStringList units = queryRows(path, "SELECT EGYSEG FROM Alapegységek ORDER BY E_ID");
    // The order by E_ID matters here: kg has to be the unit with the lowest key. The others may
    // stand in any order.
    EXPECT_EQ(units.first(), "kg");
    for (const char* u : {"g", "dkg", "l", "dl", "ml", "db", "csomag", "doboz", "karton", "zsák",
                          "tekercs", "m", "m²", "raklap"}) {
        // Decoded explicitly as UTF-8, since names such as "zsák" and "m²" hold characters outside
        // ASCII.
        EXPECT_TRUE(units.contains(QString::fromUtf8(u))) << u;
    }
    QStringList seq;
    // The counters are expected in the order of seqKeys() followed by ledgerSeqKeys(), which ORDER
    // BY rowid compares with the order they were inserted in. Each stands at 0 in a new file.
    for (const QString& key : data::seqKeys() + data::ledgerSeqKeys()) {
        seq << key + "|0";
    }
    EXPECT_EQ(queryRows(path, "SELECT \"table\", LAST_ID FROM Seq ORDER BY rowid"), seq);
    const QStringList own = queryRows(path, "SELECT * FROM Beszállítók");
    // An assertion that ends the test, because first() on an empty list below would be invalid.
    ASSERT_EQ(own.size(), 1);
    const QStringList f = own.first().split('|');
    // The own company takes key 0, so its row does not get ahead of a counter that still stands at
    // 0.
    EXPECT_EQ(f[0], "0");
    EXPECT_FALSE(f[1].isEmpty());
    // B_IRSZAM is four digits, B_ADOSZAM ten and B_BANKSZAMLASZAM twenty-four, stored without
    // separators; the anchors refuse a dash or a space.
    EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(f[2]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{10}$").match(f[6]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{24}$").match(f[8]).hasMatch());
    EXPECT_FALSE(f[11].isEmpty());
    // The remaining tables of the ten that must be empty. Alapegységek, Beszállítók and Seq are
    // left out because a new file already has rows in them.
    for (const char* table : {"Alapanyag", "Csomagoló", "Késztermék", "Megrendelők",
                              "AlapanyagÁrak", "KésztermékAlapanyag", "KésztermékCsomagoló"}) {
        EXPECT_EQ(queryScalar(path, QString("SELECT count(*) FROM %1").arg(table)).toInt(), 0);
    }
    // An empty list is the check's answer for a file without problems.
    EXPECT_EQ(tools::checkDatabaseFile(path), QStringList());
}

TEST(SchemaTest, DemoFileIsConsistentAndShowsWhatTheWindowsDo) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    EXPECT_EQ(tools::checkDatabaseFile(path), QStringList());
    // A counter's key need not be its table's name, so seqKeyTable() gives the table to look up.
    for (const QString& key : data::seqKeys()) {
        const data::TableDef* table = nullptr;
        for (const data::TableDef& t : data::schemaTables()) {
            if (t.name == data::seqKeyTable(key)) {
                // The address is used after the loop, which requires schemaTables() to hand out a
                // lasting list and not a temporary copy.
                table = &t;
            }
        }
        ASSERT_NE(table, nullptr) << key.toStdString();
        // Column 0 is the key column in every table. On an empty table max() is NULL and reads as
        // 0, so the check for more than 0 also proves that the demo data fills the table.
        const int highest =
            queryScalar(path,
                        QString("SELECT max(%1) FROM %2").arg(table->columns[0].name, table->name))
                .toInt();
        EXPECT_GT(highest, 0) << key.toStdString();
        // The counter must equal the highest key exactly: lower would hand out a used key, higher
        // would mean that the demo data skipped keys.
        EXPECT_EQ(
            queryScalar(path, "SELECT LAST_ID FROM Seq WHERE \"table\" = '" + key + "'").toInt(),
            highest);
    }
    // Stock below its minimum, for two materials and one packaging at least, then a product
    // without stock, so that the windows have such rows to show.
    EXPECT_GE(
        queryScalar(path, "SELECT count(*) FROM Alapanyag WHERE KESZLET < MIN_KESZLET").toInt(), 2);
    EXPECT_GE(
        queryScalar(path, "SELECT count(*) FROM Csomagoló WHERE KESZLET < MIN_KESZLET").toInt(), 1);
    EXPECT_GE(queryScalar(path, "SELECT count(*) FROM Késztermék WHERE KESZLET <= 0").toInt(), 1);
    EXPECT_EQ(queryScalar(path, "SELECT count(*) FROM Alapanyag WHERE MEMO IS NULL").toInt() > 0,
              true);
    EXPECT_EQ(queryScalar(path,
                          "SELECT count(*) FROM (SELECT EXTRA_ATTR FROM Alapanyag UNION "
                          "ALL SELECT EXTRA_ATTR FROM Késztermék) WHERE EXTRA_ATTR IS NULL")
                  .toInt(),
              0);
    // The typeof test is needed besides the list: a NULL AFA_KAT makes NOT IN yield NULL, which
    // would let the row slip through, while typeof gives 'null' and counts it. It also catches a
    // rate stored as text.
    EXPECT_EQ(queryScalar(path,
                          "SELECT count(*) FROM (SELECT AFA_KAT FROM Alapanyag UNION ALL "
                          "SELECT AFA_KAT FROM Késztermék) WHERE typeof(AFA_KAT) <> 'real' "
                          "OR AFA_KAT NOT IN (0.25, 0.12)")
                  .toInt(),
              0);
    // Accented names, so that "order by nev" shows the Hungarian order.
    EXPECT_GE(queryScalar(path,
                          "SELECT count(*) FROM Alapanyag WHERE substr(NEV, 1, 1) IN "
                          "('Á', 'É', 'Ő', 'Ö')")
                  .toInt(),
              2);
    // At most one price for a pair of material and supplier.
    EXPECT_EQ(queryScalar(path,
                          "SELECT count(*) FROM (SELECT A_ID, B_ID FROM AlapanyagÁrak "
                          "GROUP BY 1, 2 HAVING count(*) > 1)")
                  .toInt(),
              0);
}

TEST(SchemaTest, CreateRefusesAnExistingFileAndLeavesItAsItWas) {
    TempDir dir;
    const QString path = dir.file("ZENDOR.mdb");
    writeFile(path, "régi tartalom");
    EXPECT_THROW(data::createDatabaseFile(path, true), DbError);
    // The bytes are compared, not just the file's existence, so a refusal that came after
    // truncating the file would show.
    EXPECT_EQ(fileBytes(path), "régi tartalom");
    try {
        data::createDatabaseFile(path, false);
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "A fájl már létezik, nem írom felül: " + path);
    }
}

TEST(SchemaTest, CreateInAMissingFolderFailsAndWritesNothing) {
    TempDir dir;
    EXPECT_THROW(data::createDatabaseFile(dir.file("nincs/ZENDOR.mdb"), false), DbError);
    // An empty listing shows that neither the database nor the missing folder "nincs" was created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The problems that checkDatabaseFile reports after DAMAGE is done to a demo file.
QStringList problemsAfter(const QString& damage) {
    // A fresh demo file for every call, so one damage does not add its problems to the next.
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    runSql(path, damage);
    return tools::checkDatabaseFile(path);
}

TEST(SchemaTest, CheckReportsEachKindOfProblemOnALineOfItsOwn) {
    // The comparison is with a list of exactly one line, so a damage must not draw follow-up
    // reports after its own.
    EXPECT_EQ(problemsAfter("DROP TABLE Megrendelők"),
              QStringList{"A fájl nem ZENDOR adatbázis: hiányzik a 'Megrendelők' tábla."});
    EXPECT_EQ(problemsAfter("DROP TABLE AlapanyagÁrak; CREATE TABLE AlapanyagÁrak "
                            "(AR_ID INTEGER PRIMARY KEY, B_ID, A_ID, AR)"),
              QStringList{"Az 'AlapanyagÁrak' tábla oszlopai nem a várt sorrendben vannak. "
                          "Várt: AR_ID, A_ID, B_ID, AR; a fájlban: AR_ID, B_ID, A_ID, AR."});
    EXPECT_EQ(problemsAfter("DELETE FROM Seq WHERE \"table\" = 'Csomagoló'"),
              QStringList{"A 'Seq' táblából hiányzik a 'Csomagoló' számláló sora: a program addig "
                          "nem vehet fel új sort a 'Csomagoló' táblába. Helyreállítás: zendor-db "
                          "check --repair (a számlálót a tábla legnagyobb kulcsából állítja "
                          "vissza)."});
    // The demo data's highest A_ID is 18, so a counter of 2 lags and the message names both
    // numbers.
    EXPECT_EQ(problemsAfter("UPDATE Seq SET LAST_ID = 2 WHERE \"table\" = 'Alapanyag'"),
              QStringList{"A 'Seq' tábla 'Alapanyag' számlálója (2) elmarad az 'Alapanyag' "
                          "tábla legnagyobb kulcsától (18)."});
    // The counter is raised to 43 together with the row. Left behind, it would lag the new key and
    // add a second line to the report.
    EXPECT_EQ(problemsAfter("INSERT INTO KésztermékAlapanyag VALUES (43, 1, 999, 1.0); "
                            "UPDATE Seq SET LAST_ID = 43 WHERE \"table\" = 'KésztermékAlapanyag'"),
              QStringList{"A 'KésztermékAlapanyag' tábla 43 kulcsú sora (késztermék: Mézes-diós "
                          "keksz 200 g (1), alapanyag: 999) nem létező 'Alapanyag' rekordra "
                          "hivatkozik."});
    EXPECT_EQ(problemsAfter("UPDATE Csomagoló SET T_EGYSEG = 77 WHERE CS_ID = 2"),
              QStringList{"A 'Csomagoló' tábla Hajtogatott doboz, 400 g-os (2) sorának T_EGYSEG "
                          "oszlopa (77) nem létező mértékegységre mutat."});
    // Built by another program's NOCASE, the index is out of order for ours.
    EXPECT_EQ(problemsAfter("CREATE INDEX nevek ON Alapanyag (NEV)").value(0),
              "Az 'Alapanyag' tábla 'NEV' oszlopán index van (nevek). Névoszlopon nem lehet "
              "index: a program magyar ábécérendben rendez, ezért az index sérültnek látszik. "
              "Helyreállítás: zendor-db check --repair (törli az indexet).");
    // One line for each missing table and nothing more: checks that would need to read those
    // tables add no lines of their own.
    EXPECT_EQ(problemsAfter("DROP TABLE Seq; DROP TABLE Alapanyag").size(), 2);
}

TEST(SchemaTest, CheckReportsAMissingDamagedOrForeignFile) {
    TempDir dir;
    const QString missing = dir.file("ZENDOR.mdb");
    EXPECT_EQ(tools::checkDatabaseFile(missing),
              QStringList{"Az adatbázisfájl nem található: " + missing});
    // SQLite creates a missing file when it is opened in its default mode, so the check has to
    // leave the folder as it found it.
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.file("szoveg.txt");
    writeFile(text, "nem adatbázis");
    EXPECT_EQ(tools::checkDatabaseFile(text), QStringList{"A fájl nem adatbázisfájl: " + text});

    const QString damaged = makeDatabase(dir, true, "serult.mdb");
    // The 200 bytes are replaced by as many others, so the file keeps its length. Page 1, with
    // SQLite's file header and the schema, stays intact; the file still opens as a database, and
    // the damage shows when the table on page 2 is read.
    QByteArray bytes = fileBytes(damaged);
    bytes.replace(4096, 200, QByteArray(200, 'U'));  // page 2, a table's root page
    writeFile(damaged, bytes);
    const QStringList problems = tools::checkDatabaseFile(damaged);
    ASSERT_FALSE(problems.isEmpty());
    // Only the word is compared, since the rest of the line may carry SQLite's own wording.
    EXPECT_TRUE(problems.join('\n').contains("sérült")) << problems.join('\n').toStdString();
}

}  // namespace
}  // namespace zendor::test
