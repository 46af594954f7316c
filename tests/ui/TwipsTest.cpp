// Twips to pixels at the test screen's 96 dpi, window client sizes and the
// screen width that a test may set.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "tests/ui/UiTest.h"
#include "ui/Twips.h"

namespace zendor::ui {
namespace {

// Checks the twip conversion and the placing helpers against fixed pixel results, which hold only
// at 96 dpi, where 1440 / 96 gives 15 twips a pixel. The last test swaps the reported screen width
// for a set one and puts the real one back.
TEST(Twips, ConvertsAtFifteenTwipsAPixel) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
    EXPECT_DOUBLE_EQ(twipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(twipsPerPixelY(), 15.0);
    struct Case {
        int twips;
        int pixels;
    };
    // Results round to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1.
    for (Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{285, 19}, Case{915, 61},
                   Case{1440, 96}, Case{8670, 578}, Case{-120, -8}}) {
        EXPECT_EQ(twipsToPixelsX(c.twips), c.pixels) << c.twips;
        EXPECT_EQ(twipsToPixelsY(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(twipsRect(240, 840, 3015, 375), QRect(16, 56, 201, 25));
}

TEST(Twips, PlacesControlsAndFixesTheClientArea) {
    QWidget window;
    auto* child = new QWidget(&window);
    placeTwips(child, 1980, 270, 3165, 285);
    EXPECT_EQ(child->geometry(), QRect(132, 18, 211, 19));
    moveTwips(child, 270, 360);
    EXPECT_EQ(child->pos(), QPoint(18, 24));
    EXPECT_EQ(child->size(), QSize(211, 19));

    resizeClientTwips(&window, 8670, 4155);
    EXPECT_EQ(window.size(), QSize(578, 277));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST(Twips, ScreenWidthCanBeSetByATest) {
    const int real = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(screenWidthPixels(), real);
    setScreenWidthForTesting(1023);
    EXPECT_EQ(screenWidthPixels(), 1023);
    // An empty value drops the override; left in place, it would reach later tests in the same
    // process.
    setScreenWidthForTesting(std::nullopt);
    EXPECT_EQ(screenWidthPixels(), real);
}

}  // namespace
}  // namespace zendor::ui
