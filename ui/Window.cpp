#include "ui/Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "ui/Twips.h"

namespace zendor::ui {

namespace {

Qt::WindowFlags flagsFor(QWidget* parent, const WindowStyle& style) {
    Qt::WindowFlags flags;
    if (style.toolWindow) {
        flags = Qt::Tool;
    } else if (style.inTaskbar && parent == nullptr) {
        // A top-level window of its own, so that the task bar lists it.
        flags = Qt::Window;
    } else {
        flags = Qt::Dialog;
    }
    // Only the hints named here: a title, a close button when asked for, and
    // no minimise, maximise or context-help button.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (style.closeBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The client area is centred: the frame is not known before the first show.
    const QRect area = screen->availableGeometry();
    window->setGeometry(QRect(QPoint(area.x() + (area.width() - window->width()) / 2,
                                     area.y() + (area.height() - window->height()) / 2),
                              window->size()));
}

}  // namespace

Window::Window(QWidget* parent, const QString& name, const QString& caption, int widthTwips,
               int heightTwips, WindowStyle style)
    : QDialog(parent, flagsFor(parent, style)), m_style(style) {
    setObjectName(name);
    setWindowTitle(caption);
    setSizeGripEnabled(false);
    resizeClientTwips(this, widthTwips, heightTwips);
}

void Window::closeWindow() {
    m_closing = true;
    done(0);
    m_closing = false;
}

void Window::showModal() {
    m_closing = false;
    centreOnScreen(this);
    exec();
}

void Window::showModeless() {
    m_closing = false;
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

// Escape and every other path to reject() leave the window open.
void Window::reject() {}

void Window::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_style.closeBox) {
        event->ignore();
        return;
    }
    if (onCloseBox) {
        onCloseBox();
    }
    m_closing = true;
    done(0);
    m_closing = false;
    event->accept();
}

}  // namespace zendor::ui
