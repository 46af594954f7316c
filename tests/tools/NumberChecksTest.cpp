// The check digits of tax numbers and bank accounts, VTSZ codes and VAT
// categories, as zendor-db check reports them.

#include <gtest/gtest.h>

#include "tests/data/SqliteFile.h"
#include "tests/support/LedgerSetUp.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/NumberChecks.h"

namespace zendor::test {
namespace {

// Checks the number rules twice: by calling the functions in tools:: on tables of inputs, and by
// running zendor-db check on a database with faulty rows. The table tests need no file. The last
// test compares the tool's whole output over two runs on one database: the first finds only
// warnings, and the second, after an update, finds errors as well. The phrases expected of the
// functions stand again inside the expected warnings.
TEST(NumberChecksTest, TaxNumbersPassOnTheirEighthDigit) {
    const struct {
        // An empty problem means the number is accepted, so blank fields pass like correct ones. A
        // null QString equals an empty one here.
        QString text, problem;
    } cases[] = {
        {"2458913406", ""},     // 9*2+7*4+3*5+1*8+9*9+7*1+3*3 = 166: check digit 4
        {"24589134-2-06", ""},  // the full form with its hyphens
        {"24589134206", ""},    // eleven digits, as another program keeps it
        {"2458913", "8 számjegynél rövidebb, nincs ellenőrző számjegye"},
        {"2458913506", "a 8. számjegye nem az első hét számjegy ellenőrző számjegye"},
        {"2458913A06", "nem csak számjegyekből áll"},
        {"10000000", "a 8. számjegye nem az első hét számjegy ellenőrző számjegye"},
        {"10000001", ""},  // a sum of 9: check digit 1
        {"00000000", ""},  // a sum of 0: check digit 0, not 10
        {"", ""},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tools::taxNumberProblem(c.text), c.problem) << c.text.toStdString();
    }
}

// The second part is checked as one: 12010635-01715725-00100003 is a real
// account whose second and third groups fail one by one but pass together.
TEST(NumberChecksTest, BankAccountsPassOnBothParts) {
    // Weights 9, 7, 3, 1 repeat over each part. In the account above, 01715725 alone sums to 129
    // and wants 1, not 5; 00100003 alone sums to 3 and wants 7, not 3. As sixteen digits the sum
    // is 129 + 5 + 3 = 137, which wants the final 3.
    const struct {
        QString text, problem;
    } cases[] = {
        {"10032000-06055912", ""},
        {"1003200006055912", ""},
        {"12010635-01715725-00100003", ""},
        {"120106350171572500100003", ""},
        {"12010636-01715725-00100003", "az első nyolc számjegy ellenőrző számjegye nem egyezik"},
        {"12010635-01715725-00100004", "a 9–24. számjegy ellenőrző számjegye nem egyezik"},
        {"10032000-06055913", "a 9–16. számjegy ellenőrző számjegye nem egyezik"},
        {"10032000-0605591", "nem 16 vagy 24 számjegyű"},
        {"1003200006055912000000000", "nem 16 vagy 24 számjegyű"},
        {"10032000/06055912", "nem csak számjegyekből áll"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tools::bankAccountProblem(c.text), c.problem) << c.text.toStdString();
    }
}

TEST(NumberChecksTest, VtszHoldsDigitsAndBlanksOnly) {
    for (const QString ok : {"1905 31 99", "0405", "", " "}) {
        EXPECT_TRUE(tools::vtszIsDigitsAndBlanks(ok)) << ok.toStdString();
    }
    // Near misses: a letter O for a zero, a tab for a blank, and Arabic-Indic digits, which a
    // Unicode test such as QChar::isDigit would accept.
    for (const QString bad : {"1905.31", "19O5", "1905-31", "1905\t31", "١٩٠٥"}) {
        EXPECT_FALSE(tools::vtszIsDigitsAndBlanks(bad)) << bad.toStdString();
    }
}

// Warnings leave the exit code alone; a VAT category the editors cannot
// show is an error, as a unit they cannot show already was.
TEST(NumberChecksTest, CheckWarnsOfNumbersAndFailsOnCategoriesTheEditorsCannotShow) {
    TempDir dir;
    const QString path = makeDatabase(dir);
    // Each bad value sits beside good or empty ones, so a row gives one warning at most: Malom's
    // account is right and Cukor has no tax number. The counters go to 9, above the largest key
    // used, 2.
    runSql(
        path,
        "INSERT INTO Beszállítók (B_ID, B_NEV, B_ADOSZAM, B_BANKSZAMLASZAM) VALUES "
        "(1, 'Malom', '2458913506', '10032000-06055912'),"
        " (2, 'Cukor', '', '12010635-01715725-00100004');"
        "INSERT INTO Megrendelők (M_ID, B_NEV, B_ADOSZAM) VALUES (1, 'Bolt', '245891');"
        "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) VALUES (1, 'Liszt', '', 1, 1, 1, '1101.00', 0.25, NULL),"
        " (2, 'Só', '', 1, 1, 1, '2501', 0.12, NULL);"
        "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR, "
        "AR2, AR3, AR4, AR5) VALUES (1, 'Keksz', '', 1, 0, 'VTSZ 1905', 0.12, NULL, 1, 2, 3, "
        "4, 5);"
        "UPDATE Seq SET LAST_ID = 9;");
    bookStocksAsOpening(path);
    // Compared as one string, so the order counts too: partners first, then the VTSZ codes of raw
    // materials and products.
    const QString warnings =
        "Figyelmeztetés: A 'Beszállítók' tábla Malom (1) sorának adószáma (2458913506) hibás: a 8. "
        "számjegye nem az első hét számjegy ellenőrző számjegye.\n"
        "Figyelmeztetés: A 'Beszállítók' tábla Cukor (2) sorának bankszámlaszáma "
        "(12010635-01715725-00100004) hibás: a 9–24. számjegy ellenőrző számjegye nem egyezik.\n"
        "Figyelmeztetés: A 'Megrendelők' tábla Bolt (1) sorának adószáma (245891) hibás: 8 "
        "számjegynél rövidebb, nincs ellenőrző számjegye.\n"
        "Figyelmeztetés: Az 'Alapanyag' tábla Liszt (1) sorának VTSZ-száma (1101.00) nem csak "
        "számjegyekből és szóközökből áll.\n"
        "Figyelmeztetés: A 'Késztermék' tábla Keksz (1) sorának VTSZ-száma (VTSZ 1905) nem csak "
        "számjegyekből és szóközökből áll.\n";
    const ToolRun warned = zendorDb({"check", path});
    EXPECT_EQ(warned.exitCode, 0) << warned.err.toStdString();
    EXPECT_EQ(warned.out(), warnings + "Az adatbázisfájl rendben van: " + path + "\n");
    EXPECT_EQ(warned.err, "");

    // Makes four errors: a category of 0.27, one stored as text, one missing, and a unit of 99. No
    // column behind the five warnings is touched, so the same warnings must come back.
    runSql(path,
           "UPDATE Alapanyag SET AFA_KAT = 0.27 WHERE A_ID = 1;"
           "UPDATE Alapanyag SET AFA_KAT = '12 %' WHERE A_ID = 2;"
           "UPDATE Késztermék SET AFA_KAT = NULL, EGYSEG = 99;");
    const QString editorRefuses =
        ": a szerkesztő ezt a sort „A rekordhoz tartozó áfa kategória nem szerepel a "
        "nyílvántartásban!!” üzenettel mutatja.\n";
    const ToolRun failed = zendorDb({"check", path});
    EXPECT_EQ(failed.exitCode, 1);
    // Errors come before warnings, the unit before the categories, and a missing category is
    // printed as Null.
    EXPECT_EQ(failed.out(),
              "A 'Késztermék' tábla Keksz (1) sorának EGYSEG oszlopa (99) nem létező "
              "mértékegységre mutat.\n"
              "Az 'Alapanyag' tábla Liszt (1) sorának AFA_KAT oszlopa (0.27) nem 0.25 és nem 0.12" +
                  editorRefuses +
                  "Az 'Alapanyag' tábla Só (2) sorának AFA_KAT oszlopa (12 %) nem 0.25 és nem "
                  "0.12" +
                  editorRefuses +
                  "A 'Késztermék' tábla Keksz (1) sorának AFA_KAT oszlopa (Null) nem 0.25 és nem "
                  "0.12" +
                  editorRefuses + warnings);
    // The five warnings are not in this count.
    EXPECT_EQ(failed.err, "Hibák száma: 4 (" + path + ")\n");
}

}  // namespace
}  // namespace zendor::test
