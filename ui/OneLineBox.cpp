#include "ui/OneLineBox.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "ui/PastedText.h"

namespace zendor::ui {

using detail::clipboardText;
using detail::leftWhole;
using detail::plainTextOf;

namespace {

// A one-line box holds no line break: each one pasted becomes a blank, so
// the words of the lines stay apart and nothing is lost.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

OneLineBox::OneLineBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
}

qsizetype OneLineBox::room() const {
    return limit() - text().size() + selectedText().size();
}

void OneLineBox::paste() {
    pasteFrom(QClipboard::Clipboard);
}

void OneLineBox::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) {
        return;
    }
    userChangeStarts();
    insertPasted(clipboardText(mode));
}

void OneLineBox::insertPasted(const QString& text) {
    insertLine(text, false);
}

bool OneLineBox::insertLine(const QString& pasted, bool whole) {
    QString text = oneLine(pasted);
    if (limit() > 0 && text.size() > room()) {
        if (whole) {
            return false;
        }
        text = leftWhole(text, room());
    }
    if (!text.isEmpty() || hasSelectedText()) {
        insert(text);
    }
    return true;
}

// The paste keys paste as the menu does, and a typed character that would
// not fit whole (an emoji is two units) is not typed at all.
void OneLineBox::keyPressEvent(QKeyEvent* event) {
    userChangeStarts();
    const QString typed = event->text();
    if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (!(limit() > 0 && detail::typesText(typed) && typed.size() > 1 &&
                 typed.size() > room())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The box's own context menu, its paste entry reading the clipboard as the
// keys do.
void OneLineBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this] { paste(); });
            action->setEnabled(!isReadOnly() && !clipboardText().isEmpty());
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// A middle click pastes the selection where the platform has one.
void OneLineBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// A drop is a paste at the drop point: its plain text, line breaks as blanks,
// what fits between whole characters.
void OneLineBox::dropEvent(QDropEvent* event) {
    userChangeStarts();
    QString text = oneLine(plainTextOf(event->mimeData()));
    if (limit() > 0) {
        text = leftWhole(text, limit() - QLineEdit::text().size());
    }
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData clean;
    clean.setText(text);
    QDropEvent copy(event->position(), event->possibleActions(), &clean, event->buttons(),
                    event->modifiers(), event->type());
    copy.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

}  // namespace zendor::ui
