// Windows: fixed client size from twips, centred, and which ways out there
// are (Escape never, the window manager's close only with a close box, the
// window's own button always).

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "tests/support/TestSupport.h"
#include "tests/ui/UiTest.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "ui/Window.h"

namespace zendor::ui {
namespace {

// Asks the window to close as the window manager would.
bool windowManagerClose(QWidget* w) {
    // The event goes straight to the widget and is handled before sendEvent returns, so what the
    // window decided can be read from the event at once. A false result means the window refused
    // the close.
    QCloseEvent event;
    // Starting from accepted means that a false at the end can only come from a handler that
    // ignored the event.
    event.setAccepted(true);
    QGuiApplication::sendEvent(w, &event);
    return event.isAccepted();
}

TEST(Window, WithoutCloseBoxOnlyItsOwnButtonCloses) {
    Window w(nullptr, QStringLiteral("frmRaktarA"),
             QStringLiteral("Alapanyag raktárkészlet kimutatás"), 9015, 6915);
    bool stillOpen = false;
    // The callback has to be registered before showModal, which does not return until the window
    // has closed. The checks on the open window therefore run inside it.
    test::onNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal, &w);
        QTest::keyClick(modal, Qt::Key_Escape);
        EXPECT_FALSE(windowManagerClose(modal));
        // QWidget::close sends a close event too and returns false when the event was ignored, so
        // a call from code is refused like the window manager's.
        EXPECT_FALSE(modal->close());
        // Visibility is stored before closeWindow, since afterwards the window is hidden and the
        // three refusals could no longer be told from a successful close.
        stillOpen = modal->isVisible();
        w.closeWindow();
    });
    w.showModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(w.isVisible());
}

TEST(Window, CloseBoxRunsItsHandlerThenCloses) {
    Window w(nullptr, QStringLiteral("frmAddKAlapanyag"), QStringLiteral("Alapanyagok"), 4000, 2000,
             WindowStyle{.closeBox = true, .toolWindow = true});
    int handled = 0;
    bool visibleInHandler = false;
    w.onCloseBox = [&] {
        ++handled;
        // Recorded inside the handler to prove the order: the handler still finds the window open,
        // and the hiding comes after it.
        visibleInHandler = w.isVisible();
    };
    test::onNextModal([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        EXPECT_TRUE(modal->isVisible());
        // Escape must neither close the window nor count as a use of the close box, so the handler
        // has not run yet.
        EXPECT_EQ(handled, 0);
        EXPECT_TRUE(windowManagerClose(modal));
    });
    w.showModal();
    // Exactly one call: the closing that follows the handler must not run it a second time.
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(visibleInHandler);
    EXPECT_FALSE(w.isVisible());
}

// The editors' own "Kilép" closes the window from its click handler, also
// when that window opened another one before.
TEST(Window, NestedModalWindowsCloseInTurn) {
    Window outer(nullptr, QStringLiteral("frmKesztermekek"), QStringLiteral("[Késztermék adatok]"),
                 8000, 5000);
    // Declared after its parent, inner is destroyed first and leaves outer's list of children, so
    // outer does not try to delete an object on the stack.
    Window inner(&outer, QStringLiteral("frmKOsszetevok"),
                 QStringLiteral("Alapanyag összetevők 1000 dobozra vonatkoztatva"), 6600, 4320);
    QStringList steps;
    test::onNextModal([&](QWidget*) {
        steps << "outer shown";
        // Registered only once outer is showing, so that the next modal it waits for is inner.
        test::onNextModal([&](QWidget* modal) {
            steps << (modal == &inner ? "inner shown" : "wrong window");
            inner.closeWindow();
        });
        // This runs a second modal loop inside outer's. It returns after inner.closeWindow(), and
        // only then is outer closed, which gives the order of steps compared at the end.
        inner.showModal();
        steps << "inner returned";
        outer.closeWindow();
    });
    outer.showModal();
    steps << "outer returned";
    EXPECT_EQ(steps,
              (QStringList{"outer shown", "inner shown", "inner returned", "outer returned"}));
}

// No button is a default button: Enter in a box presses nothing.
TEST(Window, EnterInABoxPressesNoButton) {
    Window w(nullptr, QStringLiteral("frmAlapanyagok"), QStringLiteral("[Alapanyag adatok]"), 8000,
             5000);
    // The window is the parent and owns the three controls, so nothing here deletes them.
    auto* kilep = new Button(&w, QStringLiteral("cmdKilep"), QStringLiteral("&Kilép"));
    auto* uj = new Button(&w, QStringLiteral("cmdUj"), QStringLiteral("Ú&j"));
    auto* box = new TextBox(&w, QStringLiteral("txtNEV"), 100);
    placeTwips(kilep, 90, 4770, 915, 285);
    placeTwips(uj, 270, 4140, 915, 285);
    placeTwips(box, 1980, 270, 3165, 285);
    int clicks = 0;
    for (Button* b : {kilep, uj}) {
        QObject::connect(b, &QPushButton::clicked, b, [&clicks] { ++clicks; });
    }
    test::onNextModal([&](QWidget* modal) {
        box->setFocus();
        // Qt has two codes, Key_Return for the main key and Key_Enter for the keypad, and both are
        // tried. The third press goes to the window itself, where a QDialog would look for a
        // default button to click.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(modal, Qt::Key_Return);
        w.closeWindow();
    });
    w.showModal();
    EXPECT_EQ(clicks, 0);
}

TEST(Window, ShowsCentredWithItsFixedClientSize) {
    Window w(nullptr, QStringLiteral("frmKeret"), QStringLiteral("ZENDOR [csökkentett mód :) ]"),
             8670, 4155, WindowStyle{.closeBox = true, .inTaskbar = true});
    EXPECT_EQ(w.objectName(), QStringLiteral("frmKeret"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZENDOR [csökkentett mód :) ]"));
    w.showModeless();
    // showModeless returns at once, so size and position are read only after the window is on the
    // screen. ASSERT ends the test here, as the later checks mean nothing without that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // At 15 twips to the pixel, 8670 / 15 = 578 and 4155 / 15 = 277.
    EXPECT_EQ(w.size(), QSize(578, 277));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of difference is allowed because centres are whole pixels: an odd height such as
    // 277 cannot sit exactly in the middle of an even one.
    EXPECT_LE(qAbs(w.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(qAbs(w.geometry().center().y() - screen.center().y()), 1);
    w.closeWindow();
    EXPECT_FALSE(w.isVisible());
}

TEST(Window, TitleBarButtonsFollowTheStyle) {
    Window owner(nullptr, QStringLiteral("frmKeret"), QString(), 1000, 1000,
                 WindowStyle{.closeBox = true, .inTaskbar = true});
    struct Case {
        const char* name;
        QWidget* parent;
        WindowStyle style;
        Qt::WindowType type;
        bool closeButton;
    };
    // The empty style in the second case stands for the defaults: a plain dialog without a close
    // button.
    const Case cases[] = {
        {"main window", nullptr, {.closeBox = true, .inTaskbar = true}, Qt::Window, true},
        {"editor", &owner, {}, Qt::Dialog, false},
        {"dialog with close box", &owner, {.closeBox = true, .toolWindow = true}, Qt::Tool, true},
    };
    for (const Case& c : cases) {
        Window w(c.parent, QString::fromUtf8(c.name), QString(), 1000, 1000, c.style);
        const Qt::WindowFlags flags = w.windowFlags();
        // The whole type is compared because Qt::Tool contains the bits of Qt::Dialog, so testing
        // for the Dialog flag alone would also pass for a tool window.
        EXPECT_EQ(w.windowType(), c.type) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeButton) << c.name;
        // With CustomizeWindowHint Qt adds no title bar buttons of its own, so the flags checked
        // below decide what is shown.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << c.name;
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << c.name;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << c.name;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << c.name;
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint)) << c.name;
    }
}

}  // namespace
}  // namespace zendor::ui
