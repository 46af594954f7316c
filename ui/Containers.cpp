#include "ui/Containers.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

#include "ui/Decoration.h"
#include "ui/Twips.h"

namespace zendor::ui {

// ---------------------------------------------------------------- TabContainer

TabContainer::TabContainer(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
}

QWidget* TabContainer::addPage(const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(objectName() + QStringLiteral("_page%1").arg(count()));
    addTab(page, caption);
    return page;
}

// The window coordinates become page coordinates: the container's place in
// the window and the page's place in the container are taken off. The page's
// place is the one the container will lay it out at (the container must
// have its place and all its tabs by now), so this works before the window
// is first shown.
void TabContainer::placeOnTab(QWidget* control, int tab, int left, int top, int width, int height) {
    QWidget* page = widget(tab);
    if (page == nullptr) {
        return;
    }
    const bool hidden = control->isHidden();
    control->setParent(page);
    if (!hidden) {
        control->show();
    }
    keepUnderControls(control);
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    const QPoint pageOrigin = pos() + contents.topLeft();
    control->setGeometry(twipsRect(left, top, width, height).translated(-pageOrigin));
}

// ---------------------------------------------------------------- PopupMenu

PopupMenu::PopupMenu(QWidget* parent, const QString& name, const QString& caption)
    : QMenu(caption, parent) {
    setObjectName(name);
}

QAction* PopupMenu::addEntry(const QString& name, const QString& caption, bool enabled) {
    QAction* entry = addAction(caption);
    entry->setObjectName(name);
    entry->setEnabled(enabled);
    return entry;
}

// A disabled submenu cannot be opened, so its entries can never be chosen.
PopupMenu* PopupMenu::addSubmenu(const QString& name, const QString& caption, bool enabled) {
    auto* submenu = new PopupMenu(this, name, caption);
    QAction* entry = addMenu(submenu);
    entry->setObjectName(name);
    entry->setEnabled(enabled);
    submenu->setEnabled(enabled);
    return submenu;
}

QAction* PopupMenu::addSeparatorEntry(const QString& name) {
    QAction* separator = addSeparator();
    separator->setObjectName(name);
    return separator;
}

void PopupMenu::popupUnder(QWidget* button) {
    QWidget* parent = button->parentWidget();
    m_lastPoint = QPoint(button->x(), button->y() + button->height());
    popup(parent != nullptr ? parent->mapToGlobal(m_lastPoint)
                            : button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace zendor::ui
