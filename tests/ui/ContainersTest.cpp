// The tab container's placement of controls given in window twips, and the
// pop-up menu under a button with its disabled entries and submenus.

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/Containers.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

namespace zendor::ui {
namespace {

using test::HostWindow;

// Checks where controls end up on screen and which of them can be used, in a real window that is
// shown first. Positions are given in twips, 15 to the pixel, and compared in pixels. The tab test
// places a button on each of two pages and switches between them; the menu tests share a fixture
// that builds one menu of usable and disabled entries under a button. Mouse clicks are sent only
// after the window or menu has appeared, since geometry and visibility mean little before that.
TEST(TabContainer, ControlsSitAtTheirWindowPlacesAndShowWithTheirTab) {
    HostWindow host;
    QWidget* window = host.get();
    resizeClientTwips(window, 6600, 4320);
    auto* tabs = new TabContainer(window, QStringLiteral("sstKOsszetevok"));
    placeTwips(tabs, 90, 90, 6405, 3705);
    QWidget* page0 = tabs->addPage(QStringLiteral("Alapanyag összetétel"));
    QWidget* page1 = tabs->addPage(QStringLiteral("Felhasznált csomagoló anyagok"));
    auto* buttonA = new Button(window, QStringLiteral("cmdHozzaadA"), QStringLiteral("Hozzáad"));
    auto* buttonCs = new Button(window, QStringLiteral("cmdHozzaadCs"), QStringLiteral("Hozzáad"));
    // The coordinates are those of the window, not of the page or the container. The button was
    // created as a child of the window and is moved to the page here, so the offset of the
    // container and its tab bar has to be taken off on the way.
    tabs->placeOnTab(buttonA, 0, 5220, 900, 1005, 285);
    tabs->placeOnTab(buttonCs, 1, 5220, 900, 1005, 285);
    EXPECT_EQ(buttonA->parentWidget(), page0);
    EXPECT_EQ(buttonCs->parentWidget(), page1);

    ASSERT_TRUE(host.showActive());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Felhasznált csomagoló anyagok"));
    // 5220, 900, 1005 and 285 twips are 348, 60, 67 and 19 pixels. Both buttons are mapped back to
    // the window and must give this same rectangle.
    const QRect expected = twipsRect(5220, 900, 1005, 285);
    EXPECT_EQ(QRect(buttonA->mapTo(window, QPoint(0, 0)), buttonA->size()), expected);
    EXPECT_TRUE(buttonA->isVisible());
    EXPECT_FALSE(buttonCs->isVisible());

    tabs->setCurrentIndex(1);
    EXPECT_FALSE(buttonA->isVisible());
    EXPECT_TRUE(buttonCs->isVisible());
    // The second button is measured only now, when its page is the visible one.
    EXPECT_EQ(QRect(buttonCs->mapTo(window, QPoint(0, 0)), buttonCs->size()), expected);
}

// Builds a menu with one entry that can be chosen, one disabled entry, a separator and a disabled
// submenu that holds an enabled entry. Button and menu are children of the host's window and are
// deleted with it, so the fixture keeps plain pointers.
class PopupMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        button = new Button(host.get(), QStringLiteral("cmdRaktar"),
                            QStringLiteral("Termék és alapanyag..."));
        placeTwips(button, 240, 840, 3015, 375);
        menu = new PopupMenu(host.get(), QStringLiteral("mnuRaktar"), QStringLiteral("Raktar"));
        csom = menu->addEntry(QStringLiteral("mnuCsom"), QStringLiteral("Csomagoló anyagok"));
        off = menu->addEntry(QStringLiteral("mnuAlapBev"),
                             QStringLiteral("Alapanyag bevételezés..."), false);
        menu->addSeparatorEntry(QStringLiteral("mnuSep1"));
        sub =
            menu->addSubmenu(QStringLiteral("mnuBevIdoszak"),
                             QStringLiteral("Alapanyag bevételezések időszakos kimutatása"), false);
        inSub = sub->addEntry(QStringLiteral("mnuBevKimAlap"), QStringLiteral("Alapanyag szerint"));
    }
    // An open pop-up takes the mouse and keyboard for itself, so it is closed even when a test
    // ends early.
    void TearDown() override { menu->hide(); }
    QPoint centreOf(QAction* a) const { return menu->actionGeometry(a).center(); }

    HostWindow host;
    Button* button = nullptr;
    PopupMenu* menu = nullptr;
    PopupMenu* sub = nullptr;
    QAction* csom = nullptr;
    QAction* off = nullptr;
    QAction* inSub = nullptr;
};

TEST_F(PopupMenuTest, DropsStraightDownFromTheButton) {
    ASSERT_TRUE(host.showActive());
    menu->popupUnder(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The button's left edge is 240 / 15 = 16 and its lower edge (840 + 375) / 15 = 56 + 25 = 81.
    // The remembered point is in window coordinates, the menu's position in screen coordinates.
    EXPECT_EQ(menu->lastPopupPoint(), QPoint(16, 56 + 25));
    EXPECT_EQ(menu->pos(), host.get()->mapToGlobal(QPoint(16, 81)));
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuRaktar"));
    QStringList names;
    for (QAction* a : menu->actions()) {
        names << a->objectName();
    }
    // Separator and submenu count as entries, so the submenu is number 3 for the clicks in the
    // next test.
    EXPECT_EQ(names, (QStringList{"mnuCsom", "mnuAlapBev", "mnuSep1", "mnuBevIdoszak"}));
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
}

TEST_F(PopupMenuTest, OnlyEnabledEntriesCanBeChosen) {
    QSignalSpy chosenOff(off, &QAction::triggered);
    QSignalSpy chosenInSub(inSub, &QAction::triggered);
    QSignalSpy chosen(csom, &QAction::triggered);
    ASSERT_TRUE(host.showActive());
    menu->popupUnder(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QTest::mouseClick(menu, Qt::LeftButton, {}, centreOf(off));
    EXPECT_EQ(chosenOff.count(), 0);
    QTest::mouseMove(menu, centreOf(menu->actions()[3]));
    QTest::mouseClick(menu, Qt::LeftButton, {}, centreOf(menu->actions()[3]));
    // Submenus can open after a short delay; without the wait the check could pass too early.
    QTest::qWait(50);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(chosenInSub.count(), 0);

    // Clicks on disabled entries must leave the menu open, otherwise the click that follows would
    // have no target.
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, centreOf(csom));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace zendor::ui
