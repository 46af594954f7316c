// What setupApplication gives every window: the style, a font in which the
// captions fit their controls at the sizes the windows use, and the toolkit's
// own texts in Hungarian.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>

#include "tests/ui/UiTest.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

namespace zendor::ui {
namespace {

// Reads the state that application setup has left behind; no test here sets it up itself. The
// first test asks for the style, the default locale and a translation directly, then checks the
// translation again in a real context menu. The other two measure captions in the font that a live
// control ends up with and compare them with sizes converted from twips.
TEST(Toolkit, StyleLocaleAndQtTextsAreSet) {
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_EQ(QLocale().language(), QLocale::Hungarian);
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Visszavonás"));

    QLineEdit edit;
    // The caller owns this menu. Declared after the edit, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) {
            // Action text can carry its shortcut after a tab, so only the part before the tab is
            // compared.
            captions << a->text().section(QLatin1Char('\t'), 0, 0);
        }
    }
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.first(), QStringLiteral("&Visszavonás"));
    EXPECT_FALSE(captions.contains(QStringLiteral("&Paste")));
}

// Buttons of the windows with their longest captions and their sizes.
TEST(Toolkit, ButtonCaptionsFitTheirButtons) {
    struct Case {
        const char* caption;
        int width;
        int height;
    };
    const Case cases[] = {
        {"&Mégsem", 915, 285},
        {"Mégsem", 825, 285},
        {"&Kilép", 915, 285},
        {"Ú&j", 915, 285},
        {"Módosít", 825, 285},
        {"Hozzáad", 1005, 285},
        {"Összetevők...", 1635, 285},
        {"Késztermék árak...", 1635, 285},
        {"Partner adataok nyílvántartása...", 3015, 375},
    };
    QWidget window;
    for (const Case& c : cases) {
        Button button(&window, QStringLiteral("cmd"), QString::fromUtf8(c.caption));
        placeTwips(&button, 0, 0, c.width, c.height);
        QStyleOptionButton option;
        // Copies the button's rectangle and state, so it has to follow placeTwips.
        option.initFrom(&button);
        option.text = button.text();
        // The style gives the room left for the caption inside the frame and margins, which is
        // less than the button's own size.
        const QRect contents =
            button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        const QFontMetrics metrics = button.fontMetrics();
        // The mnemonic flag leaves the ampersand out of the measured width: "&Mégsem" counts as
        // "Mégsem".
        const QRect needed =
            metrics.boundingRect(QRect(), Qt::TextShowMnemonic, QString::fromUtf8(c.caption));
        EXPECT_LE(needed.width(), contents.width()) << c.caption;
        EXPECT_LE(metrics.height(), contents.height()) << c.caption;
    }
}

// Labels stand at 270 twips with their boxes at 1980.
TEST(Toolkit, LabelsFitBeforeTheirBoxes) {
    QWidget window;
    for (const char* caption : {"Űrtartalom mennyisége:", "Kapcsolattartó neve:",
                                "Űrtartalom egysége:", "Bankszámla szám:", "Minimum készlet:"}) {
        Label label(&window, QStringLiteral("Label1"), QString::fromUtf8(caption));
        // The gap is 1710 twips, 114 pixels at 15 twips a pixel. The label gets no size here, so
        // its width is what its constructor gave it.
        EXPECT_LE(label.width(), twipsToPixelsX(1980 - 270)) << caption;
        EXPECT_LE(label.height(), twipsToPixelsY(285)) << caption;
    }
}

}  // namespace
}  // namespace zendor::ui
