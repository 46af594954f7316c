// Hungarian alphabetical order through ICU's collator.

#include "data/NameOrder.h"

#include <unicode/ucol.h>

namespace zendor::data {

namespace {

// The secondary strength keeps accents apart and drops case; input is
// normalised, so a letter with a combining accent sorts as the precomposed
// one; punctuation and blanks count as characters; digits compare one by one.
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

NameOrder::NameOrder() : m_collator(openHungarianCollator()) {}

NameOrder::~NameOrder() {
    ucol_close(static_cast<UCollator*>(m_collator));
}

int NameOrder::compareUtf8(const char* a, int aSize, const char* b, int bSize) const {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(static_cast<const UCollator*>(m_collator), a, aSize, b, bSize, &status);
}

int NameOrder::compareUtf16(const char16_t* a, int aLength, const char16_t* b, int bLength) const {
    return ucol_strcoll(static_cast<const UCollator*>(m_collator), a, aLength, b, bLength);
}

}  // namespace zendor::data
