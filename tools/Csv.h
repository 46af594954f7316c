#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zendor::tools {

// How numbers are written in output meant for a spreadsheet: a decimal comma
// by default (a Hungarian spreadsheet reads it), a point on request. Never the
// user's locale.
struct NumberStyle {
    QChar decimal = ',';

    // Integers as they are, other numbers in their shortest plain form.
    QString number(double value) const;
    // Exactly two decimals (money).
    QString money(double value) const;
    // A cell: empty for Null, numbers as above, text through csvText.
    QString cell(const QVariant& value) const;
};

// A text cell that a spreadsheet shows as text: one starting with '=', '+',
// '-', '@', a tab or a carriage return would be run as a formula
// (=HYPERLINK(...), =cmd|...), so it gets a leading apostrophe. Numbers are
// never passed through here: -5 stays a number.
QString csvText(const QString& text);

// One field, quoted by RFC 4180 when it holds ';', ',', '"', CR or LF (or
// starts or ends with a blank, so that a spreadsheet keeps them). A comma is
// quoted because spreadsheets offer it as a separator beside ';': "85,5" and
// "Doboz, 200 g-os" stay whole whichever of the two is ticked. NUL, which no
// CSV reader takes, is written as U+FFFD.
QString csvField(const QString& text);

// A CSV document: UTF-8 with a byte-order mark, ';' between fields, CRLF
// after every record, the headings first.
QByteArray csvDocument(const QStringList& headings, const QList<QStringList>& records);

}  // namespace zendor::tools
