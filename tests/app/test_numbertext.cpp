/*
 * Checks the reading of typed numbers and the ways of writing them, mostly from tables of values
 * and exact texts. ParseNumber takes the number at the start of a text; the writers differ in
 * leading blank, leading zero and number of decimals. Further tests join the two directions: what
 * is written has to read back as the same number, or at least as the same text. The last ones
 * check that the locale has no influence and that a number too large for a double can be told from
 * 0.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "app/NumberText.h"

using namespace zendor::app;

namespace {

// The value is compared exactly, so it must be the double nearest to the number read.
struct ReadCase {
    const char* text;
    double value;
};

TEST(ParseNumber, ReadsTheNumberAtTheStartOfTheText) {
    // Blanks are dropped even within a number or before an exponent, so "1 E 2" is 100. An
    // exponent without digits is ignored and the number before it kept: "2E+" is 2. A second sign
    // ends the reading before any digit, which gives 0.
    const ReadCase cases[] = {
        // Plain numbers, trailing zeros, a bare point on either side.
        {"12", 12},
        {"7.250", 7.25},
        {"0.50", 0.5},
        {".5", 0.5},
        {"5.", 5},
        {"0", 0},
        // Reading stops at the first other character.
        {"12abc", 12},
        {"1,5", 1},
        {"1.2.3", 1.2},
        {"7 kg", 7},
        // Blanks anywhere are skipped, tabs too.
        {"1 234", 1234},
        {"  42  ", 42},
        {"\t3\t", 3},
        {" - 5", -5},
        {"1 2 . 5", 12.5},
        // Signs.
        {"-5", -5},
        {"+5", 5},
        {"-.25", -0.25},
        {"--5", 0},
        {"+-5", 0},
        {"5-", 5},
        // Exponents, only with at least one digit.
        {"1E+20", 1e20},
        {"1e5x", 100000},
        {"2.5E-3", 0.0025},
        {"1E5", 100000},
        {"1e", 1},
        {"2E+", 2},
        {"3E-x", 3},
        {"1 E 2", 100},
        // Nothing readable.
        {"", 0},
        {"abc", 0},
        {"x", 0},
        {".", 0},
        {"+", 0},
        {"-", 0},
        {"-.", 0},
        {"E5", 0},
        {"   ", 0},
        // Too large for a double.
        {"1E+400", 0},
        {"-1E+400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(ParseNumber, ReadsManyDigitsExactly) {
    EXPECT_EQ(ParseNumber("123456789012345"), 123456789012345.0);
    // These are the leading digits of the double nearest to 0.1, far more than a double can hold.
    // Adding them up one by one could end on a neighbouring value, so the text must be converted
    // as a whole.
    EXPECT_EQ(ParseNumber("0.1000000000000000055511151231257827"), 0.1);
    EXPECT_EQ(ParseNumber("00012.5"), 12.5);
}

// Needs a test of its own because -0.0 == 0.0, so the table above could not notice a negative
// zero.
TEST(ParseNumber, NegativeZeroReadsAsZero) {
    EXPECT_FALSE(std::signbit(ParseNumber("-0")));
    EXPECT_FALSE(std::signbit(ParseNumber("-0.000")));
}

// number has a place for the sign, a blank when not negative, and no 0 before the point; plain has
// neither of these traits.
struct WriteCase {
    double value;
    const char* number;  // NumberText
    const char* plain;   // PlainText
};

TEST(NumberText, WritesShortestFormsWithoutLocale) {
    // At most 15 significant digits are written, so 0.1 + 0.2 gives .3 and 2.0 / 3 ends in 7. The
    // form is chosen after rounding: 999999999999999.9 becomes 1E+15, although the value itself is
    // below that limit. Exponents have at least two digits, as in 1E-05.
    const WriteCase cases[] = {
        {0, " 0", "0"},
        {-0.0, " 0", "0"},
        {12, " 12", "12"},
        {3, " 3", "3"},
        {-2, "-2", "-2"},
        {7.25, " 7.25", "7.25"},
        {12.5, " 12.5", "12.5"},
        {2.5, " 2.5", "2.5"},
        {1234.5, " 1234.5", "1234.5"},
        {0.5, " .5", "0.5"},
        {-0.5, "-.5", "-0.5"},
        {-0.25, "-.25", "-0.25"},
        {0.1 + 0.2, " .3", "0.3"},
        {1.0 / 3, " .333333333333333", "0.333333333333333"},
        {2.0 / 3, " .666666666666667", "0.666666666666667"},
        {100, " 100", "100"},
        {1e14, " 100000000000000", "100000000000000"},
        {123456789012345, " 123456789012345", "123456789012345"},
        // From 1E+15 up, exponent form.
        {1e15, " 1E+15", "1E+15"},
        {1.5e15, " 1.5E+15", "1.5E+15"},
        {1e20, " 1E+20", "1E+20"},
        {-1e20, "-1E+20", "-1E+20"},
        {1.23456789012345e100, " 1.23456789012345E+100", "1.23456789012345E+100"},
        {999999999999999.9, " 1E+15", "1E+15"},  // rounds up to 15 digits
        {999999999999999, " 999999999999999", "999999999999999"},
        // Below 1E-04, exponent form.
        {0.0001, " .0001", "0.0001"},
        {0.00012, " .00012", "0.00012"},
        {0.00001, " 1E-05", "1E-05"},
        {-2.5e-7, "-2.5E-07", "-2.5E-07"},
        {1e-100, " 1E-100", "1E-100"},
    };
    for (const auto& c : cases) {
        // std::to_string gives six decimals, so 1e-100 would show as 0.000000; the expected text
        // tells the cases apart.
        SCOPED_TRACE("value " + std::to_string(c.value) + " expected \"" + c.number + "\"");
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.number));
        // The trimmed form may differ from NumberText only in the leading blank, so it gets no
        // column of its own.
        const QString trimmed = QString::fromLatin1(c.number).trimmed();
        EXPECT_EQ(TrimmedNumberText(c.value), trimmed);
        EXPECT_EQ(PlainText(c.value), QString::fromLatin1(c.plain));
    }
}

// Shared by the tests of FixedTwoDecimals and TwoOrMoreDecimals, which expect different texts for
// the same value, such as 0.125.
struct FixedCase {
    double value;
    const char* text;
};

TEST(FixedTwoDecimals, RoundsHalfAwayFromZeroOnTheWrittenDecimal) {
    // A half is judged on the decimal text of the value, not on its binary one. A result of zero
    // loses its minus, so -0.001 gives 0.00 while -0.005 gives -0.01. Large values are written out
    // in full, without an exponent.
    const FixedCase cases[] = {
        {0, "0.00"},
        {7, "7.00"},
        {12.5, "12.50"},
        {1234.5, "1234.50"},
        {12.346, "12.35"},
        {12.345, "12.35"},  // 12.3449999... in binary
        {2.675, "2.68"},    // 2.67499999... in binary
        {1.005, "1.01"},
        {0.125, "0.13"},
        {0.5, "0.50"},
        {0.004, "0.00"},
        {0.005, "0.01"},
        {9.995, "10.00"},
        {99.999, "100.00"},
        {-3.5, "-3.50"},
        {-12.345, "-12.35"},
        {-0.005, "-0.01"},
        {-0.001, "0.00"},
        {-0.0, "0.00"},
        {1e-20, "0.00"},
        {123456, "123456.00"},
        {1e15, "1000000000000000.00"},
        {1e20, "100000000000000000000.00"},
        {-1e20, "-100000000000000000000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " expected \"" + c.text + "\"");
        EXPECT_EQ(FixedTwoDecimals(c.value), QString::fromLatin1(c.text));
    }
}

// A value nobody typed keeps its decimals: padded to two, never cut to two.
TEST(TwoOrMoreDecimals, PadsToTwoAndKeepsEveryDecimal) {
    // The 15-digit limit holds here too, so 0.1 + 0.2 is padded from 0.3 to 0.30. There is no
    // exponent form: 1e-20 is written with all its 20 decimals.
    const FixedCase cases[] = {
        {0, "0.00"},
        {-0.0, "0.00"},
        {3, "3.00"},
        {2.5, "2.50"},
        {0.125, "0.125"},
        {12.346, "12.346"},
        {-0.5, "-0.50"},
        {0.1 + 0.2, "0.30"},
        {1e-20, "0.00000000000000000001"},
        {1e20, "100000000000000000000.00"},
        {1234567.125, "1234567.125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " expected \"" + c.text + "\"");
        EXPECT_EQ(TwoOrMoreDecimals(c.value), QString::fromLatin1(c.text));
    }
}

// Every thousandth from -20 to 20 rounds to the hundredth that decimal
// arithmetic gives, whatever its binary neighbour, and the text reads back as
// that hundredth.
TEST(FixedTwoDecimals, EveryThousandthRoundsAsWritten) {
    // Counting in whole thousandths keeps errors from adding up: x is the double nearest to each
    // written decimal.
    for (int k = -20000; k <= 20000; ++k) {
        const double x = k / 1000.0;
        // Half away from zero in whole numbers: for -12345, (12345 + 5) / 10 is 1235, and the sign
        // makes it -1235, so -12.35. The absolute value is needed because integer division cuts
        // towards zero.
        const int hundredths = (k < 0 ? -1 : 1) * ((std::abs(k) + 5) / 10);
        const double expected = hundredths / 100.0;
        SCOPED_TRACE("value " + std::to_string(x));
        const QString text = FixedTwoDecimals(x);
        // ASSERT stops at the first bad value, where EXPECT could report thousands.
        ASSERT_EQ(ParseNumber(text), expected) << text.toStdString();
        // Rounding a value that is already rounded must not move it again.
        ASSERT_EQ(FixedTwoDecimals(ParseNumber(text)), text);
    }
}

// The texts a window writes read back as the number written.
TEST(NumberText, TextsReadBackAsTheirNumber) {
    // Each of these has at most 15 significant digits, so writing loses nothing and the very same
    // double has to come back.
    const double exact[] = {0,
                            12,
                            -3,
                            7.25,
                            0.5,
                            -0.25,
                            12.5,
                            1e20,
                            1e15,
                            1.5e15,
                            1.5e-5,
                            1e-5,
                            1e-4,
                            -2.5e-7,
                            0.3,
                            1e-100,
                            123456789012345,
                            999999999999999,
                            4.5e300};
    for (double x : exact) {
        SCOPED_TRACE("value " + std::to_string(x));
        EXPECT_EQ(ParseNumber(TrimmedNumberText(x)), x);
        // This also shows that ParseNumber accepts the leading blank and the missing 0 before the
        // point.
        EXPECT_EQ(ParseNumber(NumberText(x)), x);
        EXPECT_EQ(ParseNumber(PlainText(x)), x);
    }
    // A value with more than 15 significant digits reads back as its text.
    const double inexact[] = {0.1 + 0.2, 1.0 / 3, std::numbers::pi, -std::numbers::e * 1e-7,
                              123456789.123456789};
    for (double x : inexact) {
        SCOPED_TRACE("value " + std::to_string(x));
        const QString text = TrimmedNumberText(x);
        EXPECT_EQ(TrimmedNumberText(ParseNumber(text)), text);
        EXPECT_EQ(PlainText(ParseNumber(PlainText(x))), PlainText(x));
    }
}

// A user whose locale writes a decimal comma still gets, and types, a point.
class CommaLocale : public testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string, because a later setlocale call may overwrite the text the pointer
        // leads to.
        savedCLocale = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        // The name of the locale differs between systems. setlocale gives null and changes nothing
        // when a name is not installed, so the first one found is used.
        for (const char* name : {"hu_HU.UTF-8", "hu_HU.utf8", "hu_HU"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                cLocaleSet = true;
                break;
            }
        }
    }
    // Both locales belong to the whole process and would otherwise affect the tests that follow.
    void TearDown() override {
        std::setlocale(LC_ALL, savedCLocale.c_str());
        QLocale::setDefault(QLocale::c());
    }

    std::string savedCLocale;
    bool cLocaleSet = false;
};

TEST_F(CommaLocale, StillUsesAPoint) {
    // Without a decimal comma in force the checks below would prove nothing.
    ASSERT_EQ(QLocale().decimalPoint(), QString(","));
    if (cLocaleSet) {
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    } else {
        // A missing C locale does not fail the test; the checks then run against Qt's default
        // alone.
        std::printf("note: no Hungarian C locale on this machine; Qt's default locale only\n");
    }

    EXPECT_EQ(ParseNumber("1.5"), 1.5);
    EXPECT_EQ(ParseNumber("1,5"), 1);
    // The blank is skipped but the comma ends the number, so the ,5 is lost.
    EXPECT_EQ(ParseNumber("1 234,5"), 1234);
    EXPECT_EQ(ParseNumber("2.5E+3"), 2500);
    EXPECT_EQ(NumberText(1234.5), " 1234.5");
    EXPECT_EQ(TrimmedNumberText(-0.5), "-.5");
    EXPECT_EQ(PlainText(1234567.25), "1234567.25");
    EXPECT_EQ(PlainText(1.5e-5), "1.5E-05");
    // The value is an exact half in binary as well, and it goes away from zero to .13.
    EXPECT_EQ(FixedTwoDecimals(1234567.125), "1234567.13");
    EXPECT_EQ(FixedTwoDecimals(-3.5), "-3.50");
}

}  // namespace

// Too large for a double: read as 0, and told apart from a real 0 or a
// number too small to hold, which is 0.
TEST(NumberTooLarge, OnlyNumbersBeyondTheLargestDoubleAre) {
    // The text is read as ParseNumber reads it: blanks are skipped and the x ends the number. The
    // whole value counts and not the exponent alone, so 0.5e310 is too large as 5e309.
    for (const char* text : {"1e309", "-1e309", " 2E+400x", "0.5e310", "9e99999"}) {
        EXPECT_TRUE(zendor::app::NumberTooLarge(text)) << text;
        EXPECT_EQ(zendor::app::ParseNumber(text), 0.0) << text;
    }
    // 1e308 still fits into a double. 1e-400 is too small and becomes 0, which is not an overflow,
    // and "1e" is just 1.
    for (const char* text : {"1e308", "0", "", "abc", "1e-400", "12abc", "1e"}) {
        EXPECT_FALSE(zendor::app::NumberTooLarge(text)) << text;
    }
}
