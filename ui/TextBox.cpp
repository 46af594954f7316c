/*
 * Keeps a text set from code whole by raising the box's maximum to fit it.
 */
#include "ui/TextBox.h"

namespace zendor::ui {

TextBox::TextBox(QWidget* parent, const QString& name, int maxLength)
    : OneLineBox(parent, name), m_designMaxLength(maxLength) {
    if (maxLength > 0) {
        setMaxLength(maxLength);
    }
}

void TextBox::setText(const QString& text) {
    if (m_designMaxLength > 0) {
        // With a design maximum of 10, a 14-unit text raises it to 14.
        setMaxLength(qMax(m_designMaxLength, static_cast<int>(text.size())));
    }
    QLineEdit::setText(text);
}

int TextBox::limit() const {
    return m_designMaxLength > 0 ? maxLength() : 0;
}

}  // namespace zendor::ui
