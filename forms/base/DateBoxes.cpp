/*
 * Moves dates between QDate and the digits a masked box holds, and finds a document's row in a
 * window's list. Both directions use yyyyMMdd, so what dateDigits puts into a box is what
 * typedPeriod can parse. The caller owns the boxes and the period.
 */
#include "forms/base/DateBoxes.h"

#include <algorithm>

#include "shell/Global.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

QString dateDigits(const QDate& date) {
    return date.isValid() ? date.toString("yyyyMMdd") : QString();
}

QDate monthStart() {
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), 1};
}

ui::MaskedEdit* dateBox(QWidget* w, const QString& name, int left, int top) {
    auto* box = new ui::MaskedEdit(w, name, 10, kDateMask);
    ui::placeTwips(box, left, top, 1200, 285);
    return box;
}

std::optional<std::pair<QDate, QDate>> typedPeriod(ui::MaskedEdit* from, ui::MaskedEdit* to) {
    const QDate f = QDate::fromString(from->value(), "yyyyMMdd");
    const QDate t = QDate::fromString(to->value(), "yyyyMMdd");
    // Text that is not a full date parses as invalid; when both boxes fail, the start box takes
    // the focus.
    if (!f.isValid() || !t.isValid()) {
        ui::msgBox(kBadDate);
        (f.isValid() ? to : from)->setFocus();
        return std::nullopt;
    }
    if (f > t) {
        ui::msgBox("Az időszak kezdete nem lehet későbbi a végénél!");
        from->setFocus();
        return std::nullopt;
    }
    return std::pair{f, t};
}

QString userName() {
    return shell::AppWorkspace ? shell::AppWorkspace->user() : QString();
}

void widenPeriod(QDate& from, QDate& to, const QDate& date, ui::MaskedEdit* fromBox,
                 ui::MaskedEdit* toBox) {
    // A date inside leaves the boxes untouched. With 20270101 to 20270131, the date 20270205 moves
    // only the end.
    if (date >= from && date <= to) {
        return;
    }
    from = std::min(from, date);
    to = std::max(to, date);
    fromBox->setValue(dateDigits(from));
    toBox->setValue(dateDigits(to));
}

int listedRow(const QVector<ListedDocument>& listed, bool draft, qint32 id) {
    for (int i = 0; i < listed.size(); ++i) {
        // The flag counts too: a draft and a posted document with the same id are different rows.
        if (listed[i].draft == draft && listed[i].id == id) {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace zendor::forms
