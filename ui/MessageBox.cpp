#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

namespace zendor::ui {

namespace {

MessageScript* g_script = nullptr;
MessageScript::FaultHandler g_faultHandler;

void reportFault(const QString& fault) {
    if (g_faultHandler) {
        g_faultHandler(fault);
    }
}

MsgAnswer defaultAnswer(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

// Qt draws a carriage return that no line feed follows on the same line.
QString displayText(const QString& text) {
    static const QRegularExpression loneCr(QStringLiteral("\r(?!\n)"));
    QString shown = text;
    shown.replace(loneCr, QStringLiteral("\n"));
    return shown;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The box belongs to the window the user works in (never to a pop-up menu).
QWidget* boxParent() {
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active->windowType() == Qt::Popup) {
        active = QApplication::activeModalWidget();
    }
    return active;
}

MsgAnswer showBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    QMessageBox box(boxParent());
    box.setObjectName(QStringLiteral("msgBox"));
    // The window system shows the application's name for an empty title; a
    // lone blank keeps the title bar empty, as asked.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box.setIcon(qtIcon(icon));
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    // Our own captions: the box speaks Hungarian whatever translation is loaded.
    if (buttons == MsgButtons::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("btnYes"));
        no->setObjectName(QStringLiteral("btnNo"));
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return MsgAnswer::Ok;
}

}  // namespace

MsgAnswer msgBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                 const std::optional<QString>& title) {
    const QString shownTitle = title.has_value() ? *title : QString::fromUtf8(kAppTitle);
    MessageScript* script = g_script;
    if (script == nullptr) {
        return showBox(text, icon, buttons, shownTitle);
    }
    // Only a question takes the next scripted answer; an OK box is answered OK.
    const bool asks = buttons == MsgButtons::YesNo;
    ShownMessage message{text, icon, buttons, shownTitle, defaultAnswer(buttons)};
    if (asks && !script->m_answers.empty()) {
        message.answer = script->m_answers.front();
    }
    if (script->onShow) {
        // The hook may queue the answer to this very box.
        script->onShow(message);
    }
    const bool scripted = !asks || !script->m_answers.empty();
    if (asks && scripted) {
        message.answer = script->m_answers.front();
        script->m_answers.pop_front();
    } else {
        message.answer = defaultAnswer(buttons);
    }
    script->m_shown.push_back(message);
    if (!scripted) {
        reportFault(QStringLiteral("a question no answer was scripted for: ") + text);
    }
    return message.answer;
}

MessageScript::MessageScript() : m_previous(g_script) {
    g_script = this;
}

MessageScript::~MessageScript() {
    if (!m_answers.empty()) {
        reportFault(QString::number(m_answers.size()) +
                    QStringLiteral(" scripted answer(s) left unused; the last question was: ") +
                    lastQuestion());
    }
    // Scripts end in the reverse order of their start; one that ends early
    // is taken out of the chain all the same.
    if (g_script == this) {
        g_script = m_previous;
        return;
    }
    for (MessageScript* s = g_script; s != nullptr; s = s->m_previous) {
        if (s->m_previous == this) {
            s->m_previous = m_previous;
            return;
        }
    }
}

MessageScript::FaultHandler MessageScript::setFaultHandler(FaultHandler handler) {
    std::swap(g_faultHandler, handler);
    return handler;
}

QString MessageScript::lastQuestion() const {
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->buttons == MsgButtons::YesNo) {
            return it->text;
        }
    }
    return QStringLiteral("(none)");
}

void MessageScript::answer(MsgAnswer next) {
    m_answers.push_back(next);
}

QStringList MessageScript::texts() const {
    QStringList result;
    for (const ShownMessage& m : m_shown) {
        result << m.text;
    }
    return result;
}

}  // namespace zendor::ui
