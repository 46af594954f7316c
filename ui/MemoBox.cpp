#include "ui/MemoBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/PastedText.h"

namespace zendor::ui {

MemoBox::MemoBox(QWidget* parent, const QString& name, int maxLength)
    : QPlainTextEdit(parent), m_maxLength(maxLength) {
    setObjectName(name);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::enforceMaxLength);
}

QString MemoBox::text() const {
    return toPlainText();
}

void MemoBox::setText(const QString& text) {
    m_codeLength = static_cast<int>(text.size());
    setPlainText(text);
}

int MemoBox::room() const {
    return limit() - toPlainText().size() + textCursor().selectedText().size();
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
    const bool inserts = detail::typesText(event->text()) || event->key() == Qt::Key_Return ||
                         event->key() == Qt::Key_Enter;
    const int needed = qMax(1, static_cast<int>(event->text().size()));
    if (m_maxLength > 0 && inserts && !(event->modifiers() & Qt::ControlModifier) &&
        room() < needed) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool MemoBox::canInsertFromMimeData(const QMimeData* source) const {
    return !detail::plainTextOf(source).isEmpty();
}

// A paste or a drop inserts plain text, the beginning that fits. The
// toolkit's own insertion is never called: it reads the other formats of
// the source, which crashes on a clipboard whose owner has gone.
void MemoBox::insertFromMimeData(const QMimeData* source) {
    QString text = detail::plainTextOf(source);
    if (m_maxLength > 0) {
        text = detail::leftWhole(text, room());
    }
    QTextCursor caret = textCursor();
    if (text.isEmpty() && !caret.hasSelection()) {
        return;
    }
    caret.insertText(text);
    setTextCursor(caret);
    ensureCursorVisible();
}

// What the paths above do not see (an input method) is cut from the end of
// the latest insertion, so the text after the caret stays as it was.
void MemoBox::enforceMaxLength() {
    if (m_maxLength <= 0) {
        return;
    }
    const int length = toPlainText().size();
    const int excess = length - limit();
    if (excess <= 0) {
        return;
    }
    const int end = qBound(excess, m_lastChangeEnd, length);
    int start = end - excess;
    // The cut takes both halves of a character made of two.
    const QString plain = toPlainText();
    if (start > 0 && plain[start - 1].isHighSurrogate() && plain[start].isLowSurrogate()) {
        --start;
    }
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

}  // namespace zendor::ui
