#pragma once

// The date boxes of the ledger's windows: a document's date and a
// statement's period, typed as "2027.01.31.".

#include <QDate>
#include <QString>
#include <optional>
#include <utility>

#include "ui/MaskedEdit.h"

namespace zendor::forms {

inline constexpr const char* kDateMask = "9999.99.99";

// Said when a date box holds no date.
inline const QString kBadDate =
    "Hibás dátum! A dátumot év, hónap, nap sorrendben adja meg (például 2027.01.31.).";

// The digits a date box holds for DATE; none for an invalid one.
QString dateDigits(const QDate& date);

// The first day of the current month: where a period starts by default.
QDate monthStart();

// A date box at LEFT, TOP (twips), as wide as a date.
ui::MaskedEdit* dateBox(QWidget* w, const QString& name, int left, int top);

// The period boxes' dates; none (said, the focus on the box) when one is
// no date or the period runs backwards.
std::optional<std::pair<QDate, QDate>> typedPeriod(ui::MaskedEdit* from, ui::MaskedEdit* to);

// Who records a document: the workspace's user.
QString userName();

}  // namespace zendor::forms
