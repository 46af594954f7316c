#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zendor::tools {

// The text of a CSV file as a spreadsheet saves it: UTF-8, its byte-order
// mark dropped, or Windows-1250, the encoding of a Hungarian spreadsheet's
// plain "CSV". The first line that holds more than ASCII tells which: a
// line with no UTF-8 character in it is Windows-1250 (WINDOWS1250 is then
// set). Throws CsvEncodingError for UTF-16 and UTF-32 (with or without a
// byte-order mark), and for a byte that is no UTF-8 in a UTF-8 file.
QString csvFileText(const QByteArray& bytes, bool* windows1250 = nullptr);

// Why a file's bytes are no text that can be read: LINE 0 for the whole file
// ("kódolása UTF-16, ami nem támogatott..."), else the line of the first
// byte that is no UTF-8 ("érvénytelen UTF-8 bájt (0xE9) van benne").
struct CsvEncodingError {
    int line;
    QString problem;
};

struct CsvRecord {
    int line;  // the line of the file the record starts on, from 1
    QStringList fields;
};

// The records of TEXT, fields separated by SEPARATOR, quoted by RFC 4180
// (a quoted field may hold the separator, line breaks and "" for a quote);
// CRLF or LF ends a record. Fields are as written, blanks kept. Throws
// CsvSyntaxError for a quote that is never closed or a quoted field followed
// by other text.
QList<CsvRecord> readCsv(const QString& text, QChar separator);

struct CsvSyntaxError {
    int line;
    QString problem;  // "egy idézőjel nincs lezárva"
};

}  // namespace zendor::tools
