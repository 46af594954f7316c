#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "forms/ProgramWindows.h"
#include "forms/base/MasterEditor.h"
#include "tests/support/AppDb.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

namespace zendor::test {

// How long the work of a click took, and how often the event loop ran
// meanwhile (a timer every 20 ms).
struct WaitWatch {
    qint64 waitedMs = 0;
    int ticks = 0;
    explicit WaitWatch(const std::function<void()>& work) {
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, [this] { ++ticks; });
        repaint.start(20);
        QElapsedTimer clock;
        clock.start();
        work();
        waitedMs = clock.elapsed();
    }
};

// A fresh database with three known units (1 kg, 2 db, 3 l), the program's
// connection on it, scripted message boxes and a fresh set of windows.
class FormsTest : public ::testing::Test {
  protected:
    // On a fresh database of the run's store, or on DATABASE when given;
    // DEMO: a fresh one with the demo data and its own units. INIFOLDER: the
    // program starts with the zendor.ini there, as it reads one beside it.
    explicit FormsTest(const QString& database = {}, bool demo = false, const QString& ini = {})
        : path(database.isEmpty() ? makeDatabase(dir, demo) : database), iniFolder(ini) {
        if (!demo) {
            db.exec("delete from Alapegységek");
            db.exec("insert into Alapegységek values (1, 'kg'), (2, 'db'), (3, 'l')");
        }
    }

    TempDir dir;
    QString path;
    QString iniFolder;
    AppDb db{path, iniFolder};
    ui::MessageScript boxes;
    std::unique_ptr<forms::ProgramWindows> windows = std::make_unique<forms::ProgramWindows>();

    // Shows the editor modally and runs body while it is open; the window is
    // closed afterwards if body left it open.
    void withEditor(forms::MasterEditor& editor, const std::function<void()>& body) {
        bool ran = false;
        onNextModal([&](QWidget* window) {
            ran = true;
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            body();
            if (window->isVisible()) {
                static_cast<ui::Window*>(window)->closeWindow();
            }
        });
        editor.Show(nullptr);
        EXPECT_TRUE(ran) << "the editor did not open";
    }

    QStringList rows(const QString& sql) { return queryRows(path, sql); }
    // The store refuses EVENT on TABLE with MESSAGE (test::refuse).
    void refuse(const QString& name, const QString& event, const QString& table,
                const QString& message, const QString& when = {}) {
        test::refuse(path, name, event, table, message, when);
    }
    void allow(const QString& name, const QString& table) { test::allow(path, name, table); }
    QString storedType(const QString& column) const { return test::storedType(path, column); }
    QVariant scalar(const QString& sql) { return queryScalar(path, sql); }
    QStringList messages() const { return boxes.texts(); }

    static QStringList entries(ui::ListBox* list) {
        QStringList texts;
        for (int i = 0; i < list->listCount(); ++i) {
            texts << list->itemText(i);
        }
        return texts;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Types text key by key; accented letters arrive as the keyboard sends them.
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Replaces the whole text of a box by typing.
    static void selectAndType(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        type(box, text);
    }
    // Moves a combo's selection by arrow keys, as the user does: down for a
    // positive count, up for a negative one.
    static void pick(QWidget* combo, int steps) {
        combo->setFocus();
        for (int i = 0; i < std::abs(steps); ++i) {
            QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    // Alt and a letter, as the user presses it wherever the focus is.
    static void accessKey(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            target = QApplication::activeWindow();
        }
        QTest::keyClick(target, key, Qt::AltModifier);
        // A button pressed by its access key clicks after a short animation.
        QTest::qWait(150);
    }
    // Moves the focus away with Tab, so the box's lost-focus handling runs.
    static void leave(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // The names of the controls the focus visits, from the one that has it,
    // pressing Tab after each.
    static QStringList tabOrder(int count) {
        QStringList order;
        QWidget* w = QApplication::focusWidget();
        for (int i = 0; i < count && w != nullptr; ++i) {
            order << w->objectName();
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
        }
        return order;
    }
    static void doubleClickEntry(ui::ListBox* list, int index) {
        const QRect r = list->entryRect(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void clickEntry(ui::ListBox* list, int index) {
        const QRect r = list->entryRect(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Presses a button that opens a window and leaves that window by its "Kilép".
    static void pressAndLeave(QWidget* button, const QString& opened) {
        QString name;
        onNextModal([&](QWidget* w) {
            name = w->objectName();
            click(w->findChild<QWidget*>("cmdKilep"));
        });
        click(button);
        EXPECT_EQ(name, opened);
    }
    static void pressDelete(ui::ListBox* list) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
    }
};

}  // namespace zendor::test
