#pragma once

#include <QDialog>
#include <functional>

namespace zendor::ui {

struct WindowStyle {
    bool closeBox = false;    // else only the window's own buttons close it
    bool toolWindow = false;  // fixed tool-window frame instead of a fixed dialog
    bool inTaskbar = false;   // the main window only
};

// A fixed-size window: caption, client area in twips, centred on the screen.
// Escape never closes it; the window manager's close does only when it has a
// close box, and then runs onCloseBox first.
class Window : public QDialog {
    Q_OBJECT
  public:
    Window(QWidget* parent, const QString& name, const QString& caption, int widthTwips,
           int heightTwips, WindowStyle style = {});

    // Closes the window from its own button ("Kilép"); ends showModal().
    void closeWindow();
    // Shows modally; returns when the window has closed.
    void showModal();
    // Shows without waiting (the main window).
    void showModeless();

    std::function<void()> onCloseBox;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool m_closing = false;
    WindowStyle m_style;
};

}  // namespace zendor::ui
