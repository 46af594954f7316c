/*
 * Decodes the bytes of a CSV file into text and splits that text into records of fields.
 * csvFileText chooses the encoding; readCsv then walks the text once with a single index, counting
 * lines as it goes so that each record and each syntax error can name its place. Records may
 * differ in their number of fields, as no comparison is made here.
 */
#include "tools/CsvReader.h"

#include <QStringDecoder>

namespace zendor::tools {

QString csvFileText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, so such a
    // file is also read as Windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1250("windows-1250");
    // Without a Windows-1250 codec the UTF-8 result is returned, with replacement characters for
    // the bad bytes.
    return windows1250.isValid() ? QString(windows1250.decode(view)) : text;
}

QList<CsvRecord> readCsv(const QString& text, QChar separator) {
    QList<CsvRecord> records;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto refuse = [](int at, const QString& problem) { throw CsvSyntaxError{at, problem}; };
    while (i < n) {
        CsvRecord record{line, {}};
        bool endOfRecord = false;
        // Each pass reads one field. With ';' as separator the text "a;" gives "a" and an empty
        // field, since a separator is followed by one more pass even at the end of the text; an
        // empty line gives one empty field.
        while (!endOfRecord) {
            QString field;
            if (i < n && text[i] == '"') {
                // Kept because line moves on with each line feed inside the quotes, while the
                // error should name where the quote began.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        refuse(opened, "egy idézőjel nincs lezárva");
                    }
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') {
                        ++line;
                    }
                    field += text[i++];
                }
                if (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                    refuse(line, "egy idézőjeles mező után szöveg áll");
                }
            } else {
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                    field += text[i++];
                }
            }
            record.fields << field;
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // The end of the record: CRLF, LF, a lone CR, or the end of the text.
            if (i < n && text[i] == '\r') {
                ++i;
            }
            if (i < n && text[i] == '\n') {
                ++i;
            }
            ++line;
            endOfRecord = true;
        }
        records << record;
    }
    return records;
}

}  // namespace zendor::tools
