/*
 * Turns a table of control designs into widgets on a window, then carries values between those
 * widgets and the QVariants they are stored as. build() fills m_controls with a kind and a widget
 * per design; show(), value(), save(), restore() and clear() switch on that kind and cast the
 * widget to match, unchecked, so the two must stay in step. Check boxes and whole number boxes
 * also remember the value last shown, which lets value() hand it back unchanged. That memory
 * travels through the undo buffer with the text.
 */
#include "ui/EditControls.h"

#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/MemoBox.h"
#include "ui/TextBox.h"
#include "ui/Twips.h"

namespace zendor::ui {

namespace {

// The window becomes the parent and so owns the widget. A new kind needs a case here and in the
// switches below; without one this returns nullptr.
QWidget* create(QWidget* window, const ControlDesign& design) {
    const ControlKind& kind = design.kind;
    switch (kind.type) {
        case ControlKind::Text:
            return new TextBox(window, design.name, kind.length);
        case ControlKind::Memo:
            return new MemoBox(window, design.name, kind.length);
        case ControlKind::Masked:
            return new MaskedEdit(window, design.name, kind.length, kind.mask);
        case ControlKind::Number:
            // The length limit travels inside kind.number here; kind.length is not passed.
            return new NumberBox(window, design.name, kind.rules, kind.number);
        case ControlKind::Combo: {
            auto* combo = new ComboBox(window, design.name);
            for (const QString& entry : kind.entries) {
                combo->addItem(entry);
            }
            return combo;
        }
        case ControlKind::Check: {
            // QCheckBox is Qt's own class and takes no name, so the object name is set separately.
            auto* box = new QCheckBox(kind.caption, window);
            box->setObjectName(design.name);
            return box;
        }
        case ControlKind::Whole:
            return new TextBox(window, design.name, kind.length);
    }
    return nullptr;
}

bool ticked(const QVariant& stored) {
    return !stored.isNull() && stored.toDouble() != 0;
}

// The text a whole number box shows for STORED.
QString wholeText(const QVariant& stored) {
    if (stored.isNull()) {
        return {};
    }
    // 12.0 shows as "12", while 12.5 falls through to toString(). The 1e15 bound keeps the cast
    // within qlonglong and within the range where a double holds whole numbers exactly; infinity
    // fails the bound and NaN fails the comparison with its truncation.
    if (stored.typeId() == QMetaType::Double) {
        const double d = stored.toDouble();
        return d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qlonglong(d))
                                                        : stored.toString();
    }
    return stored.toString();
}

// The text as a value that is never Null: an empty box writes "".
QVariant neverNull(const QString& text) {
    // QString() and "" compare equal and differ only in isNull(), hence that test and not
    // isEmpty().
    return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
}

// Leaves the saved state's own stored value unset; save() adds it for the kinds that need it.
SavedControl textOnly(const QString& text) {
    SavedControl saved;
    saved.value = text;
    return saved;
}

}  // namespace

Label* placeLabel(QWidget* window, const LabelPlace& place) {
    auto* label = new Label(window, place.name, place.caption);
    moveTwips(label, place.left, place.top);
    return label;
}

// The type is not set because ControlKind starts out as Text.
ControlKind textBox(int maxLength) {
    ControlKind kind;
    kind.length = maxLength;
    return kind;
}

ControlKind memoBox(int maxLength) {
    ControlKind kind;
    kind.type = ControlKind::Memo;
    kind.length = maxLength;
    return kind;
}

ControlKind maskedBox(int length, const QString& mask) {
    ControlKind kind;
    kind.type = ControlKind::Masked;
    kind.length = length;
    kind.mask = mask;
    return kind;
}

// The limit is copied into length too, so kind(i).length answers for a number box as for the
// others.
ControlKind numberBox(const NumberRules& rules, const NumberBoxDesign& design) {
    ControlKind kind;
    kind.type = ControlKind::Number;
    kind.length = design.maxLength;
    kind.rules = rules;
    kind.number = design;
    return kind;
}

ControlKind checkBox(const QString& caption) {
    ControlKind kind;
    kind.type = ControlKind::Check;
    kind.caption = caption;
    return kind;
}

ControlKind wholeNumberBox(int maxLength) {
    ControlKind kind;
    kind.type = ControlKind::Whole;
    kind.length = maxLength;
    return kind;
}

// Only the pointer to values is kept, so the object must outlive the controls built from this
// kind.
ControlKind comboBox(const QStringList& entries, const ComboValues* values) {
    ControlKind kind;
    kind.type = ControlKind::Combo;
    kind.entries = entries;
    kind.values = values;
    return kind;
}

// True for an empty or null text as well, since all_of holds over no characters.
bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

// Sorts indices, not designs, so creation order and numbering stay separate. With places (top,
// left) of (600, 0), (300, 2000) and (300, 100), the controls are created in the order 2, 1, 0,
// yet control 0 is still the first design. Tops are compared exactly: a difference of one twip
// already makes another row. Designs at the same corner keep their given order.
void EditControls::build(QWidget* window, const QVector<ControlDesign>& designs) {
    // Clearing first gives fresh records with no stored value left over. Widgets of an earlier
    // build are not deleted here.
    m_controls.clear();
    m_controls.resize(designs.size());
    QVector<int> order(designs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&designs](int a, int b) {
        const QRect& p = designs[a].place;
        const QRect& q = designs[b].place;
        return p.top() != q.top() ? p.top() < q.top() : p.left() < q.left();
    });
    for (int i : order) {
        const ControlDesign& design = designs[i];
        Control& control = m_controls[i];
        control.kind = design.kind;
        // Without a label name the label pointer stays null, so callers of label(i) must allow for
        // that.
        if (!design.label.name.isEmpty()) {
            control.label = placeLabel(window, design.label);
        }
        control.widget = create(window, design);
        placeTwips(control.widget, design.place.x(), design.place.y(), design.place.width(),
                   design.place.height());
    }
}

// Drops the records only; the widgets remain with their window. Afterwards count() is 0 and no
// index is valid until the next build().
void EditControls::forget() {
    m_controls.clear();
}

QVector<QWidget*> EditControls::widgets() const {
    QVector<QWidget*> result;
    result.reserve(m_controls.size());
    for (const Control& c : m_controls) {
        result.append(c.widget);
    }
    return result;
}

// The index must lie below count(). For a check box or whole number box the value is remembered as
// well as shown, because value() compares against it later.
void EditControls::show(int i, const QVariant& stored) {
    Control& c = m_controls[i];
    switch (c.kind.type) {
        case ControlKind::Check:
            c.stored = stored;
            static_cast<QCheckBox*>(c.widget.data())->setChecked(ticked(stored));
            return;
        case ControlKind::Whole:
            c.stored = stored;
            static_cast<TextBox*>(c.widget.data())->setText(wholeText(stored));
            return;
        case ControlKind::Text:
            static_cast<TextBox*>(c.widget.data())->setText(stored.toString());
            return;
        case ControlKind::Memo:
            static_cast<MemoBox*>(c.widget.data())->setText(stored.toString());
            return;
        case ControlKind::Masked:
        case ControlKind::Number:
            // A number box is handled through MaskedEdit here, as in save(), restore() and
            // clear().
            static_cast<MaskedEdit*>(c.widget.data())->showStored(stored);
            return;
        case ControlKind::Combo: {
            auto* combo = static_cast<ComboBox*>(c.widget.data());
            if (c.kind.values != nullptr) {
                c.kind.values->show(combo, stored);
                return;
            }
            // The first entry whose item data equals the number wins. Null and text that is no
            // number become 0 through toInt() and so pick an entry with data 0; if nothing
            // matches, the earlier selection stays.
            for (int entry = 0; entry < combo->listCount(); ++entry) {
                if (combo->itemData(entry) == stored.toInt()) {
                    combo->setListIndex(entry);
                    return;
                }
            }
            return;
        }
    }
}

QVariant EditControls::value(int i) const {
    const Control& c = m_controls[i];
    switch (c.kind.type) {
        case ControlKind::Check: {
            const bool checked = static_cast<const QCheckBox*>(c.widget.data())->isChecked();
            // The comparison is on the tick, not the number: a stored -1 left ticked, or unticked
            // and ticked again, comes back as -1, and unticked gives 0. A stored Null left
            // unticked stays Null.
            return checked == ticked(c.stored) ? c.stored : QVariant(checked ? 1 : 0);
        }
        case ControlKind::Whole: {
            const QString text = static_cast<const TextBox*>(c.widget.data())->text();
            // A stored 12.0 shown as "12" goes back as the double. This must come before the
            // parsing below, which would turn it into an integer.
            if (text == wholeText(c.stored)) {
                return c.stored;
            }
            if (isBlank(text)) {
                return {};
            }
            bool whole = false;
            // " 42 " gives 42. "12a", or digits beyond 64 bits, fail to convert and come back as
            // the untrimmed text.
            const qlonglong n = text.trimmed().toLongLong(&whole);
            return whole ? QVariant(n) : QVariant(text);
        }
        case ControlKind::Text:
            return static_cast<const TextBox*>(c.widget.data())->text();
        case ControlKind::Memo: {
            const QString text = static_cast<const MemoBox*>(c.widget.data())->text();
            // Blanks only decide between Null and text; a note with other characters keeps its
            // leading and trailing spaces.
            return isBlank(text) ? QVariant() : QVariant(text);
        }
        case ControlKind::Masked: {
            const auto* box = static_cast<const MaskedEdit*>(c.widget.data());
            // The kept text takes precedence over the box's value. A kept Null turns into "" on
            // the way through toString() and neverNull().
            const std::optional<QVariant> kept = box->untouchedStored();
            return neverNull(kept ? kept->toString() : box->value());
        }
        case ControlKind::Number:
            return static_cast<const NumberBox*>(c.widget.data())->number();
        case ControlKind::Combo: {
            const auto* combo = static_cast<const ComboBox*>(c.widget.data());
            if (c.kind.values != nullptr) {
                return c.kind.values->value(combo);
            }
            return combo->itemData(combo->listIndex());
        }
    }
    return {};
}

void EditControls::setEnabled(bool enabled) {
    for (const Control& c : m_controls) {
        c.widget->setEnabled(enabled);
    }
}

// The states are stored by position, in design order, so they fit only controls built from the
// same designs.
QVector<SavedControl> EditControls::save() const {
    QVector<SavedControl> saved;
    saved.reserve(m_controls.size());
    for (const Control& c : m_controls) {
        switch (c.kind.type) {
            case ControlKind::Text:
                saved.append(textOnly(static_cast<const TextBox*>(c.widget.data())->text()));
                break;
            case ControlKind::Memo:
                saved.append(textOnly(static_cast<const MemoBox*>(c.widget.data())->text()));
                break;
            case ControlKind::Masked:
            case ControlKind::Number:
                saved.append(static_cast<const MaskedEdit*>(c.widget.data())->state());
                break;
            case ControlKind::Combo:
                // Only the position is kept, so restoring finds the same entry only while the
                // combo's list is unchanged.
                saved.append(textOnly(
                    QString::number(static_cast<const ComboBox*>(c.widget.data())->listIndex())));
                break;
            case ControlKind::Check:
                saved.append(textOnly(
                    static_cast<const QCheckBox*>(c.widget.data())->isChecked() ? "1" : "0"));
                // Without the stored value, a restored box would be compared with whatever was
                // shown last. With a stored -1 and the box unticked, value() still gives 0 after a
                // restore, and -1 if it is ticked again.
                saved.last().stored = c.stored;
                break;
            case ControlKind::Whole:
                saved.append(textOnly(static_cast<const TextBox*>(c.widget.data())->text()));
                saved.last().stored = c.stored;
                break;
        }
    }
    return saved;
}

void EditControls::restore(const QVector<SavedControl>& saved) {
    // Stops at the shorter of the two lists; controls beyond the saved states keep what they hold.
    for (int i = 0; i < count() && i < saved.size(); ++i) {
        Control& c = m_controls[i];
        switch (c.kind.type) {
            case ControlKind::Text:
                static_cast<TextBox*>(c.widget.data())->setText(saved[i].value);
                break;
            case ControlKind::Memo:
                static_cast<MemoBox*>(c.widget.data())->setText(saved[i].value);
                break;
            case ControlKind::Masked:
            case ControlKind::Number:
                static_cast<MaskedEdit*>(c.widget.data())->restore(saved[i]);
                break;
            case ControlKind::Combo:
                static_cast<ComboBox*>(c.widget.data())->setListIndex(saved[i].value.toInt());
                break;
            case ControlKind::Check:
                // A state saved without a stored value counts as Null.
                c.stored = saved[i].stored.value_or(QVariant());
                static_cast<QCheckBox*>(c.widget.data())->setChecked(saved[i].value == "1");
                break;
            case ControlKind::Whole:
                c.stored = saved[i].stored.value_or(QVariant());
                static_cast<TextBox*>(c.widget.data())->setText(saved[i].value);
                break;
        }
    }
}

void EditControls::clear() {
    for (Control& c : m_controls) {
        switch (c.kind.type) {
            case ControlKind::Check:
                // Forgetting the stored value makes a cleared box give Null; otherwise value()
                // would see a change from a ticked box and give 0. The whole number box below is
                // reset for the same reason, so that it starts again from Null.
                c.stored = QVariant();
                static_cast<QCheckBox*>(c.widget.data())->setChecked(false);
                break;
            case ControlKind::Whole:
                c.stored = QVariant();
                static_cast<TextBox*>(c.widget.data())->setText(QString());
                break;
            case ControlKind::Text:
                static_cast<TextBox*>(c.widget.data())->setText(QString());
                break;
            case ControlKind::Memo:
                static_cast<MemoBox*>(c.widget.data())->setText(QString());
                break;
            case ControlKind::Masked:
                static_cast<MaskedEdit*>(c.widget.data())->setValue(QString());
                break;
            case ControlKind::Number:
                static_cast<MaskedEdit*>(c.widget.data())->setValue(QStringLiteral("0"));
                break;
            case ControlKind::Combo: {
                auto* combo = static_cast<ComboBox*>(c.widget.data());
                // A combo the window has not filled yet has no first entry to select.
                if (combo->listCount() > 0) {
                    combo->setListIndex(0);
                }
                break;
            }
        }
    }
}

// Checks in design order and stops at the first refusal, so at most one box complains per call.
// The kind is tested before the cast, which is valid for number boxes only.
bool EditControls::refuseTooLarge() {
    for (const Control& c : m_controls) {
        if (c.kind.type == ControlKind::Number &&
            static_cast<NumberBox*>(c.widget.data())->refuseTooLarge()) {
            return true;
        }
    }
    return false;
}

}  // namespace zendor::ui
