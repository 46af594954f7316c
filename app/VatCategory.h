#pragma once

#include <QVariant>

// The VAT categories the raw-material and finished-product editors offer, in
// the order of their combo: "25 %" (0.25) and "12 %" (0.12). The editors and
// zendor-db check share this rule, so that check names exactly the rows the
// editors cannot show.
namespace zendor::app {

// The combo entry that shows a stored AFA_KAT: 0 for exactly 0.25, 1 for
// exactly 0.12 (exact comparisons of doubles), -1 for anything else, Null
// included.
int vatCategoryIndex(const QVariant& rate);
// The rate stored for a combo entry.
double vatCategoryRate(int index);

}  // namespace zendor::app
