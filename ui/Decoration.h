#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

// What is drawn on a window beside its controls: labels, frames, panels,
// lines and pictures.
namespace zendor::ui {

// A label that sizes itself to its caption.
class Label : public QLabel {
    Q_OBJECT
  public:
    Label(QWidget* parent, const QString& name, const QString& caption = {});
    void setCaption(const QString& caption);  // and resizes to fit
};

// A report's title: CAPTION in bold, centred across a window WIDTH twips
// wide, TOP twips from its top.
Label* titleLabel(QWidget* parent, const QString& name, const QString& caption, int width, int top);

// Group frame with a heading.
class Frame : public QGroupBox {
    Q_OBJECT
  public:
    Frame(QWidget* parent, const QString& name, const QString& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Panel with a sunken three-dimensional edge (decoration behind controls).
class SunkenPanel : public QFrame {
    Q_OBJECT
  public:
    SunkenPanel(QWidget* parent, const QString& name);
};

// Horizontal line from (x1, y) to (x2, y), twips.
class Line : public QFrame {
    Q_OBJECT
  public:
    Line(QWidget* parent, const QString& name, int x1, int y, int x2);
};

// Picture shown at its own size with a fixed single border.
class Picture : public QLabel {
    Q_OBJECT
  public:
    Picture(QWidget* parent, const QString& name, const QString& resource);
    // A picture already decoded, shown as it is.
    Picture(QWidget* parent, const QString& name, const QImage& picture);

  private:
    void display(const QPixmap& picture);
};

// Labels, lines, pictures and panels are drawn on the window itself: every
// box, list and button of the same parent lies over them, in whatever order
// the window creates them. They see to it when they are created; a container
// that takes a control in calls this again. Other controls are left as they
// are.
void keepUnderControls(QWidget* control);

}  // namespace zendor::ui
