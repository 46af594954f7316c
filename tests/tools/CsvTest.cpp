// CSV text for a Hungarian spreadsheet, whatever the user's locale.

#include "tools/Csv.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "tests/data/SqliteFile.h"
#include "tests/support/TestSupport.h"
#include "tools/NewFile.h"
#include "tools/ToolError.h"

namespace zendor::test {
namespace {

using tools::csvField;
using tools::NumberStyle;

// A field is wrapped in quotes when it holds a semicolon, a comma, a quote or a line break, or
// starts with a space, and a quote inside it is doubled. The comma counts although the separator
// is a semicolon. A NUL is replaced by U+FFFD and does not cause quoting.
TEST(CsvTest, FieldsAreQuotedByRfc4180WhereNeeded) {
    const struct {
        QString in, out;
    } cases[] = {
        {"Búzaliszt BL 55", "Búzaliszt BL 55"},
        {"", ""},
        {"Vaj; sózatlan", "\"Vaj; sózatlan\""},
        {"12\" doboz", "\"12\"\" doboz\""},
        {"első sor\nmásodik", "\"első sor\nmásodik\""},
        {"sor\r\nvég", "\"sor\r\nvég\""},
        {" szóközzel", "\" szóközzel\""},
        {"1,5", "\"1,5\""},
        {"Hajtogatott doboz, 200 g-os", "\"Hajtogatott doboz, 200 g-os\""},
        {QString("NUL") + QChar(0) + "kar", "NUL\uFFFDkar"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.in), c.out);
    }
}

// A text that a spreadsheet would run as a formula is written as text;
// numbers, negative ones too, stay numbers.
TEST(CsvTest, TextThatWouldRunAsAFormulaGetsAnApostrophe) {
    // The type of the value decides, not its look: the text "-5" gets the apostrophe, the double
    // -5.0 does not. An equals sign further inside a text changes nothing.
    const struct {
        QVariant value;
        QString cell;
    } cases[] = {
        {QString("=HYPERLINK(\"http://x\";\"kattints\")"),
         "'=HYPERLINK(\"http://x\";\"kattints\")"},
        {QString("=cmd|' /C calc'!A0"), "'=cmd|' /C calc'!A0"},
        {QString("+36 62 555 0140"), "'+36 62 555 0140"},
        {QString("-5 fokon tárolandó"), "'-5 fokon tárolandó"},
        {QString("-5"), "'-5"},
        {QString("@SUM(A1)"), "'@SUM(A1)"},
        {QString("\tbehúzva"), "'\tbehúzva"},
        {QString("\rsor"), "'\rsor"},
        {QString("Liszt = 1 kg"), "Liszt = 1 kg"},
        {QString("'idézve"), "'idézve"},
        {QVariant(-5.0), "-5"},
        {QVariant(qlonglong(-12)), "-12"},
    };
    const NumberStyle style;
    for (const auto& c : cases) {
        EXPECT_EQ(style.cell(c.value), c.cell);
    }
    EXPECT_EQ(tools::csvText("=1+1"), "'=1+1");
    EXPECT_EQ(tools::csvText(""), "");
}

// The cells go through the same quoting, so "2450,00" is quoted for its comma. Two empty cells
// still make a line, a lone semicolon, and the last row ends with CRLF too.
TEST(CsvTest, DocumentHasByteOrderMarkSemicolonsAndCrlf) {
    const QByteArray doc = tools::csvDocument({"Név", "Ár"}, {{"Méz; akác", "2450,00"}, {"", ""}});
    EXPECT_EQ(doc, QByteArray("\xEF\xBB\xBF") + "Név;Ár\r\n\"Méz; akác\";\"2450,00\"\r\n;\r\n");
}

TEST(CsvTest, NumbersIgnoreTheLocale) {
    // A Hungarian locale writes "1 850,5" and reads "1,5": neither may leak in.
    std::setlocale(LC_ALL, "hu_HU.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    const NumberStyle comma;
    NumberStyle point;
    point.decimal = '.';
    const struct {
        QVariant value;
        QString withComma, withPoint;
    } cases[] = {
        {QVariant(1850.5), "1850,5", "1850.5"},
        {QVariant(0.25), "0,25", "0.25"},
        {QVariant(-3.0), "-3", "-3"},
        {QVariant(qlonglong(1234567)), "1234567", "1234567"},
        {QVariant(), "", ""},
        {QVariant(QString("12.5 kg")), "12.5 kg", "12.5 kg"},  // texts stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comma.cell(c.value), c.withComma);
        EXPECT_EQ(point.cell(c.value), c.withPoint);
    }
    // Money has two decimals even for a whole amount. 0.125 is exact in binary, so it is a true
    // tie, and it must round up to 0.13, not to the even 0.12.
    EXPECT_EQ(comma.money(17575), "17575,00");
    EXPECT_EQ(point.money(0.125), "0.13");
    // Both locales belong to the whole process, so they are put back for the tests that run after
    // this one. The checks above are EXPECTs, which do not return on failure, so these lines are
    // still reached.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

// The second write must throw and leave the first content in place, so the bytes are read again
// after the refusal.
TEST(CsvTest, WriteNewFileNeverOverwrites) {
    TempDir dir;
    const QString path = dir.file("ki.csv");
    tools::writeNewFile(path, "egy");
    EXPECT_EQ(fileBytes(path), "egy");
    try {
        tools::writeNewFile(path, "kettő");
        ADD_FAILURE() << "no refusal";
    } catch (const tools::ToolError& e) {
        EXPECT_EQ(e.message(), "A fájl már létezik, nem írom felül: " + path);
    }
    EXPECT_EQ(fileBytes(path), "egy");
}

}  // namespace
}  // namespace zendor::test
