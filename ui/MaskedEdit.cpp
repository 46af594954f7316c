#include "ui/MaskedEdit.h"

#include <QFocusEvent>
#include <QValidator>
#include <functional>

#include "ui/MessageBox.h"

namespace zendor::ui {

namespace {

constexpr QChar kDigitPlace = QLatin1Char('9');

// Characters that have a meaning of their own in a Qt input mask.
bool isQtMaskMeta(QChar c) {
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    return meta.contains(c);
}

// Refuses what the user types or pastes beyond the maximum length. Text set
// from code is taken whole, so a stored value shown in the box is never cut
// short (and then saved back cut short); typing may then fill the box to that
// text's length.
class TypedLengthValidator : public QValidator {
  public:
    TypedLengthValidator(std::function<int()> limit, QObject* parent)
        : QValidator(parent), m_limit(std::move(limit)) {}
    State validate(QString& input, int&) const override {
        return input.size() <= m_limit() ? Acceptable : Invalid;
    }

  private:
    std::function<int()> m_limit;
};

}  // namespace

MaskedEdit::MaskedEdit(QWidget* parent, const QString& name, int maxLength, const QString& mask,
                       QChar prompt)
    : OneLineBox(parent, name), m_mask(mask), m_maxLength(maxLength), m_prompt(prompt) {
    if (m_mask.isEmpty()) {
        if (maxLength > 0) {
            setValidator(new TypedLengthValidator([this] { return limit(); }, this));
        }
    } else {
        // The places take optional digits ('0' in Qt's terms), so a partly
        // filled or empty box holds acceptable input and a blank place keeps
        // its prompt character.
        QString qtMask;
        for (QChar c : m_mask) {
            if (c == kDigitPlace) {
                qtMask += QLatin1Char('0');
            } else {
                if (isQtMaskMeta(c)) {
                    qtMask += QLatin1Char('\\');
                }
                qtMask += c;
            }
        }
        setInputMask(qtMask + QLatin1Char(';') + m_prompt);
    }
    // textEdited is raised for the user's changes only, before textChanged,
    // also for a key typed over the same character; but also for a key the
    // mask has no place for, which changed nothing.
    m_lastText = QLineEdit::text();
    connect(this, &QLineEdit::inputRejected, this, [this] { m_rejected = true; });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_edited = m_edited || !m_rejected || text != m_lastText;
        m_rejected = false;
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_lastText = text;
        emit changed();
    });
}

QString MaskedEdit::value() const {
    if (m_mask.isEmpty()) {
        return QLineEdit::text();
    }
    const QString shown = displayText();
    QString value;
    for (int i = 0; i < m_mask.size() && i < shown.size(); ++i) {
        if (m_mask[i] == kDigitPlace && shown[i] != m_prompt && shown[i] != QLatin1Char(' ')) {
            value += shown[i];
        }
    }
    return value;
}

void MaskedEdit::setValue(const QString& value) {
    m_edited = false;
    m_stored.reset();
    rewrite(value);
}

void MaskedEdit::showStored(const QVariant& stored) {
    m_edited = false;
    m_stored = stored;
    rewrite(storedText(stored));
}

QString MaskedEdit::storedText(const QVariant& stored) const {
    return stored.toString();
}

std::optional<QVariant> MaskedEdit::untouchedStored() const {
    return m_edited ? std::nullopt : m_stored;
}

MaskedEdit::State MaskedEdit::state() const {
    return {value(), m_stored, m_edited};
}

void MaskedEdit::restore(const State& state) {
    m_edited = state.edited;
    m_stored = state.stored;
    rewrite(state.value);
}

void MaskedEdit::rewrite(const QString& value) {
    if (m_mask.isEmpty()) {
        m_codeLength = value.size();
        QLineEdit::setText(value);
        return;
    }
    // The digits of the value fill the places in order; the rest stay blank.
    QString shown;
    int next = 0;
    int caret = -1;
    for (QChar c : m_mask) {
        if (c != kDigitPlace) {
            shown += c;
            continue;
        }
        while (next < value.size() && !value[next].isDigit()) {
            ++next;
        }
        if (next < value.size()) {
            shown += value[next++];
        } else {
            if (caret < 0) {
                caret = shown.size();
            }
            shown += m_prompt;
        }
    }
    QLineEdit::setText(shown);
    setCursorPosition(caret < 0 ? shown.size() : caret);
}

int MaskedEdit::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void MaskedEdit::setSelStart(int pos) {
    setCursorPosition(pos);
}

int MaskedEdit::selLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void MaskedEdit::setSelLength(int length) {
    const int start = selStart();
    if (length <= 0) {
        setCursorPosition(start);
    } else {
        setSelection(start, length);
    }
}

int MaskedEdit::limit() const {
    return m_mask.isEmpty() && m_maxLength > 0 ? qMax(m_maxLength, m_codeLength) : 0;
}

void MaskedEdit::userChangeStarts() {
    m_rejected = false;
}

// Without a mask (the number boxes) a paste that does not fit whole is
// refused: the beginning of a number is another number.
void MaskedEdit::insertPasted(const QString& text) {
    if (!insertLine(text, m_mask.isEmpty())) {
        msgBox(QString("A beillesztett szöveg nem fér el a mezőben: legfeljebb %1 karakter "
                       "írható bele.")
                   .arg(limit()));
    }
}

void MaskedEdit::caretToFirstPlace() {
    if (!m_mask.isEmpty()) {
        setCursorPosition(qMax(0, m_mask.indexOf(kDigitPlace)));
    }
}

void MaskedEdit::takeFocus() {
    if (hasFocus()) {
        caretToFirstPlace();
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

// A box keeps its focus, in the sense of gotFocus/lostFocus, while a pop-up
// (its context menu) or another window (a message box) is in front; the
// caret stays where it was then.
void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            caretToFirstPlace();
            break;
        case Qt::MouseFocusReason:
            // The press that follows would put the caret where it landed.
            m_clickFocus = true;
            caretToFirstPlace();
            break;
        default:
            break;
    }
    if (!m_hasFocus) {
        m_hasFocus = true;
        emit gotFocus();
    }
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (m_clickFocus) {
        m_clickFocus = false;
        caretToFirstPlace();
    }
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    m_clickFocus = false;
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    if (m_hasFocus) {
        m_hasFocus = false;
        emit lostFocus();
    }
}

}  // namespace zendor::ui
