/*
 * Converts a stored VAT rate to its combo index and back, comparing with the same literals it
 * returns.
 */
#include "app/VatCategory.h"

namespace zendor::app {

int vatCategoryIndex(const QVariant& rate) {
    if (rate.isNull()) {
        return -1;
    }
    const double value = rate.toDouble();
    if (value == 0.25) {
        return 0;
    }
    return value == 0.12 ? 1 : -1;
}

double vatCategoryRate(int index) {
    return index == 0 ? 0.25 : 0.12;
}

}  // namespace zendor::app
