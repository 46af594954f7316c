#pragma once

#include <QPushButton>

namespace zendor::ui {

// A push button with a tag of its own (the windows keep a mode in it).
class Button : public QPushButton {
    Q_OBJECT
  public:
    Button(QWidget* parent, const QString& name, const QString& caption);
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

  private:
    QString m_tag;
};

}  // namespace zendor::ui
