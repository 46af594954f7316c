// Labels, lines, pictures and panels lie under the boxes and buttons of their
// window whatever the order of creation, and keep their own sizes.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QTemporaryDir>

#include "tests/ui/UiTest.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

namespace zendor::ui {
namespace {

// Stacks overlapping controls in one window and asks childAt which of them is in front at chosen
// points, then checks the geometry of a line. Decorations are deliberately created both before and
// after the controls they overlap, so the result cannot come from the order of creation alone.
TEST(Decoration, ButtonsAndBoxesLieOverPicturesLabelsAndPanels) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keret.png"));
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file));

    QWidget window;
    resizeClientTwips(&window, 8670, 4155);
    auto* kilep = new Button(&window, QStringLiteral("cmdKilep"), QStringLiteral("Kilép"));
    placeTwips(kilep, 6960, 3360, 1185, 375);
    auto* box = new TextBox(&window, QStringLiteral("txtNEV"), 100);
    placeTwips(box, 600, 300, 2000, 285);
    auto* picture = new Picture(&window, QStringLiteral("Image2"), file);
    moveTwips(picture, 3480, 240);
    auto* label = new Label(&window, QStringLiteral("Label1"),
                            QStringLiteral("Hosszú felirat a doboz alatt"));
    moveTwips(label, 270, 360);
    auto* panel = new SunkenPanel(&window, QStringLiteral("Image1"));
    // The panel fills the whole window and comes after most of the others. Left where Qt puts a
    // new child, it would cover them all.
    placeTwips(panel, 0, 0, 8670, 4155);
    auto* later = new Button(&window, QStringLiteral("cmdHelp"), QStringLiteral("&Súgó"));
    placeTwips(later, 4000, 600, 915, 285);

    // The image of 320 by 240 gains one pixel on each side.
    EXPECT_EQ(picture->size(), QSize(322, 242));
    EXPECT_EQ(window.childAt(kilep->geometry().center()), kilep);
    EXPECT_EQ(window.childAt(later->geometry().center()), later);
    EXPECT_EQ(window.childAt(box->geometry().center()), box);
    // Two pixels into the label's corner lies left of the text box, which starts at x = 40, so the
    // label itself must answer.
    EXPECT_EQ(window.childAt(label->geometry().topLeft() + QPoint(2, 2)), label);
    EXPECT_EQ(window.childAt(picture->geometry().center() + QPoint(0, -60)), picture);
    // The panel is rearmost: where nothing else lies, it is found.
    EXPECT_EQ(window.childAt(QPoint(5, window.height() - 5)), panel);
    // Qt keeps children in stacking order, so index 0 is the rearmost.
    EXPECT_EQ(window.children().indexOf(panel), 0);
}

// A frame draws itself from the picture the build decoded; it must look
// exactly as the style's own group box does, heading or none, enabled or not.
TEST(Decoration, FrameLooksAsTheStylesGroupBox) {
    const struct {
        const char* caption;
        bool enabled;
    } cases[] = {{"Törzs adatok", true}, {"Anyagmozgás", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget window;
        auto* frame = new Frame(&window, QStringLiteral("Frame1"), QString::fromUtf8(c.caption));
        auto* plain = new QGroupBox(QString::fromUtf8(c.caption), &window);
        for (QGroupBox* box : {static_cast<QGroupBox*>(frame), plain}) {
            placeTwips(box, 120, 120, 3255, 1215);
            box->setEnabled(c.enabled);
        }
        const QImage drawn = frame->grab().toImage();
        EXPECT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, plain->grab().toImage());
    }
}

TEST(Decoration, LineRunsFromX1ToX2) {
    QWidget window;
    auto* line = new Line(&window, QStringLiteral("Line1"), 180, 720, 5940);
    // From 180 / 15 = 12 to 5940 / 15 = 396, so the width is the difference, 384, and not the
    // second coordinate.
    EXPECT_EQ(line->geometry(), QRect(12, 48, 384, 2));
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
}

}  // namespace
}  // namespace zendor::ui
