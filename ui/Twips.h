#pragma once

#include <QRect>
#include <optional>

class QWidget;

namespace zendor::ui {

// 1440 twips an inch: 15 twips a pixel at 96 dpi, scaled with the screen.
double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
QRect twipsRect(int left, int top, int width, int height);

// Places a control in its parent's client area, in twips.
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Moves a control that sizes itself to its text (labels).
void moveTwips(QWidget* widget, int left, int top);
// Sets a window's client area, in twips.
void resizeClientTwips(QWidget* window, int width, int height);

// The primary screen's width in pixels; a test may set it.
int screenWidthPixels();
void setScreenWidthForTesting(std::optional<int> pixels);

}  // namespace zendor::ui
