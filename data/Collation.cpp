// The Hungarian collation that replaces NOCASE on our own connections.

#include <sqlite3.h>

#include <unicode/ucol.h>

#include "data/Internal.h"

namespace zendor::data::detail {

namespace {

// SQLite hands the collation UTF-8 (the file's encoding, where the built-in
// NOCASE lives) or UTF-16. ICU compares UTF-8 as it stands, so no name is
// decoded at each of the many comparisons of an "order by".
int compareUtf8(void* collator, int len1, const void* s1, int len2, const void* s2) {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(static_cast<const UCollator*>(collator), static_cast<const char*>(s1),
                            len1, static_cast<const char*>(s2), len2, &status);
}

int compareUtf16(void* collator, int len1, const void* s1, int len2, const void* s2) {
    return ucol_strcoll(static_cast<const UCollator*>(collator), static_cast<const UChar*>(s1),
                        len1 / 2, static_cast<const UChar*>(s2), len2 / 2);
}

void destroyCollator(void* collator) {
    ucol_close(static_cast<UCollator*>(collator));
}

// Hungarian alphabetical order with case ignored: the secondary strength
// keeps accents apart and drops case; input is normalised, so a letter
// with a combining accent sorts as the precomposed one; punctuation and
// blanks count as characters; digits compare one by one.
UCollator* openHungarianCollator() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("hu_HU", &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

}  // namespace

// The name columns are declared COLLATE NOCASE (Schema.cpp). On our own
// connections NOCASE is replaced by Hungarian alphabetical order, case
// ignored; other SQLite tools read the file with their plain NOCASE.
bool installHungarianCollation(sqlite3* handle) {
    const auto install = [handle](int encoding,
                                  int (*compare)(void*, int, const void*, int, const void*)) {
        UCollator* collator = openHungarianCollator();
        if (collator == nullptr) {
            return false;
        }
        if (sqlite3_create_collation_v2(handle, "NOCASE", encoding, collator, compare,
                                        destroyCollator) != SQLITE_OK) {
            ucol_close(collator);  // SQLite does not call the destructor on failure
            return false;
        }
        return true;
    };
    return install(SQLITE_UTF8, compareUtf8) && install(SQLITE_UTF16_ALIGNED, compareUtf16);
}

}  // namespace zendor::data::detail
