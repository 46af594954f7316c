#include "app/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace zendor::app {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A value rounded to 15 significant digits: the digits without trailing zeros
// (at least one) and the power of ten of the first digit. Zero gives "0", 0.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal ToDecimal(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0.0) {
        d.digits.assign(1, '0');
        return d;
    }
    d.negative = value < 0;
    // "d.dddddddddddddde+XX": to_chars rounds correctly and ignores the locale.
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::stoi(text.substr(e + 1));
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// A whole number below 10^15 keeps every digit at 15 significant digits:
// its form is its decimal integer (most stock quantities and keys).
bool IsSmallWhole(double value) {
    return std::fabs(value) < 1e15 && value == std::trunc(value);
}

// The shortest form; zeroBeforePoint chooses "0.5" over ".5".
std::string ShortestText(double value, bool zeroBeforePoint) {
    if (IsSmallWhole(value)) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, res.ptr);
    }
    const Decimal d = ToDecimal(value);
    if (d.digits == "0") {
        return "0";
    }
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= 15 || d.exponent < -4) {
        out += d.digits.substr(0, 1);
        if (n > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        const int mag = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (mag < 10) {
            out += '0';
        }
        out += std::to_string(mag);
    } else if (d.exponent < 0) {
        if (zeroBeforePoint) {
            out += '0';
        }
        out += '.';
        out += std::string(-d.exponent - 1, '0');
        out += d.digits;
    } else if (n <= d.exponent + 1) {
        out += d.digits;
        out += std::string(d.exponent + 1 - n, '0');
    } else {
        out += d.digits.substr(0, d.exponent + 1);
        out += '.';
        out += d.digits.substr(d.exponent + 1);
    }
    return out;
}

}  // namespace

namespace {

double readNumber(const QString& text, bool* tooLarge) {
    *tooLarge = false;
    // A text of digits alone, with at most a minus before them, reads as its
    // integer: up to 15 digits it is exact (most cells of the stock reports).
    {
        qsizetype i = text.startsWith(u'-') ? 1 : 0;
        const qsizetype digits = text.size() - i;
        if (digits > 0 && digits <= 15) {
            long long n = 0;
            for (; i < text.size() && IsDigit(text[i]); ++i) {
                n = n * 10 + (text[i].unicode() - u'0');
            }
            if (i == text.size()) {
                // -0 reads as 0, so that it writes back as "0".
                return (text.startsWith(u'-') ? -static_cast<double>(n) : static_cast<double>(n)) +
                       0.0;
            }
        }
    }
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!IsBlank(c)) {
            s += c;
        }
    }

    // The number is rebuilt as "[-]I.FeX" for from_chars, which takes no "+"
    // and no bare point.
    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') {
            number += '-';
        }
        ++i;
    }
    std::string intDigits, fracDigits;
    while (i < s.size() && IsDigit(s[i])) {
        intDigits += static_cast<char>(s[i++].unicode());
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            fracDigits += static_cast<char>(s[i++].unicode());
        }
    }
    if (intDigits.empty() && fracDigits.empty()) {
        return 0.0;
    }
    number += intDigits.empty() ? "0" : intDigits;
    if (!fracDigits.empty()) {
        number += '.';
        number += fracDigits;
    }
    // An exponent counts only with at least one digit: "1e" and "2E+" read as 1 and 2.
    bool exponentDown = false;  // a written negative exponent
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            exp += static_cast<char>(s[j++].unicode());
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) {
                exp += static_cast<char>(s[j++].unicode());
            }
            number += exp;
            exponentDown = exp[1] == '-';
        }
    }

    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    if (res.ec != std::errc()) {
        // Out of range upwards (1e309), not a number too small, which is 0.
        *tooLarge = res.ec == std::errc::result_out_of_range && !exponentDown &&
                    (number.find('e') != std::string::npos ||
                     intDigits.find_first_not_of('0') != std::string::npos);
        return 0.0;
    }
    // -0 reads as 0, so that it writes back as "0".
    return value + 0.0;
}

}  // namespace

double ParseNumber(const QString& text) {
    bool tooLarge = false;
    return readNumber(text, &tooLarge);
}

bool NumberTooLarge(const QString& text) {
    bool tooLarge = false;
    readNumber(text, &tooLarge);
    return tooLarge;
}

QString NumberText(double value) {
    const std::string text = ShortestText(value, false);
    return QString::fromLatin1(text[0] == '-' ? text : " " + text);
}

QString TrimmedNumberText(double value) {
    return QString::fromLatin1(ShortestText(value, false));
}

QString PlainText(double value) {
    if (IsSmallWhole(value)) {
        return QString::number(static_cast<qlonglong>(value));
    }
    return QString::fromLatin1(ShortestText(value, true));
}

namespace {

// The digits of d before and after the point, written out without an
// exponent: at least one before it, none after it for a whole number.
void SplitAtPoint(const Decimal& d, std::string& intPart, std::string& fracPart) {
    if (d.exponent >= 0) {
        intPart = d.digits.substr(0, d.exponent + 1);
        intPart.resize(d.exponent + 1, '0');
        if (d.digits.size() > intPart.size()) {
            fracPart = d.digits.substr(d.exponent + 1);
        }
    } else {
        intPart = "0";
        fracPart = std::string(-d.exponent - 1, '0') + d.digits;
    }
}

}  // namespace

QString TwoOrMoreDecimals(double value) {
    const Decimal d = ToDecimal(value);
    std::string intPart, fracPart;
    SplitAtPoint(d, intPart, fracPart);
    fracPart.resize(std::max<size_t>(fracPart.size(), 2), '0');
    const std::string out = (d.negative ? "-" : "") + intPart + '.' + fracPart;
    return QString::fromLatin1(out);
}

QString FixedTwoDecimals(double value) {
    const Decimal d = ToDecimal(value);
    std::string intPart, fracPart;
    SplitAtPoint(d, intPart, fracPart);
    fracPart.resize(std::max<size_t>(fracPart.size(), 3), '0');

    // Half away from zero on the magnitude: a third decimal of 5 or more rounds up.
    std::string kept = intPart + fracPart.substr(0, 2);
    if (fracPart[2] >= '5') {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') {
            kept[k--] = '0';
        }
        if (k >= 0) {
            ++kept[k];
        } else {
            kept.insert(kept.begin(), '1');
        }
    }
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !zero ? "-" : "";
    out += kept.substr(0, kept.size() - 2);
    out += '.';
    out += kept.substr(kept.size() - 2);
    return QString::fromLatin1(out);
}

}  // namespace zendor::app
