#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "ui/MessageBox.h"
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

// The offscreen platform cannot raise windows or grab the keyboard and says
// so at every modal window; that is no news for a test.
QtMessageHandler g_previousHandler = nullptr;

void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) {
        return;
    }
    g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The user's own settings (zendor.ini in the configuration folder) never
    // reach a test: each test process has an empty configuration folder.
    const QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    g_previousHandler = qInstallMessageHandler(quietPlatform);
    QApplication app(argc, argv);
    zendor::ui::setupApplication(app);
    // A box the test did not expect fails it: a question with no answer
    // scripted, or an answer scripted for a question that never came.
    zendor::ui::MessageScript::setFaultHandler(
        [](const QString& fault) { ADD_FAILURE() << fault.toStdString(); });
    testing::InitGoogleTest(&argc, argv);
    // --zendor-store=server: every database the tests make is on the server.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--zendor-store=server") == 0) {
            qputenv("ZENDOR_TEST_STORE", "server");
        }
    }
    testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftOpen);
    return RUN_ALL_TESTS();
}
