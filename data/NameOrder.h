#pragma once

namespace zendor::data {

// The order of every name column: Hungarian alphabetical order with case
// ignored (accented letters beside their base letters, "cs" after "c",
// "cukor" equal to "Cukor").
class NameOrder {
  public:
    NameOrder();
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // False when the order cannot be set up (no Hungarian rules in ICU).
    bool isValid() const { return m_collator != nullptr; }
    // Negative, 0 or positive as A sorts before, with or after B; SIZE bytes
    // of UTF-8 each, compared as they stand (nothing is decoded).
    int compareUtf8(const char* a, int aSize, const char* b, int bSize) const;
    // The same for LENGTH units of UTF-16 each.
    int compareUtf16(const char16_t* a, int aLength, const char16_t* b, int bLength) const;

  private:
    void* m_collator;  // ICU's UCollator
};

}  // namespace zendor::data
