// "order by" a name column gives Hungarian alphabetical order on the layer's
// connections, on the file and on the server alike, while the file stays
// readable and sound for plain SQLite.

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <algorithm>

#include "data/Database.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

// Case ignored, a/á together, c before cs, o/ó before ö/ő, s before sz.
const QStringList kHungarianOrder = {"ábécé", "Alma",    "barack", "Birs",   "cukor",
                                     "Csoki", "olaj",    "Óra",    "öntet",  "Őrlemény",
                                     "Sas",   "szappan", "Zab",    "zsemlye"};

TEST(CollationTest, EveryNameColumnSortsInHungarianOrder) {
    const struct {
        const char* table;
        const char* key;
        const char* name;
    } columns[] = {{"Alapanyag", "A_ID", "NEV"},     {"Csomagoló", "CS_ID", "DESCRIPTION"},
                   {"Késztermék", "K_ID", "NEV"},    {"Beszállítók", "B_ID", "B_NEV"},
                   {"Megrendelők", "M_ID", "B_NEV"}, {"Alapegységek", "E_ID", "EGYSEG"}};
    TempDir dir;
    const QString path = makeDatabase(dir);
    runSql(path, "DELETE FROM Alapegységek; DELETE FROM Beszállítók");
    QStringList shuffled = kHungarianOrder;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());

    data::Workspace ws("ZENDOR", "admin", "");
    auto db = openDatabase(ws, path);
    for (const auto& c : columns) {
        int key = 0;
        for (const QString& name : shuffled) {
            db->execute(
                QString("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(c.table, c.key, c.name),
                {++key, name});
        }
        auto rs = db->openRecordset(QString("select * from %1 order by %2").arg(c.table, c.name));
        QStringList names;
        while (!rs->eof()) {
            names << rs->field(1).toString();
            rs->moveNext();
        }
        EXPECT_EQ(names, kHungarianOrder) << c.table;
    }
    db->close();
    if (onServer()) {
        return;  // the rest is the file's own: plain SQLite's NOCASE in place of ours
    }

    // Another SQLite program reads and sorts the file with its own NOCASE.
    EXPECT_EQ(queryRows(path, "SELECT NEV FROM Alapanyag ORDER BY NEV").size(),
              kHungarianOrder.size());
    EXPECT_EQ(queryScalar(path, "PRAGMA integrity_check").toString(), "ok");
}

// Names with characters of every UTF-8 length (a dash, a euro sign, an emoji)
// sort exactly as the collation sorts them as text.
TEST(CollationTest, SortMatchesTheCollatorForCharactersOfEveryLength) {
    QStringList names = {"Kakaó – 22%", "Kakaó 20%", "Díszdoboz €5", "Díszdoboz 5", "Mák 😀 kék",
                         "Mák kék", "ŐSZI keverék", "őszi Keverék", "a", "Á", "", "zz",
                         // Digraphs, doubled digraphs, case and a combining accent.
                         "cukor", "Csoki", "CSOKI", "cz", "kassza", "kasza", "hosszú", "hoszú",
                         "Nagy", "nagyobb", "Nagyon", "dzsem", "dz", "dió", "öntet",
                         QString::fromUtf8("o\xcc\x88ntet"), "Ontet", "Tészta 10", "Tészta 9",
                         "tészta-9"};
    TempDir dir;
    const QString path = makeDatabase(dir);
    data::Workspace ws("ZENDOR", "admin", "");
    auto db = openDatabase(ws, path);
    for (int i = 0; i < names.size(); ++i) {
        db->execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (?, ?)", {i + 1, names[i]});
    }
    QCollator hungarian(QLocale(QLocale::Hungarian, QLocale::Hungary));
    hungarian.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return hungarian.compare(a, b) < 0;
    });
    auto rs = db->openRecordset("select * from Alapanyag order by nev, A_ID");
    QStringList sorted;
    while (!rs->eof()) {
        sorted << rs->field(1).toString();
        rs->moveNext();
    }
    EXPECT_EQ(sorted, names);
}

TEST(CollationTest, EqualityOnANameColumnIgnoresCase) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    data::Workspace ws("ZENDOR", "admin", "");
    auto db = openDatabase(ws, path);
    db->execute("INSERT INTO Alapanyag (A_ID, NEV) VALUES (1, 'Őrölt Fahéj')");
    EXPECT_EQ(db->openRecordset("select * from Alapanyag where NEV = 'őrölt fahéj'")->recordCount(),
              1);
    EXPECT_EQ(db->openRecordset("select * from Alapanyag where NEV = 'orolt fahej'")->recordCount(),
              0);
}

// "order by nev" in Hungarian alphabetical order, case ignored: digraphs,
// long and short accented letters, blanks, dashes and digits.
TEST(CollationTest, NamesSortInHungarianOrderWithCaseIgnored) {
    const QStringList names = {"Zsálya", "cukor", "Öntet", "ccs",   "Cukor", "Olaj",
                               "Ánizs",  "cs",    "Zab",   "Csoki", "Dió",   "Akácméz",
                               "Áfonya", "CUKOR", "Cz",    "a b",   "ab",    "a-c",
                               "10",     "9",     "Ő",     "Ü",     "ü"};
    TempDir dir;
    const QString path = makeDatabase(dir);
    data::Workspace ws("ZENDOR", "admin", "");
    auto db = openDatabase(ws, path);
    // The keys scrambled against the order of writing ("Cukor" 7, "cukor" 8,
    // "CUKOR" 23): names equal but for case come in key order.
    for (int i = 0; i < names.size(); ++i) {
        db->execute(
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) VALUES (?, ?, '', 1, 0, 0, '', 0.25, NULL)",
            {(i * 7) % names.size() + 1, names[i]});
    }
    QStringList sorted;
    for (auto rs = db->openRecordset("select a_id, nev from Alapanyag order by nev"); !rs->eof();
         rs->moveNext()) {
        sorted << rs->field(1).toString();
    }
    EXPECT_EQ(sorted,
              (QStringList{"10",    "9",     "a b",   "a-c", "ab", "Áfonya", "Akácméz", "Ánizs",
                           "Cukor", "cukor", "CUKOR", "Cz",  "cs", "ccs",    "Csoki",   "Dió",
                           "Olaj",  "Ő",     "Öntet", "Ü",   "ü",  "Zab",    "Zsálya"}));
    EXPECT_EQ(db->openRecordset("select count(*) from Alapanyag where nev = ?", {"cukor"})
                  ->field(0)
                  .toInt(),
              3);
}

}  // namespace
}  // namespace zendor::test
