#include "ui/Decoration.h"

#include <QPixmap>

#include "ui/Twips.h"

namespace zendor::ui {

namespace {

constexpr const char* kGraphicalProperty = "zendorGraphical";

void drawnOnTheWindow(QWidget* control) {
    control->setProperty(kGraphicalProperty, true);
    keepUnderControls(control);
}

}  // namespace

void keepUnderControls(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || !control->property(kGraphicalProperty).toBool()) {
        return;
    }
    // Siblings are listed from the rearmost up.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling != nullptr && sibling != control && !sibling->isWindow() &&
            !sibling->property(kGraphicalProperty).toBool()) {
            control->stackUnder(sibling);
            return;
        }
    }
}

Label::Label(QWidget* parent, const QString& name, const QString& caption) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setCaption(caption);
    drawnOnTheWindow(this);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

Label* titleLabel(QWidget* parent, const QString& name, const QString& caption, int width,
                  int top) {
    auto* title = new Label(parent, name);
    // The program's one sans-serif face, in bold.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setCaption(caption);
    title->move((twipsToPixelsX(width) - title->width()) / 2, twipsToPixelsY(top));
    return title;
}

Frame::Frame(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent) {
    setObjectName(name);
}

SunkenPanel::SunkenPanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setProperty(kGraphicalProperty, true);
    lower();
}

Line::Line(QWidget* parent, const QString& name, int x1, int y, int x2) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    const int left = twipsToPixelsX(x1);
    setGeometry(left, twipsToPixelsY(y), qMax(1, twipsToPixelsX(x2) - left), 2);
    drawnOnTheWindow(this);
}

Picture::Picture(QWidget* parent, const QString& name, const QString& resource) : QLabel(parent) {
    setObjectName(name);
    display(QPixmap(resource));
}

Picture::Picture(QWidget* parent, const QString& name, const QImage& picture) : QLabel(parent) {
    setObjectName(name);
    display(QPixmap::fromImage(picture));
}

void Picture::display(const QPixmap& picture) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setPixmap(picture);
    resize(picture.size() + QSize(2 * frameWidth(), 2 * frameWidth()));
    drawnOnTheWindow(this);
}

}  // namespace zendor::ui
