// The low-stock rule of the three reports, and telling an old Jet file.

#include "app/StockRules.h"

#include <gtest/gtest.h>

#include "data/JetFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

using app::StockReport;

// Checks the low-stock decision, the SQL of the stock reports and the recognition of a Jet header.
// The decision is tried on a table of plain values and needs no file, while the other two tests
// each build their input in a temporary folder of their own. No state passes between the tests, so
// they can run alone or in any order.
TEST(StockRulesTest, LowStockAsTheReportsDrawIt) {
    const QVariant null;
    const struct {
        StockReport report;
        QVariant stock, minimum;
        bool low;
    } cases[] = {
        {StockReport::RawMaterials, 5.0, 5.0, false},
        {StockReport::RawMaterials, 4.5, 5.0, true},
        {StockReport::RawMaterials, 0.0, null, false},  // no minimum: red only below 0
        {StockReport::RawMaterials, -1.0, null, true},
        {StockReport::RawMaterials, null, 1.0, true},  // Null stock counts as 0
        {StockReport::RawMaterials, QVariant(qlonglong(3)), 2.5, false},
        {StockReport::Packaging, 4.5, 5.0, true},
        {StockReport::Packaging, 5.0, 5.0, false},
        {StockReport::FinishedProducts, 0.0, null, true},
        {StockReport::FinishedProducts, -2.0, null, true},
        {StockReport::FinishedProducts, 0.5, null, false},
        {StockReport::FinishedProducts, null, null, true},
        {StockReport::FinishedProducts, 0.5, 100.0, false},  // the minimum is not looked at
        // Another program's texts read as the cells show them: the number
        // at their start, 0 when none.
        {StockReport::RawMaterials, "12abc", 13.0, true},
        {StockReport::RawMaterials, "1,5", 1.2, true},
        {StockReport::RawMaterials, "x", 0.5, true},
        {StockReport::RawMaterials, QByteArray("7"), 7.5, true},
        {StockReport::FinishedProducts, "nan", null, true},
    };
    for (const auto& c : cases) {
        // Raw materials and packaging are low strictly below the minimum, finished products at 0
        // or less. The text 1,5 against 1.2 shows that a comma ends the number: it reads as 1,
        // which is low, where 1.5 would not be.
        EXPECT_EQ(app::isLowStock(c.report, c.stock, c.minimum), c.low)
            << int(c.report) << ' ' << c.stock.toString().toStdString() << ' '
            << c.minimum.toString().toStdString();
    }
}

TEST(StockRulesTest, ReportStatementsRunOnTheSchemaWithTheReportsColumns) {
    TempDir dir;
    const QString path = makeDatabase(dir, true);
    const struct {
        StockReport report;
        int columns;
    } reports[] = {{StockReport::RawMaterials, 7},
                   {StockReport::Packaging, 6},
                   {StockReport::FinishedProducts, 5}};
    for (const auto& r : reports) {
        const QStringList rows = queryRows(path, app::stockReportSql(r.report));
        ASSERT_FALSE(rows.isEmpty());
        // queryRows joins the columns of a row with a vertical bar, so the pieces count the
        // columns.
        EXPECT_EQ(rows.first().split('|').size(), r.columns);
    }
}

TEST(JetFileTest, TellsJetFilesByTheirHeader) {
    TempDir dir;
    const QString sqlite = makeDatabase(dir);
    const QString ace = dir.file("uj.accdb");
    // The length is given because a plain C string would end at the leading zero byte: 4 + 15 + 1
    // = 20.
    writeFile(ace, QByteArray("\0\1\0\0Standard ACE DB\0", 20) + QByteArray(100, '\0'));
    const QString shifted = dir.file("szoveg.mdb");
    writeFile(shifted, "Standard Jet DB, de nem a 4. bájttól");
    const QString tiny = dir.file("kicsi.mdb");
    writeFile(tiny, "\0\1\0\0Stan");
    EXPECT_TRUE(data::looksLikeJetFile(ace));
    EXPECT_FALSE(data::looksLikeJetFile(sqlite));
    EXPECT_FALSE(data::looksLikeJetFile(shifted));
    EXPECT_FALSE(data::looksLikeJetFile(tiny));
    EXPECT_FALSE(data::looksLikeJetFile(dir.file("nincs.mdb")));
    EXPECT_FALSE(data::looksLikeJetFile(dir.path()));

    const QString fruit = jetFile("fruit.mdb");
    // This leaves the test when the file is absent, so it stands after the checks that need no
    // fetched file.
    SKIP_WITHOUT_JET_FILE(fruit);
    EXPECT_TRUE(data::looksLikeJetFile(fruit));
    EXPECT_TRUE(data::looksLikeJetFile(jetFile("node-adodb.mdb")));
}

}  // namespace
}  // namespace zendor::test
