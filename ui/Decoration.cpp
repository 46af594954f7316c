#include "ui/Decoration.h"

#include <qdrawutil.h>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "ui/StylePictures.h"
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
            // With siblings panel, box, list and a new label, the label lands between panel and
            // box. The return must follow at once, because restacking reorders the child list
            // being walked.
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

// The Fusion style reads its frame picture from a PNG at the first frame
// painted, and finding the reader for it loads every image plugin there is,
// a good part of start-up; the same picture, decoded by the build, is drawn
// here as the style draws it, and the style draws the rest.
void Frame::paintEvent(QPaintEvent* event) {
    if (style()->name() != QLatin1String("fusion")) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (option.subControls & QStyle::SC_GroupBoxFrame) {
        // The style's gap above the frame, below the heading if there is one.
        constexpr int kTopMargin = 3;
        const int top = !isCheckable() && title().isEmpty()
                            ? kTopMargin
                            : qMax(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                                   option.fontMetrics.height()) +
                                  kTopMargin;
        const QRect frame =
            style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this)
                .adjusted(0, top, 0, 0);
        qDrawBorderPixmap(&painter, frame, QMargins(6, 6, 6, 6),
                          QPixmap::fromImage(groupFramePicture()));
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
    }
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

SunkenPanel::SunkenPanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setProperty(kGraphicalProperty, true);
    // Goes to the very bottom, since a panel above a label would hide it.
    lower();
}

Line::Line(QWidget* parent, const QString& name, int x1, int y, int x2) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    const int left = twipsToPixelsX(x1);
    // Coinciding or reversed ends still give a line one pixel wide.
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
