#include <QApplication>

#include "app/Settings.h"
#include "forms/Program.h"
#include "ui/Toolkit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("ZENDOR");
    zendor::ui::setupApplication(app);
    return zendor::forms::RunProgram(
        zendor::app::Settings::load(QCoreApplication::applicationDirPath()));
}
