/*
 * Lets a test act inside a modal window that blocks its caller: a polling timer, served by that
 * window's own event loop, waits for a new visible modal and hands it to the callback.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "tests/support/TestSupport.h"

namespace zendor::test {

void onNextModal(std::function<void(QWidget*)> fn, int timeoutMs) {
    // A modal that is already open does not count, so calls can be nested.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, fn, timeoutMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != before && modal->isVisible()) {
            // Stopped before fn runs, because fn may run an event loop in which the timer would
            // fire again.
            timer->stop();
            timer->deleteLater();
            delete clock;
            fn(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start();
}

QWidget* findWindow(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == objectName) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace zendor::test
