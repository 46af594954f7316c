#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "app/Settings.h"
#include "forms/Program.h"
#include "ui/Toolkit.h"

namespace {

// With ZENDOR_EXIT_AFTER_FIRST_PAINT set, the process ends right after its
// first window has been painted, printing that window's name (frmKeret for
// the main window), so that start-up can be timed and checked from outside
// (bench/, tests/install/). Without it nothing is installed and
// nothing changes.
class ExitAfterFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            const QByteArray name = watched->objectName().toUtf8();
            QMetaObject::invokeMethod(
                qApp,
                [name] {
                    std::printf("%s\n", name.constData());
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
    // The database file's check runs from here, beside the toolkit's start.
    const zendor::forms::CheckAhead ahead;
    QApplication app(argc, argv);
    app.setApplicationName("ZENDOR");
    ExitAfterFirstPaint exitAfterPaint;
    if (qEnvironmentVariableIsSet("ZENDOR_EXIT_AFTER_FIRST_PAINT")) {
        app.installEventFilter(&exitAfterPaint);
    }
    zendor::ui::setupApplication(app);
    return zendor::forms::RunProgram(
        zendor::app::Settings::load(QCoreApplication::applicationDirPath()), &ahead);
}
