#pragma once

#include "ui/OneLineBox.h"

namespace zendor::ui {

// Single-line text box with a maximum length. The maximum limits what the
// user types or pastes; a text set from code is kept whole, so a stored text
// longer than the box's maximum is shown and written back uncut (typing may
// then fill the box up to that text's length). Pastes and drops as every
// one-line box does (OneLineBox), cut at the maximum.
class TextBox : public OneLineBox {
    Q_OBJECT
  public:
    TextBox(QWidget* parent, const QString& name, int maxLength);
    void setText(const QString& text);
    int designMaxLength() const { return m_designMaxLength; }

  protected:
    int limit() const override;

  private:
    int m_designMaxLength;
};

}  // namespace zendor::ui
