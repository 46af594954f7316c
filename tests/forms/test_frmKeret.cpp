/*
 * Checks the main window: its captions, places, picture and icon, which buttons and menu entries
 * can be used, and how it closes. The fixture shows the window before each test and counts the
 * calls of its shutdown callback, so a test can tell closing the program from closing an editor.
 * Editors open modally from a menu entry; a handler registered beforehand checks the window and
 * clicks its exit button, which lets the entry's trigger return. Tests that need other settings,
 * or a window not yet closed, build a second set of program windows.
 */
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <algorithm>

#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKeret.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "shell/Global.h"
#include "tests/forms/FormsFixture.h"
#include "ui/Twips.h"

using namespace zendor;
using zendor::forms::frmKeret;

namespace {

class KeretTest : public test::FormsTest {
  protected:
    frmKeret& keret = windows->keret();
    int shutdowns = 0;

    KeretTest() {
        // The callback captures the fixture, so it may run only while the fixture exists; the
        // destructor below sees to that by closing the window first.
        keret.onShutdown = [this] { ++shutdowns; };
        keret.Show();
        (void)QTest::qWaitForWindowExposed(keret.window());
    }
    ~KeretTest() override {
        // A test may have closed the window itself; then it is not closed a second time.
        if (keret.window()->isVisible()) {
            keret.window()->closeWindow();
        }
    }

    // Looks an entry up by object name, not by caption. An unknown name gives null, which the
    // callers use without a check, so the names have to match exactly.
    QAction* entry(ui::PopupMenu* menu, const char* name) {
        return menu->findChild<QAction*>(name);
    }
};

TEST_F(KeretTest, ReducedModeLeavesOnlyTheStockButtonAndExit) {
    EXPECT_EQ(keret.window()->windowTitle(), "ZENDOR [csökkentett mód :) ]");
    // Sizes are given in twips and put through the same conversion the expected rectangles use, so
    // no pixel numbers are written here.
    EXPECT_EQ(keret.window()->size(), ui::twipsRect(0, 0, 8670, 4155).size());
    struct Case {
        ui::Button* button;
        QString caption;
        bool enabled;
    };
    for (const Case& c : {Case{keret.cmdPartners, "Partner adataok nyílvántartása...", false},
                          Case{keret.cmdRaktar, "Termék és alapanyag...", true},
                          Case{keret.cmdBevetel, "Bevételezések...", false},
                          Case{keret.cmdMegrend, "Megrendelések...", false},
                          Case{keret.cmdKimut_1, "Termék, alapanyag...", false},
                          Case{keret.cmdKilep, "Kilép", true}}) {
        EXPECT_EQ(c.button->text(), c.caption);
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.caption.toStdString();
    }
    EXPECT_EQ(keret.Frame1->title(), "Törzs adatok");
    EXPECT_EQ(keret.Frame2->title(), "Anyagmozgás");
    EXPECT_EQ(keret.Frame3->title(), "Kimutatások");
    // The background image has to cover the whole window, from its upper left corner.
    EXPECT_EQ(keret.Image1->geometry(), QRect(QPoint(0, 0), keret.window()->size()));
    EXPECT_EQ(keret.Image2->pixmap().size(), QSize(320, 240));
    EXPECT_EQ(keret.Image2->geometry(), ui::twipsRect(3480, 240, 4860, 3660));
    EXPECT_EQ(keret.cmdKilep->geometry(), ui::twipsRect(6960, 3360, 1185, 375));

    // A disabled button shows no menu.
    click(keret.cmdPartners);
    click(keret.cmdBevetel);
    // A click on a disabled button must leave no popup open, which shows that the menu hangs on
    // the button's state and not just on its entries.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(KeretTest, StockMenuDropsStraightDownFromItsButton) {
    click(keret.cmdRaktar);
    // The click has returned while the menu is still open, so the test can examine the menu
    // without a handler.
    ASSERT_TRUE(keret.mnuRaktar->isVisible());
    // The button's own x, and its y plus its height: a button at (10, 20) that is 30 high gives
    // (10, 50).
    const QPoint expected(keret.cmdRaktar->x(), keret.cmdRaktar->y() + keret.cmdRaktar->height());
    EXPECT_EQ(keret.mnuRaktar->lastPopupPoint(), expected);
    EXPECT_EQ(keret.mnuRaktar->pos(), keret.window()->mapToGlobal(expected));
    QStringList captions;
    for (QAction* a : keret.mnuRaktar->actions()) {
        // Separators have no caption and are written as "-", so the comparison also fixes where
        // the menu is divided.
        captions << (a->isSeparator() ? "-" : a->text());
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(captions, QStringList({"Csomagoló anyagok", "Alapanyagok.", "Késztermékek", "-",
                                     "Csomagolók raktárkészlet", "Alapanyag raktárkészlet",
                                     "Késztermék raktárkészlet"}));
    // No entry was chosen, so the menu is still open and has to be closed by hand.
    keret.mnuRaktar->hide();
}

TEST_F(KeretTest, EntriesOfTheReducedModeCannotBeChosen) {
    // The entries are disabled themselves, besides the buttons that would open their menus, so
    // they are checked here without opening any menu.
    EXPECT_FALSE(entry(keret.mnuPartners, "mnuMegrendelok")->isEnabled());
    EXPECT_FALSE(entry(keret.mnuPartners, "mnuBeszallitok")->isEnabled());
    for (const char* name : {"mnuAlapBev", "mnuKesztBev", "mnuBevIdoszak", "mnuBevKimKesz"}) {
        EXPECT_FALSE(entry(keret.mnuBevetel, name)->isEnabled()) << name;
    }
    for (const char* name : {"mnuMegrendFel", "mnuMegrFigy", "mnuMegrKimut"}) {
        EXPECT_FALSE(entry(keret.mnuMegrend, name)->isEnabled()) << name;
    }
    EXPECT_FALSE(entry(keret.mnuKimutat_1, "mnuArak")->isEnabled());
    EXPECT_EQ(entry(keret.mnuBevetel, "mnuBevIdoszak")->text(),
              "Alapanyag bevételezések időszakos kimutatása");
}

TEST_F(KeretTest, StockMenuOpensEachEditorModallyAndWorksAgainAfterIt) {
    struct Case {
        const char* entry;
        forms::MasterEditor* editor;
    };
    // The raw material editor comes twice, the second time after another editor, to show that a
    // window can be opened again once it was closed.
    const Case cases[] = {{"mnuCsom", &windows->csomagolo()},
                          {"mnuAlapanyag", &windows->alapanyagok()},
                          {"mnuKesztermek", &windows->kesztermekek()},
                          {"mnuAlapanyag", &windows->alapanyagok()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        bool opened = false;
        test::onNextModal([&](QWidget* w) {
            opened = true;
            EXPECT_EQ(w->objectName(), c.editor->config().formName);
            EXPECT_TRUE(w->isModal());
            EXPECT_EQ(c.editor->window(), w);
            // Leaving the editor ends its modal loop; without this click the trigger below would
            // not return.
            QTest::mouseClick(c.editor->cmdKilep, Qt::LeftButton);
        });
        click(keret.cmdRaktar);
        entry(keret.mnuRaktar, c.entry)->trigger();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(keret.window()->isVisible());
    }
    // Four editors were left through their own exit buttons, and none of that may count as leaving
    // the program.
    EXPECT_EQ(shutdowns, 0);
}

// Enabled by the settings, the partner button drops its menu and each entry
// opens its editor as the stock entries do; nothing else changes.
TEST_F(KeretTest, PartnerEntriesOpenTheirEditorsWhenTheSettingsEnableThem) {
    // A second set of windows, because the fixture has already shown its own main window with the
    // default settings; the flag is set before Show().
    forms::ProgramWindows others;
    // Hides the fixture's member of the same name, so every check below is on the second main
    // window.
    frmKeret& keret = others.keret();
    keret.partnersEnabled = true;
    keret.Show();
    (void)QTest::qWaitForWindowExposed(keret.window());
    EXPECT_EQ(keret.window()->windowTitle(), "ZENDOR [csökkentett mód :) ]");
    EXPECT_TRUE(keret.cmdPartners->isEnabled());
    for (ui::Button* b :
         {keret.cmdBevetel.data(), keret.cmdMegrend.data(), keret.cmdKimut_1.data()}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    const std::pair<const char*, forms::MasterEditor*> cases[] = {
        {"mnuMegrendelok", &others.megrendelok()}, {"mnuBeszallitok", &others.beszallitok()}};
    for (const auto& [name, editor] : cases) {
        SCOPED_TRACE(name);
        click(keret.cmdPartners);
        ASSERT_TRUE(keret.mnuPartners->isVisible());
        QAction* action = entry(keret.mnuPartners, name);
        EXPECT_TRUE(action->isEnabled());
        bool opened = false;
        // `editor` is copied by an init capture because a structured binding cannot be captured
        // directly in C++17.
        test::onNextModal([&, editor = editor](QWidget* w) {
            opened = true;
            EXPECT_EQ(w->objectName(), editor->config().formName);
            EXPECT_EQ(editor->window(), w);
            QTest::mouseClick(editor->cmdKilep, Qt::LeftButton);
        });
        action->trigger();
        // The entry was triggered by code and not by a click in the popup, so the popup is closed
        // explicitly before the next round.
        keret.mnuPartners->hide();
        EXPECT_TRUE(opened);
    }
    keret.window()->closeWindow();
}

// The window's icon is the installed icon set, every size of it.
TEST_F(KeretTest, TheWindowShowsTheProgramsIconInEverySize) {
    const QIcon icon = keret.window()->windowIcon();
    QList<int> sizes;
    for (const QSize& s : icon.availableSizes()) {
        sizes << s.width();
    }
    // availableSizes() promises no order, so the widths are sorted before they are compared.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<int>({16, 22, 24, 32, 48, 64, 128, 256}));
    const QImage big = icon.pixmap(256).toImage();
    EXPECT_TRUE(big.hasAlphaChannel());
    // A clear corner and a solid centre show that the transparency of the picture survived, not
    // merely that an alpha channel exists.
    EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(big.pixel(128, 128)), 255);
}

// The picture and the icon, decoded by the build, show pixel for pixel what
// the files in assets/ (the ones installed for the icon theme, too) show as
// pixmaps read from them.
TEST_F(KeretTest, ThePictureAndTheIconAreTheAssetsPixelForPixel) {
    const QString assets = QStringLiteral(ZENDOR_SOURCE_DIR "/assets/");
    const QPixmap picture(assets + "keret.png");
    // A file that cannot be read gives a null pixmap; stopping here reports that instead of a
    // difference between images.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(keret.Image2->pixmap().toImage(), picture.toImage());
    const QIcon icon = keret.window()->windowIcon();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QPixmap file(assets + QString("icons/zendor-%1.png").arg(size));
        ASSERT_FALSE(file.isNull());
        // Both sides come out of a QPixmap, so whatever conversion that makes applies to both and
        // the images can be compared exactly.
        EXPECT_EQ(icon.pixmap(size).toImage(), file.toImage());
    }
}

TEST_F(KeretTest, KilepAndTheCloseBoxBothRunTheShutdown) {
    click(keret.cmdKilep);
    EXPECT_FALSE(keret.window()->isVisible());
    EXPECT_EQ(shutdowns, 1);

    // The first main window is closed by now, so the close box is tried on a new one with a
    // counter of its own.
    forms::ProgramWindows others;
    frmKeret& second = others.keret();
    int secondShutdowns = 0;
    second.onShutdown = [&] { ++secondShutdowns; };
    second.Show();
    second.window()->close();  // the window manager's close box
    EXPECT_FALSE(second.window()->isVisible());
    EXPECT_EQ(secondShutdowns, 1);
}

TEST_F(KeretTest, EscapeDoesNotCloseTheMainWindow) {
    // The key goes to the window itself, and it must neither hide the window nor run the shutdown.
    QTest::keyClick(keret.window(), Qt::Key_Escape);
    EXPECT_TRUE(keret.window()->isVisible());
    EXPECT_EQ(shutdowns, 0);
}

}  // namespace

namespace {

// The editors' windows and the controls every cycle step relies on, at the
// places and sizes given in twips.
TEST_F(KeretTest, EditorsHaveTheirSizesAndPlaces) {
    // All numbers are twips. `ok` serves two buttons, since cmdUj is expected on exactly the same
    // rectangle as cmdOK.
    struct Case {
        forms::MasterEditor* editor;
        QSize client;
        QRect list;
        QRect ok;
        QRect exit;
    };
    // The packaging editor is the lower one: against the finished products its window is 180 twips
    // shorter (4950 and 5130), its buttons sit 180 higher (3960 and 4140), and its list is 195
    // shorter.
    const Case cases[] = {
        {&windows->alapanyagok(),
         {8145, 5115},
         {5490, 540, 2445, 3765},
         {270, 4140, 915, 285},
         {90, 4770, 915, 285}},
        {&windows->csomagolo(),
         {8115, 4950},
         {5490, 540, 2445, 3570},
         {270, 3960, 915, 285},
         {90, 4590, 915, 285}},
        {&windows->kesztermekek(),
         {8115, 5130},
         {5490, 540, 2445, 3765},
         {270, 4140, 915, 285},
         {90, 4770, 915, 285}},
    };
    // The QRects in the table are only carriers of four numbers in twips; this turns them into the
    // pixel rectangles the controls have.
    auto px = [](const QRect& r) { return ui::twipsRect(r.x(), r.y(), r.width(), r.height()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor->config().formName.toStdString());
        // Geometry is read while the editor is open, and each editor is closed again before the
        // next one is shown.
        withEditor(*c.editor, [&] {
            EXPECT_EQ(c.editor->window()->size(),
                      ui::twipsRect(0, 0, c.client.width(), c.client.height()).size());
            EXPECT_EQ(c.editor->list->geometry(), px(c.list));
            EXPECT_EQ(c.editor->cmdOK->geometry(), px(c.ok));
            EXPECT_EQ(c.editor->cmdUj->geometry(), px(c.ok));
            EXPECT_EQ(c.editor->cmdKilep->geometry(), px(c.exit));
        });
    }
}

}  // namespace
