#pragma once

#include <QString>

// Numbers as the windows read and write them, independent of the user's
// locale: a point as decimal separator, never a thousands separator.
namespace zendor::app {

// The number at the start of text: blanks anywhere are skipped, then an
// optional sign, digits with at most one point, an optional exponent; reading
// stops at the first other character. 0 when nothing reads (or the number
// does not fit a double).
double ParseNumber(const QString& text);
// True when text begins with a number too large for a double (1e309), which
// ParseNumber reads as 0: a box must not take it for 0.
bool NumberTooLarge(const QString& text);
// What a window says when OK finds such a number in a box.
inline const QString kNumberTooLarge = QStringLiteral("A megadott szám túl nagy, nem tárolható!");

// Shortest form with at most 15 significant digits, a leading blank when not
// negative, no zero before the point below 1, exponent form from 1E+15 up and
// below 1E-04 ("1E+20", "1.5E-05").
QString NumberText(double value);
// The same without the leading blank (the numeric boxes' form): ".5", "12".
QString TrimmedNumberText(double value);
// The plain form of grids and price boxes: "12.5", "3", "0.5", "-2".
QString PlainText(double value);
// At least one integer digit and exactly two decimals, rounded half away from
// zero: "12.35", "0.00", "-3.50" (the "####0.00" and "#####0.00" patterns,
// which write the same text).
QString FixedTwoDecimals(double value);
// The same pattern for a value nobody typed: at least two decimals, but every
// decimal the value has (up to 15 significant digits) is kept, never rounded
// to two: "2.50", "0.125", "3.00".
QString TwoOrMoreDecimals(double value);

}  // namespace zendor::app
