// The Hungarian collation that replaces NOCASE on our own connections.

#include <sqlite3.h>

#include <QCollator>
#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>

#include "data/Internal.h"

namespace zendor::data::detail {

namespace {

// SQLite hands the collation UTF-8 (the file's encoding, where the built-in
// NOCASE lives) or UTF-16; both are compared as UTF-16 by the collator.
int compareHungarianUtf16(void* collator, int len1, const void* s1, int len2, const void* s2) {
    return static_cast<const QCollator*>(collator)->compare(
        QStringView(static_cast<const QChar*>(s1), len1 / 2),
        QStringView(static_cast<const QChar*>(s2), len2 / 2));
}

// Decodes UTF-8 into buffer. Names are short and almost all of their
// characters take one to three bytes, which are decoded here directly; any
// other sequence goes to Qt's decoder.
QStringView decodeUtf8(QVarLengthArray<QChar, 256>& buffer, const void* s, int len) {
    const auto* p = static_cast<const unsigned char*>(s);
    buffer.resize(len);
    int n = 0;
    for (int i = 0; i < len;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            buffer[n++] = QChar(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < len && (p[i + 1] & 0xC0) == 0x80) {
            buffer[n++] = QChar(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < len && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80) {
            buffer[n++] = QChar(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            buffer.resize(decoder.requiredSpace(len));
            const QByteArrayView bytes(static_cast<const char*>(s), len);
            buffer.resize(decoder.appendToBuffer(buffer.data(), bytes) - buffer.data());
            return QStringView(buffer.data(), buffer.size());
        }
    }
    return QStringView(buffer.data(), n);
}

int compareHungarianUtf8(void* collator, int len1, const void* s1, int len2, const void* s2) {
    // Decoded into stack buffers: no allocation for names of usual length.
    QVarLengthArray<QChar, 256> a;
    QVarLengthArray<QChar, 256> b;
    return static_cast<const QCollator*>(collator)->compare(decodeUtf8(a, s1, len1),
                                                            decodeUtf8(b, s2, len2));
}

void destroyCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

}  // namespace

// The name columns are declared COLLATE NOCASE (Schema.cpp). On our own
// connections NOCASE is replaced by Hungarian alphabetical order, case
// ignored; other SQLite tools read the file with their plain NOCASE.
bool installHungarianCollation(sqlite3* handle) {
    const auto install = [handle](int encoding,
                                  int (*compare)(void*, int, const void*, int, const void*)) {
        auto* collator = new QCollator(QLocale(QLocale::Hungarian, QLocale::Hungary));
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        if (sqlite3_create_collation_v2(handle, "NOCASE", encoding, collator, compare,
                                        destroyCollator) != SQLITE_OK) {
            delete collator;  // SQLite does not call the destructor on failure
            return false;
        }
        return true;
    };
    return install(SQLITE_UTF8, compareHungarianUtf8) &&
           install(SQLITE_UTF16_ALIGNED, compareHungarianUtf16);
}

}  // namespace zendor::data::detail
