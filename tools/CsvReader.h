#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zendor::tools {

// The text of a CSV file as a spreadsheet saves it: UTF-8, its byte-order
// mark dropped; bytes that are not UTF-8 are read as Windows-1250, the
// encoding of a Hungarian spreadsheet's plain "CSV".
QString csvFileText(const QByteArray& bytes);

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
