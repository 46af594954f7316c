#pragma once

// What the ledger's windows share: their date boxes (a document's date, a
// period, typed as "2027.01.31.") and their list of documents.

#include <QDate>
#include <QString>
#include <QVector>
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

// Widens the period FROM..TO to take DATE in, its boxes showing it.
void widenPeriod(QDate& from, QDate& to, const QDate& date, ui::MaskedEdit* fromBox,
                 ui::MaskedEdit* toBox);

// One row of a window's list of documents: a draft's key or a posted one's.
struct ListedDocument {
    bool draft;
    qint32 id;
};
// The row of the list (counted from 1, as the grid counts) that shows the
// document; 0 where it is not listed.
int listedRow(const QVector<ListedDocument>& listed, bool draft, qint32 id);

}  // namespace zendor::forms
