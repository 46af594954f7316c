#pragma once

#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace zendor::tools {

// Why TEXT fails as a Hungarian tax number, or "" when it passes: its eighth
// digit must be the check digit of the first seven (weights 9, 7, 3, 1, 9, 7,
// 3; the digit that brings the sum to a multiple of 10). Blanks and hyphens
// are ignored; an empty text passes (nothing to check). The editor keeps ten
// digits, another program may keep all eleven: only the check digit counts.
QString taxNumberProblem(const QString& text);

// Why TEXT fails as a Hungarian bank account number, or "" when it passes:
// 16 or 24 digits, the first eight and the rest each summing to a multiple
// of 10 under the weights 9, 7, 3, 1 repeated (the rule of the account
// numbers' issuer: the last digit of each part is its check digit). Blanks
// and hyphens are ignored; an empty text passes.
QString bankAccountProblem(const QString& text);

// True when a VTSZ code holds nothing but the digits 0-9 and blanks.
bool vtszIsDigitsAndBlanks(const QString& text);

struct NumberFindings {
    // Partners whose tax number or bank account fails its check digits,
    // items whose VTSZ holds other characters: the program takes them, so
    // they do not make the file faulty.
    QStringList warnings;
    // Items whose VAT category the editors cannot show (they refuse the row
    // with a message).
    QStringList errors;
};

// The checks above over every partner and item of a file. A table that
// cannot be read is passed over: the schema check names it.
NumberFindings checkNumbers(data::Database& db);

}  // namespace zendor::tools
