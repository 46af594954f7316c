#include "ui/NumberBox.h"

#include "ui/MessageBox.h"

namespace zendor::ui {

NumberBox::NumberBox(QWidget* parent, const QString& name, const NumberRules& rules,
                     const NumberBoxDesign& design)
    : MaskedEdit(parent, name, design.maxLength), m_rules(rules), m_design(design) {
    // Connected before any handler of the window, so that those see the text
    // the zero rule leaves.
    connect(this, &MaskedEdit::changed, this, [this] { textChanged(); });
    connect(this, &MaskedEdit::gotFocus, this, [this] { enter(); });
    connect(this, &MaskedEdit::lostFocus, this, [this] { leave(); });
}

QString NumberBox::storedText(const QVariant& stored) const {
    return stored.isNull() ? QString() : m_design.forms.stored(stored.toDouble());
}

QVariant NumberBox::number() const {
    if (const std::optional<QVariant> kept = untouchedStored()) {
        return *kept;
    }
    return m_rules.read(value());
}

bool NumberBox::isZero() const {
    return number().toDouble() == 0 && !tooLarge();
}

bool NumberBox::tooLarge() const {
    return !untouchedStored() && m_rules.tooLarge(value());
}

bool NumberBox::refuseTooLarge() {
    if (!tooLarge()) {
        return false;
    }
    msgBox(m_rules.tooLargeMessage);
    setFocus();
    return true;
}

void NumberBox::enter() {
    if (m_design.rewritesOnFocus) {
        leave();
    }
    if (m_design.onFocus != FocusSelection::None) {
        setSelStart(0);
    }
    if (m_design.onFocus == FocusSelection::WholeText) {
        setSelLength(value().size());
    }
}

// A stored value nobody typed is written whole, whatever the typed form
// would round it to; a number too large to store stays as typed.
void NumberBox::leave() {
    if (const std::optional<QVariant> kept = untouchedStored()) {
        if (!kept->isNull()) {
            rewrite(m_design.forms.kept(kept->toDouble()));
        }
        return;
    }
    if (!tooLarge()) {
        rewrite(m_design.forms.typed(m_rules.read(value())));
    }
}

// The rewrite to "0" raises the change once more; that nested change finds
// the flag set and does nothing more.
void NumberBox::textChanged() {
    if (m_design.zeroAtOnce && !m_reentered && isZero()) {
        m_reentered = true;
        rewrite(QStringLiteral("0"));
    }
    m_reentered = false;
}

}  // namespace zendor::ui
