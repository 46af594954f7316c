#pragma once

#include <QMenu>
#include <QPoint>
#include <QTabWidget>

namespace zendor::ui {

// Tab container; each control belongs to one tab and shows with it. Controls
// are placed with the window's twips coordinates by placeOnTab.
class TabContainer : public QTabWidget {
    Q_OBJECT
  public:
    TabContainer(QWidget* parent, const QString& name);
    QWidget* addPage(const QString& caption);
    // Places a control of tab `tab` at window coordinates (twips).
    void placeOnTab(QWidget* control, int tab, int left, int top, int width, int height);
};

// Pop-up menu of a window; entries carry their names as objectName.
class PopupMenu : public QMenu {
    Q_OBJECT
  public:
    PopupMenu(QWidget* parent, const QString& name, const QString& caption);
    QAction* addEntry(const QString& name, const QString& caption, bool enabled = true);
    PopupMenu* addSubmenu(const QString& name, const QString& caption, bool enabled = true);
    QAction* addSeparatorEntry(const QString& name);
    // Shows the menu with its top-left corner at the button's left and bottom
    // edge, without waiting.
    void popupUnder(QWidget* button);
    // Where the last popupUnder placed the menu, in the button's parent's
    // client coordinates.
    QPoint lastPopupPoint() const { return m_lastPoint; }

  private:
    QPoint m_lastPoint;
};

}  // namespace zendor::ui
