#include "ui/Button.h"

namespace zendor::ui {

Button::Button(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    // Enter in a box presses no button: the windows name no default button.
    setAutoDefault(false);
    setDefault(false);
    // A click takes the focus on every platform, so the box left behind
    // sees its lost focus before the click is handled.
    setFocusPolicy(Qt::StrongFocus);
}

}  // namespace zendor::ui
