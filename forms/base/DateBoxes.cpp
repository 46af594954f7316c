#include "forms/base/DateBoxes.h"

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

}  // namespace zendor::forms
