#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "ui/Toolkit.h"

namespace {

// A test leaves no window open behind it: a window still shown is a test
// failure, and it is closed so that the next test starts clean.
class NoWindowLeftOpen : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !w->inherits("QMenu")) {
                ADD_FAILURE() << "window left open: " << w->objectName().toStdString();
                w->hide();
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zendor::ui::setupApplication(app);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftOpen);
    return RUN_ALL_TESTS();
}
