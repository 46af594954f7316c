#include "forms/Program.h"

#include <QApplication>

#include "app/Main.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKeret.h"

namespace zendor::forms {

int RunProgram(const app::Settings& settings) {
    ProgramWindows windows;
    windows.keret().onShutdown = [] { app::Shutdown(); };
    windows.keret().partnersEnabled = settings.partners;
    if (!app::Main(
            settings, [&windows] { windows.keret().Build(); },
            [&windows] { windows.keret().Show(); })) {
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zendor::forms
