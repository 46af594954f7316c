#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "app/Settings.h"
#include "forms/Program.h"
#include "ui/Toolkit.h"

namespace {

// With ZENDOR_EXIT_AFTER_FIRST_PAINT set, the process ends right after its
// first window has been painted, so that start-up can be timed from outside
// (bench/). Without it nothing is installed and nothing changes.
class ExitAfterFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("ZENDOR");
    ExitAfterFirstPaint exitAfterPaint;
    if (qEnvironmentVariableIsSet("ZENDOR_EXIT_AFTER_FIRST_PAINT")) {
        app.installEventFilter(&exitAfterPaint);
    }
    zendor::ui::setupApplication(app);
    return zendor::forms::RunProgram(
        zendor::app::Settings::load(QCoreApplication::applicationDirPath()));
}
