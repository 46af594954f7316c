/*
 * Starts the program: the shutdown hook is set before Main runs, and the event loop is entered
 * only if Main succeeds; otherwise the process exits with 1.
 */
#include <QApplication>

#include "app/Main.h"
#include "forms/Forms.h"
#include "forms/frmKeret.h"
#include "ui/Toolkit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("ZENDOR");
    zendor::ui::setupApplication(app);

    zendor::forms::Forms forms;
    forms.keret().onShutdown = [] { zendor::app::Shutdown(); };
    const auto settings = zendor::app::Settings::load(QCoreApplication::applicationDirPath());
    if (!zendor::app::Main(settings, [&forms] { forms.keret().Show(); })) {
        return 1;
    }
    return app.exec();
}
