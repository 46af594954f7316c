/*
 * Converts twips, 1440 to the inch, into pixels by the primary screen's logical dpi, each axis on
 * its own, and places widgets with the results; without a screen it reckons with 96 dpi.
 */
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace zendor::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

std::optional<int> g_screenWidthOverride;

QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

double dpiX() {
    QScreen* s = screen();
    return s != nullptr ? s->logicalDotsPerInchX() : 96.0;
}

double dpiY() {
    QScreen* s = screen();
    return s != nullptr ? s->logicalDotsPerInchY() : 96.0;
}

}  // namespace

double twipsPerPixelX() {
    return kTwipsPerInch / dpiX();
}
double twipsPerPixelY() {
    return kTwipsPerInch / dpiY();
}

int twipsToPixelsX(int twips) {
    // Rounds to the nearest pixel: at 96 dpi a pixel is 15 twips, so 1710 twips give 114.
    return static_cast<int>(std::lround(twips * dpiX() / kTwipsPerInch));
}
int twipsToPixelsY(int twips) {
    return static_cast<int>(std::lround(twips * dpiY() / kTwipsPerInch));
}

QRect twipsRect(int left, int top, int width, int height) {
    // Position and size are rounded separately, so at 96 dpi left 8 and width 8 give 1 + 1 = 2,
    // though 16 twips alone give 1.
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsRect(left, top, width, height));
}

void moveTwips(QWidget* widget, int left, int top) {
    widget->move(twipsToPixelsX(left), twipsToPixelsY(top));
}

void resizeClientTwips(QWidget* window, int width, int height) {
    window->setFixedSize(twipsToPixelsX(width), twipsToPixelsY(height));
}

int screenWidthPixels() {
    if (g_screenWidthOverride) {
        return *g_screenWidthOverride;
    }
    // In the screen's own pixels, whatever scaling the desktop applies.
    QScreen* s = screen();
    // A geometry 1280 wide at a ratio of 1.5 gives 1920.
    return s != nullptr ? qRound(s->geometry().width() * s->devicePixelRatio()) : 0;
}

// An empty optional brings the real screen's width back.
void setScreenWidthForTesting(std::optional<int> pixels) {
    g_screenWidthOverride = pixels;
}

}  // namespace zendor::ui
