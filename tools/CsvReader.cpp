/*
 * Turns the bytes of a CSV file into records in two steps: csvFileText settles the encoding and
 * decodes, then readCsv splits the decoded text into records and fields. Both count lines from 1,
 * so that an error can name the place in the file. The errors are thrown as plain structs with no
 * common base, so a caller has to catch each type by name.
 */
#include "tools/CsvReader.h"

#include <QStringDecoder>

namespace zendor::tools {

namespace {

// The length of the UTF-8 sequence that starts at B[I]: 1 for ASCII, 0 when
// no valid one starts there (a stray continuation byte, an overlong form, a
// surrogate, a sequence cut short).
int utf8Length(QByteArrayView b, qsizetype i) {
    // Reading past the end gives 0, which lies below every allowed continuation byte, so a
    // sequence cut short by the end of the data fails the range tests without a separate length
    // check.
    const auto at = [&b](qsizetype k) { return k < b.size() ? uchar(b[k]) : 0; };
    const uchar lead = at(i);
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    uchar low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed for certain leads: E0 needs at least A0, or the form
        // is overlong, and ED stops at 9F, before the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 90 against overlong forms, and F4 stops at 8F because code points end
        // at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (int k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// UTF-16 or UTF-32, told by the byte-order mark or, without one, by the
// NULs that ASCII letters carry in them; empty for neither.
QString wideEncoding(QByteArrayView b) {
    // FF FE 00 00 begins both UTF-32LE and UTF-16LE: UTF-32 first.
    if (b.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) ||
        b.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4))) {
        return "UTF-32";
    }
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        return "UTF-16";
    }
    // Rounded down to whole groups of four, so that each position in a group is counted equally
    // often: 10 bytes give 8, and fewer than 4 give none.
    const qsizetype n = qMin<qsizetype>(b.size(), 4096) / 4 * 4;
    if (n == 0 || !b.first(n).contains('\0')) {
        return {};
    }
    int zeros[4] = {};
    for (qsizetype i = 0; i < n; ++i) {
        zeros[i % 4] += b[i] == '\0' ? 1 : 0;
    }
    const int quarter = int(n / 4);
    const auto mostly = [quarter](int z) { return 2 * z >= quarter; };
    // UTF-32 is tested first because its NULs also satisfy the UTF-16 test below. "AB" in UTF-16LE
    // is 41 00 42 00: positions 1 and 3 are NUL but 2 is not, so it passes on to UTF-16.
    if ((mostly(zeros[1]) && mostly(zeros[2]) && mostly(zeros[3])) ||
        (mostly(zeros[0]) && mostly(zeros[1]) && mostly(zeros[2]))) {
        return "UTF-32";
    }
    if ((mostly(zeros[1]) && mostly(zeros[3])) || (mostly(zeros[0]) && mostly(zeros[2]))) {
        return "UTF-16";
    }
    return {};
}

}  // namespace

QString csvFileText(const QByteArray& bytes, bool* windows1250) {
    QByteArrayView view(bytes);
    if (windows1250 != nullptr) {
        *windows1250 = false;
    }
    if (const QString wide = wideEncoding(view); !wide.isEmpty()) {
        throw CsvEncodingError{
            0, "kódolása " + wide + ", ami nem támogatott: mentse a fájlt UTF-8 kódolású CSV-ként"};
    }
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    // The first line that holds more than ASCII tells the encoding.
    qsizetype high = 0;
    while (high < view.size() && uchar(view[high]) < 0x80) {
        ++high;
    }
    if (high == view.size()) {
        return QString::fromLatin1(view);
    }
    const qsizetype lineEnd = view.indexOf('\n', high);
    bool utf8 = false;
    // Starts at the beginning of the line that holds the byte; on the first line lastIndexOf gives
    // -1, hence 0. One valid sequence of two or more bytes is enough to settle on UTF-8, and an
    // invalid byte is stepped over singly.
    for (qsizetype i = view.lastIndexOf('\n', high) + 1;
         i < (lineEnd < 0 ? view.size() : lineEnd) && !utf8;) {
        const int length = utf8Length(view, i);
        utf8 = length > 1;
        i += qMax(length, 1);
    }
    // Where the decoder is not available, the text goes on to the strict UTF-8 check, which throws
    // at the first invalid byte.
    if (QStringDecoder decoder("windows-1250"); !utf8 && decoder.isValid()) {
        if (windows1250 != nullptr) {
            *windows1250 = true;
        }
        return decoder.decode(view);
    }
    int line = 1;
    for (qsizetype i = 0; i < view.size();) {
        const int length = utf8Length(view, i);
        if (length == 0) {
            throw CsvEncodingError{line, "érvénytelen UTF-8 bájt (0x" +
                                             QString::number(uchar(view[i]), 16).toUpper() +
                                             ") van benne"};
        }
        line += view[i] == '\n' ? 1 : 0;
        i += length;
    }
    return QString::fromUtf8(view);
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
        while (!endOfRecord) {
            QString field;
            // A quote opens a quoted field only as its first character; later in an unquoted field
            // it is kept as ordinary text.
            if (i < n && text[i] == '"') {
                // The opening line is remembered because an unclosed quote runs to the end of the
                // text, far from where the mistake is.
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
            // A separator promises another field, even at the end of the text: "a;" gives two
            // fields, the second empty.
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
        // A blank line becomes a record with one empty field, while a line break at the very end
        // of the text adds no record.
        records << record;
    }
    return records;
}

}  // namespace zendor::tools
