#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace zendor::test {

// A top-level window that the controls under test live in; shown and active
// on demand, hidden again at the end of the test.
class HostWindow {
  public:
    HostWindow() : m_widget(std::make_unique<QWidget>()) {
        m_widget->setObjectName(QStringLiteral("host"));
        m_widget->setGeometry(100, 100, 600, 400);
    }
    ~HostWindow() { m_widget->hide(); }
    QWidget* get() const { return m_widget.get(); }
    bool showActive() const {
        m_widget->show();
        m_widget->activateWindow();
        return QTest::qWaitForWindowActive(m_widget.get());
    }

  private:
    std::unique_ptr<QWidget> m_widget;
};

// Mouse input goes through the window, as the platform delivers it: a double
// click is a press, a release, a double-click event and a release.
inline QWindow* windowOf(QWidget* w) {
    return w->window()->windowHandle();
}

inline QPoint inWindow(QWidget* w, QPoint pos) {
    return w->mapTo(w->window(), pos);
}

inline void mouseClick(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = {},
                       Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(windowOf(w), button, mods, inWindow(w, pos));
}

inline void mouseDoubleClick(QWidget* w, QPoint pos) {
    QTest::mouseDClick(windowOf(w), Qt::LeftButton, {}, inWindow(w, pos));
}

// Runs CHANGES under QAbstractItemModelTester on MODEL and gives what the
// tester found wrong (nothing for a sound model).
inline std::vector<std::string> modelTesterFailures(QAbstractItemModel* model,
                                                    const std::function<void()>& changes) {
    std::vector<std::string> failures;
    static std::vector<std::string>* sink = nullptr;
    sink = &failures;
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (sink != nullptr && QByteArray(context.category) == "qt.modeltest") {
                sink->push_back(message.toStdString());
            }
        });
    {
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        changes();
    }
    qInstallMessageHandler(previous);
    sink = nullptr;
    return failures;
}

}  // namespace zendor::test
