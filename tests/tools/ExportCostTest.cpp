// zendor-db export and cost on a small file whose every number is known.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/data/SqliteFile.h"
#include "tests/support/LedgerSetUp.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// The UTF-8 byte order mark that every export and every cost table in CSV starts with; the tests
// compare raw bytes so that it is seen.
const QByteArray kBom = "\xEF\xBB\xBF";

// Each test gets a new fixture object and so a database of its own. A test may therefore delete or
// rename rows freely without changing the numbers another one expects.
class ExportCostTest : public testing::Test {
  protected:
    // The rows are picked for their edges: Porcukor is below its minimum, Liszt exactly at it, Só
    // has none, and Árva has the unit 99, which the exports cannot name. Liszt costs 185 at both
    // suppliers, so the cost has a tie to settle, and Só has no price. Names hold a semicolon,
    // quotes and a memo with a line break to exercise the CSV quoting. Torta has no components at
    // all.
    void SetUp() override {
        path = makeDatabase(dir);
        runSql(
            path,
            "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
            "AFA_KAT, MEMO) VALUES (1, 'Porcukor', '', 1, 4.5, 5, '1701', 0.27, NULL),"
            " (2, 'Liszt; BL 55', 'finom', 1, 5, 5, '1101', 0.27, 'két\nsor'),"
            " (3, 'Só', '', 1, 0, NULL, '2501', 0.27, NULL),"
            " (4, 'Árva', '', 99, -1, 0, '0000', 0.27, NULL);"
            "INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (1, 'Malom Zrt.'), (2, '\"Cukor\" "
            "Kft.');"
            "INSERT INTO AlapanyagÁrak VALUES (1, 1, 1, 400), (2, 1, 2, 389.5), (3, 2, 1, 185),"
            " (4, 2, 2, 185);"
            "INSERT INTO Csomagoló (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
            "KESZLET, MIN_KESZLET) VALUES (1, 'Doboz', NULL, 8, 1, 8, 100, 200);"
            "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
            "AR, AR2, AR3, AR4, AR5) VALUES (1, 'Keksz', '', 1, 0, '1905', 0.27, NULL, 1, 2, 3, "
            "4, 5), (2, 'Torta', '', 1, 0.5, '1905', 0.27, NULL, 0, 0, 0, 0, 0);"
            "INSERT INTO KésztermékAlapanyag VALUES (1, 1, 1, 30), (2, 1, 2, 95.5), (3, 1, 3, "
            "0.4);"
            "INSERT INTO KésztermékCsomagoló VALUES (1, 1, 1, 1000);");
    }
    TempDir dir;
    QString path;
};

// Raw materials and packaging are low when the stock is under the minimum: 4.5 against 5 is
// "igen", 5 against 5 is "nem", and a missing minimum is "nem". Finished products have no minimum,
// and there a stock of 0 is low while 0.5 is not. Árva, whose unit is unknown, is left out of the
// raw material report.
TEST_F(ExportCostTest, StockReportsMarkLowStockAsTheWindowsDo) {
    const ToolRun raw = zendorDb({"export", path, "raktar-alapanyag"});
    EXPECT_EQ(raw.exitCode, 0) << raw.err.toStdString();
    EXPECT_EQ(raw.outBytes,
              kBom +
                  "Azonosító;Alapanyag;VTSZ;Készlet;Egység;Min. készlet;Egység;Kevés\r\n"
                  "1;Porcukor;1701;\"4,5\";kg;5;kg;igen\r\n"
                  "2;\"Liszt; BL 55\";1101;5;kg;5;kg;nem\r\n"
                  "3;Só;2501;0;kg;;kg;nem\r\n");
    // With a decimal point the number holds no comma, so 0.5 stands without quotes, unlike "4,5"
    // above.
    const ToolRun finished = zendorDb({"export", path, "raktar-kesztermek", "--decimal-point"});
    EXPECT_EQ(finished.outBytes, kBom +
                                     "Azonosító;Késztermék;VTSZ;Készlet;Egység;Kevés\r\n"
                                     "1;Keksz;1905;0;kg;igen\r\n"
                                     "2;Torta;1905;0.5;kg;nem\r\n");
    const ToolRun packaging = zendorDb({"export", path, "raktar-csomagolo"});
    EXPECT_EQ(packaging.outBytes, kBom +
                                      "Azonosító;Csomagoló;Készlet;Egység;Min. készlet;Egység;"
                                      "Kevés\r\n1;Doboz;100;db;200;db;igen\r\n");
}

// Unlike the stock report, the master data keep Árva and leave its unit empty. VTSZ is text, so
// "0000" keeps its zeros, and the line break in a memo stays a bare LF inside the quotes while the
// rows end with CRLF.
TEST_F(ExportCostTest, MasterDataCarryNamesAndUnits) {
    const ToolRun raw = zendorDb({"export", path, "alapanyagok"});
    EXPECT_EQ(raw.outBytes,
              kBom +
                  "Azonosító;Név;Egyéb;Egység;Készlet;Min. készlet;VTSZ;ÁFA-kulcs;Megjegyzés\r\n"
                  "1;Porcukor;;kg;\"4,5\";5;1701;\"0,27\";\r\n"
                  "2;\"Liszt; BL 55\";finom;kg;5;5;1101;\"0,27\";\"két\nsor\"\r\n"
                  "3;Só;;kg;0;;2501;\"0,27\";\r\n"
                  "4;Árva;;;-1;0;0000;\"0,27\";\r\n");
    // Prices are grouped by raw material with the lowest first, so key 2 (389.5) comes before key
    // 1 (400). The two equal prices of Liszt stay in the order of their keys, 3 and 4.
    const ToolRun prices = zendorDb({"export", path, "arak"});
    EXPECT_EQ(prices.outBytes, kBom +
                                   "Azonosító;Alapanyag azonosító;Alapanyag;Egység;Beszállító "
                                   "azonosító;Beszállító;Ár (Ft)\r\n"
                                   "2;1;Porcukor;kg;2;\"\"\"Cukor\"\" Kft.\";\"389,5\"\r\n"
                                   "1;1;Porcukor;kg;1;Malom Zrt.;400\r\n"
                                   "3;2;\"Liszt; BL 55\";kg;1;Malom Zrt.;185\r\n"
                                   "4;2;\"Liszt; BL 55\";kg;2;\"\"\"Cukor\"\" Kft.\";185\r\n");
    // The unit of a quantity is the bill of materials window's.
    const ToolRun bom = zendorDb({"export", path, "osszetevok"});
    // The units are written "Kg" and "Db" here but "kg" and "db" in the other exports, so the two
    // spellings must not be merged. A product without components, such as Torta, has no line.
    EXPECT_EQ(bom.outBytes, kBom +
                                "Késztermék azonosító;Késztermék;Fajta;Összetevő azonosító;"
                                "Összetevő;Mennyiség 1000 dobozra;Egység\r\n"
                                "1;Keksz;Alapanyag;1;Porcukor;30;Kg\r\n"
                                "1;Keksz;Alapanyag;2;\"Liszt; BL 55\";\"95,5\";Kg\r\n"
                                "1;Keksz;Alapanyag;3;Só;\"0,4\";Kg\r\n"
                                "1;Keksz;Csomagoló;1;Doboz;1000;Db\r\n");
    // For the other exports it is enough that the command succeeds and the table opens with the
    // mark and the key column.
    for (const QString what : {"csomagolok", "kesztermekek", "beszallitok", "megrendelok"}) {
        const ToolRun run = zendorDb({"export", path, what});
        EXPECT_EQ(run.exitCode, 0) << what.toStdString();
        EXPECT_TRUE(run.outBytes.startsWith(kBom + "Azonosító;")) << what.toStdString();
    }
}

// Porcukor is priced at 389.5, not 400: 30 × 389.5 = 11685.00. Liszt ties at 185 and goes to
// supplier 1: 95.5 × 185 = 17667.50. The total is their sum, 29352.50. Só has no price, so it adds
// nothing and makes the total incomplete, yet the exit code stays 0. Packaging has no price in the
// file and is not counted among the lines that cannot be priced.
TEST_F(ExportCostTest, CostPricesEachRawMaterialAtItsLowestPrice) {
    const ToolRun run = zendorDb({"cost", path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out(),
              "Keksz (1): 1000 doboz alapanyagköltsége\n"
              "  Keksz (1) | alapanyag: Porcukor (1) | 30 kg | 389,50 Ft/kg | \"Cukor\" Kft. | "
              "11685,00 Ft\n"
              "  Keksz (1) | alapanyag: Liszt; BL 55 (2) | 95,5 kg | 185,00 Ft/kg | Malom Zrt. | "
              "17667,50 Ft\n"
              "  Keksz (1) | alapanyag: Só (3) | 0,4 kg | nincs ára egyik beszállítónál sem\n"
              "  Keksz (1) | csomagoló: Doboz (1) | 1000 db | csomagolóár nincs a fájlban\n"
              "  Keksz (1) | összesen: 29352,50 Ft (hiányos: 1 alapanyagsor nem számolható)\n"
              "Torta (2): 1000 doboz alapanyagköltsége\n"
              "  Torta (2) | nincs összetevője\n"
              "  Torta (2) | összesen: 0,00 Ft\n");
    // The table carries the same figures as the report, with --product leaving Torta out.
    // Quantities are written as short as they go (30, 95.5) while money keeps two decimals
    // (185.00). The total line fills the empty columns with separators, so that 29352.50 lands
    // under the line cost and the note in the last column.
    const ToolRun csv = zendorDb({"cost", path, "--product", "1", "--csv", "--decimal-point"});
    EXPECT_EQ(csv.outBytes,
              kBom +
                  "Késztermék azonosító;Késztermék;Fajta;Összetevő azonosító;Összetevő;Mennyiség "
                  "1000 dobozra;Egység;Egységár (Ft);Beszállító;Sor költsége (Ft);Megjegyzés\r\n"
                  "1;Keksz;Alapanyag;1;Porcukor;30;kg;389.50;\"\"\"Cukor\"\" Kft.\";11685.00;\r\n"
                  "1;Keksz;Alapanyag;2;\"Liszt; BL 55\";95.5;kg;185.00;Malom Zrt.;17667.50;\r\n"
                  "1;Keksz;Alapanyag;3;Só;0.4;kg;;;;nincs ára egyik beszállítónál sem\r\n"
                  "1;Keksz;Csomagoló;1;Doboz;1000;db;;;;csomagolóár nincs a fájlban\r\n"
                  "1;Keksz;Összesen;;;;;;;29352.50;hiányos: 1 alapanyagsor nem számolható\r\n");
}

// Another program deleted a raw material and a packaging material with
// foreign keys off: their lines name the key, price nothing (not even from
// the prices left behind) and the command fails.
TEST_F(ExportCostTest, AComponentWhoseItemIsGoneMakesTheCostIncompleteAndFails) {
    // Only the two items are deleted. The bill of materials still holds lines for them, and the
    // prices 3 and 4 of raw material 2 are still there, ready to be picked up by mistake.
    runSql(path, "DELETE FROM Alapanyag WHERE A_ID = 2; DELETE FROM Csomagoló WHERE CS_ID = 1");
    // The 2 here counts the missing items, one raw material and one packaging material. The 2 in
    // the total line of the report counts raw material lines without a cost, Liszt and Só, so the
    // two figures agree by chance.
    const QString failure =
        "Hiba: 2 összetevő nem létező tételre hivatkozik, a költség hiányos. "
        "Ellenőrzés: zendor-db check " +
        path + "\n";
    // The report is still printed in full on the standard output, with the error apart on the
    // other stream. Unit and name came from the deleted item, so the line shows the bare quantity
    // 95,5 and the key. The total holds Porcukor alone.
    const ToolRun run = zendorDb({"cost", path, "--product", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out(),
              "Keksz (1): 1000 doboz alapanyagköltsége\n"
              "  Keksz (1) | alapanyag: Porcukor (1) | 30 kg | 389,50 Ft/kg | \"Cukor\" Kft. | "
              "11685,00 Ft\n"
              "  Keksz (1) | alapanyag: (2) | 95,5 | az alapanyag nincs a fájlban (A_ID 2)\n"
              "  Keksz (1) | alapanyag: Só (3) | 0,4 kg | nincs ára egyik beszállítónál sem\n"
              "  Keksz (1) | csomagoló: (1) | 1000 | a csomagoló nincs a fájlban (CS_ID 1)\n"
              "  Keksz (1) | összesen: 11685,00 Ft (hiányos: 2 alapanyagsor nem számolható)\n");
    EXPECT_EQ(run.err, failure);
    const ToolRun csv = zendorDb({"cost", path, "--csv"});
    EXPECT_EQ(csv.exitCode, 1);
    // The expected text starts and ends with a line break, so it has to match a whole row: name,
    // unit, price, supplier and line cost are empty and only the note explains why.
    EXPECT_TRUE(csv.out().contains(
        "\r\n1;Keksz;Alapanyag;2;;\"95,5\";;;;;az alapanyag nincs a fájlban (A_ID 2)\r\n"))
        << csv.out().toStdString();
    EXPECT_TRUE(
        csv.out().contains("\r\n1;Keksz;Összesen;;;;;;;\"11685,00\";hiányos: 2 "
                           "alapanyagsor nem számolható\r\n"));
    EXPECT_EQ(csv.err, failure);
}

// Prices left behind by a supplier and a raw material deleted without them
// (by another tool): check names them as repairable, cost prices nothing
// from them, and check --repair deletes them after its copy.
TEST_F(ExportCostTest, PricesWhoseSupplierOrRawMaterialIsGoneAreNamedPriceNothingAndAreRepaired) {
    // Price 5 names raw material 9, which does not exist, and price 6 is the one price of Só.
    // Deleting supplier 2 then orphans the prices 2, 4 and 6, so four rows are broken in all,
    // while 1 and 3 from supplier 1 stay good.
    runSql(path,
           "INSERT INTO AlapanyagÁrak VALUES (5, 9, 1, 50), (6, 3, 2, 10);"
           "DELETE FROM Beszállítók WHERE B_ID = 2");
    bookStocksAsOpening(path);
    const QString repair = " Helyreállítás: zendor-db check --repair (törli a sort).";
    // Each line names the key of the price, the side that is gone and the side that still exists,
    // so the user can tell which price would be deleted.
    const QStringList orphans = {
        "Az 'AlapanyagÁrak' tábla 2 kulcsú sora nem létező beszállítóra (B_ID 2) mutat; "
        "alapanyaga Porcukor (1)." +
            repair,
        "Az 'AlapanyagÁrak' tábla 4 kulcsú sora nem létező beszállítóra (B_ID 2) mutat; "
        "alapanyaga Liszt; BL 55 (2)." +
            repair,
        "Az 'AlapanyagÁrak' tábla 5 kulcsú sora nem létező alapanyagra (A_ID 9) mutat; "
        "beszállítója Malom Zrt. (1)." +
            repair,
        "Az 'AlapanyagÁrak' tábla 6 kulcsú sora nem létező beszállítóra (B_ID 2) mutat; "
        "alapanyaga Só (3)." +
            repair,
    };
    const ToolRun check = zendorDb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    // The output is split into lines first, so each message has to be a line by itself and not
    // just a part of a longer one.
    for (const QString& line : orphans) {
        EXPECT_TRUE(check.out().split('\n').contains(line)) << line.toStdString();
    }
    EXPECT_TRUE(check.err.contains("\nJavítható közülük 4: zendor-db check --repair " + path))
        << check.err.toStdString();

    // The count is 1, not 3: Porcukor and Liszt still have a price from supplier 1, and only Só is
    // left with nothing but a price from the deleted supplier.
    const QString failure =
        "Hiba: 1 alapanyagnak csak nem létező beszállítónál van ára, a "
        "költség hiányos. Ellenőrzés: zendor-db check " +
        path + "\n";
    // Porcukor falls back from 389.5 to the 400 of the supplier that exists: 30 × 400 = 12000.00.
    // With the 17667.50 of Liszt the total becomes 29667.50; the 10 left behind for Só is not used
    // although it is a price.
    const QString priced =
        "Keksz (1): 1000 doboz alapanyagköltsége\n"
        "  Keksz (1) | alapanyag: Porcukor (1) | 30 kg | 400,00 Ft/kg | Malom Zrt. | "
        "12000,00 Ft\n"
        "  Keksz (1) | alapanyag: Liszt; BL 55 (2) | 95,5 kg | 185,00 Ft/kg | Malom Zrt. | "
        "17667,50 Ft\n";
    const ToolRun cost = zendorDb({"cost", path, "--product", "1"});
    EXPECT_EQ(cost.exitCode, 1);
    EXPECT_EQ(cost.out(), priced +
                              "  Keksz (1) | alapanyag: Só (3) | 0,4 kg | csak nem létező "
                              "beszállítónál van ára (B_ID 2)\n"
                              "  Keksz (1) | csomagoló: Doboz (1) | 1000 db | csomagolóár nincs a "
                              "fájlban\n"
                              "  Keksz (1) | összesen: 29667,50 Ft (hiányos: 1 alapanyagsor nem "
                              "számolható)\n");
    EXPECT_EQ(cost.err, failure);
    const ToolRun csv = zendorDb({"cost", path, "--csv"});
    EXPECT_EQ(csv.exitCode, 1);
    // In the table too the price, supplier and line cost of Só stay empty; the note tells this
    // case apart from a raw material that has no price anywhere.
    EXPECT_TRUE(csv.out().contains(
        "\r\n1;Keksz;Alapanyag;3;Só;\"0,4\";kg;;;;csak nem létező beszállítónál van ára (B_ID "
        "2)\r\n"))
        << csv.out().toStdString();
    EXPECT_EQ(csv.err, failure);

    // The rows are read before the repair so that the copy can be compared with them below;
    // afterwards the file no longer holds them.
    const QStringList before = queryRows(path, "SELECT * FROM AlapanyagÁrak ORDER BY 1");
    const ToolRun repaired = zendorDb({"check", path, "--repair"});
    const QStringList lines = repaired.out().split('\n');
    // The first line and the path in it are used below, so the test stops here if they are not as
    // expected.
    ASSERT_GE(lines.size(), 2) << repaired.out().toStdString();
    ASSERT_TRUE(lines[0].startsWith("A javítás előtti állapot másolata: "));
    // What follows the fixed text on the first line is the path of the copy, which is later opened
    // as a database.
    const QString backup = lines[0].mid(QString("A javítás előtti állapot másolata: ").size());
    EXPECT_TRUE(
        lines.contains("Az 'AlapanyagÁrak' táblából törölve 4 nem létező alapanyagra "
                       "vagy beszállítóra mutató ár (kulcsuk: 2, 4, 5, 6)."))
        << repaired.out().toStdString();
    // The findings that were just repaired must not be listed again in the output of the same run.
    for (const QString& line : orphans) {
        EXPECT_FALSE(lines.contains(line)) << line.toStdString();
    }
    EXPECT_EQ(queryRows(path, "SELECT * FROM AlapanyagÁrak ORDER BY 1"),
              QStringList({"1|1|1|400", "3|2|1|185"}));
    // The copy must hold all six prices, so it was made before the deletion and not after it.
    EXPECT_EQ(queryRows(backup, "SELECT * FROM AlapanyagÁrak ORDER BY 1"), before);
    // A raw material without a price of its own is what it always was.
    const ToolRun after = zendorDb({"cost", path, "--product", "1"});
    // Without its orphaned price Só simply has no price, as in the untouched data, and that alone
    // does not make the command fail.
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out().contains("Só (3) | 0,4 kg | nincs ára egyik beszállítónál sem\n"));
}

// Names are the user's text: a "%1" in one is never filled in, and one that
// a spreadsheet would run as a formula is written as text.
TEST_F(ExportCostTest, NamesArePrintedAsTheyAreWhateverTheyHold) {
    // The percent signs are set in product, raw material and supplier, because all three go into
    // one line: if the line were filled in step by step with QString::arg, a "%1" brought in by
    // one name would be replaced by the next value.
    runSql(
        path,
        "UPDATE Késztermék SET NEV = 'Keksz 100%2' WHERE K_ID = 1;"
        "UPDATE Alapanyag SET NEV = 'Cukor %1' WHERE A_ID = 1;"
        "UPDATE Beszállítók SET B_NEV = '%% Kft. %1%2' WHERE B_ID = 2;"
        "UPDATE Alapanyag SET NEV = '=HYPERLINK(\"http://x\")', MEMO = '@SUM(1)' WHERE A_ID = 3;");
    const ToolRun run = zendorDb({"cost", path, "--product", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out().startsWith(
        "Keksz 100%2 (1): 1000 doboz alapanyagköltsége\n"
        "  Keksz 100%2 (1) | alapanyag: Cukor %1 (1) | 30 kg | 389,50 Ft/kg | %% Kft. %1%2 | "
        "11685,00 Ft\n"))
        << run.out().toStdString();
    // The plain report is not opened as a spreadsheet, so the formula stands there without an
    // apostrophe.
    EXPECT_TRUE(run.out().contains(
        "  Keksz 100%2 (1) | alapanyag: =HYPERLINK(\"http://x\") (3) | 0,4 kg | nincs ára"));
    const ToolRun csv = zendorDb({"cost", path, "--product", "1", "--csv"});
    EXPECT_TRUE(
        csv.out().contains("\r\n1;Keksz 100%2;Alapanyag;1;Cukor %1;30;kg;\"389,50\";%% "
                           "Kft. %1%2;\"11685,00\";\r\n"))
        << csv.out().toStdString();
    // The apostrophe goes in first and the quoting after it: the field holds quotes, so they are
    // doubled and the apostrophe ends up inside the outer pair.
    EXPECT_TRUE(
        csv.out().contains("\r\n1;Keksz 100%2;Alapanyag;3;\"'=HYPERLINK(\"\"http://x\"\")\";"));
    const ToolRun raw = zendorDb({"export", path, "alapanyagok"});
    // The memo @SUM(1) needs the apostrophe but no quotes, as it holds neither a separator nor a
    // quote. The stock of Árva checked below is a number, so its -1 gets neither.
    EXPECT_TRUE(raw.out().contains(
        "\r\n3;\"'=HYPERLINK(\"\"http://x\"\")\";;kg;0;;2501;\"0,27\";'@SUM(1)\r\n"))
        << raw.out().toStdString();
    EXPECT_TRUE(raw.out().contains("\r\n4;Árva;;;-1;0;0000;\"0,27\";\r\n"));
}

TEST_F(ExportCostTest, ExportAndCostChangeNoByteOfTheFile) {
    const QByteArray before = fileHash(path);
    // The first list is spelled out as QStringList so that the type of the whole braced list can
    // be deduced; the others follow it.
    for (const QStringList& args : {QStringList{"export", path, "alapanyagok"},
                                    {"export", path, "raktar-alapanyag"},
                                    {"export", path, "osszetevok", "--out", dir.file("o.csv")},
                                    {"cost", path},
                                    {"cost", path, "--csv"}}) {
        EXPECT_EQ(zendorDb(args).exitCode, 0) << args.join(' ').toStdString();
    }
    // The hash covers the whole file, and a rollback journal left beside it would show that SQLite
    // had begun to write.
    EXPECT_EQ(fileHash(path), before);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_TRUE(fileBytes(dir.file("o.csv")).startsWith(kBom + "Késztermék azonosító;"));
}

// Every refusal has to come before any output: the standard output stays empty, and at the end the
// folder must hold exactly the files prepared here. Exit code 1 stands for a file or a key that
// cannot be used, 2 for a wrong command line.
TEST_F(ExportCostTest, RefusalsWriteNothing) {
    const QString out = dir.file("meglevo.csv");
    writeFile(out, "régi");
    const QString text = dir.file("szoveg.mdb");
    writeFile(text, QByteArray(4096, 'x'));
    const QString jet = dir.file("regi.mdb");
    // The header contains NUL bytes, so its length of 20 is given: 4 bytes, the 15 letters of the
    // name and a closing NUL. Without it the array would end at the first byte.
    writeFile(jet, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, '\0'));
    const QString foreign = dir.file("idegen.mdb");
    // The copy is made first and the table dropped from the copy, so the fixture's own database
    // stays whole for the other cases.
    writeFile(foreign, fileBytes(path));
    runSql(foreign, "DROP TABLE KésztermékCsomagoló");
    const QString missing = dir.file("nincs.mdb");
    const struct {
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {{"export", path, "alapanyagok", "--out", out},
         1,
         "Hiba: A fájl már létezik, nem írom felül: " + out + "\n"},
        {{"export", missing, "alapanyagok"},
         1,
         "Hiba: Az adatbázisfájl nem található: " + missing + "\n"},
        {{"export", text, "arak"}, 1, "Hiba: A fájl nem adatbázisfájl: " + text + "\n"},
        {{"cost", jet},
         1,
         "Hiba: A fájl a régi (Jet, .mdb) formátumú adatbázis: " + jet +
             "\nÁtalakítás új adatbázisfájlba: zendor-db import-mdb " + jet + " ÚJFÁJL\n"},
        {{"cost", foreign},
         1,
         "Hiba: A fájl nem ZENDOR adatbázis: hiányzik a 'KésztermékCsomagoló' tábla. (" + foreign +
             ")\n"},
        {{"export", path, "raktar"},
         2,
         "Hiba: Ismeretlen export: raktar. Lehetséges: alapanyagok, csomagolok, kesztermekek, "
         "beszallitok, megrendelok, arak, osszetevok, raktar-alapanyag, raktar-csomagolo, "
         "raktar-kesztermek, minden (csak munkafüzetbe)\n"},
        {{"cost", path, "--product", "99"},
         1,
         "Hiba: Nincs 99 azonosítójú késztermék a fájlban.\n"},
        {{"cost", path, "--product", "egy"},
         2,
         "Hiba: A --product után egy késztermék azonosítója (K_ID) kell, nem: egy\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = zendorDb(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.outBytes.isEmpty());
    }
    // These lines are malformed as such: a missing name, an option without its value, an unknown
    // option, one given twice, a missing file. They get the usage text, whereas a well-formed line
    // with a wrong value gets a message starting with "Hiba:".
    for (const QStringList& args : {QStringList{"export", path},
                                    {"export", path, "arak", "--out"},
                                    {"export", path, "arak", "--tizedes"},
                                    {"cost", path, "--csv", "--csv"},
                                    {"cost"}}) {
        const ToolRun run = zendorDb(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("Használat:"));
    }
    EXPECT_EQ(fileBytes(out), "régi");
    EXPECT_FALSE(QFile::exists(missing));
    // The five are the fixture's database and the four files written above; a file made under the
    // missing name or a leftover would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

}  // namespace
}  // namespace zendor::test
