#include "forms/Program.h"

#include <QApplication>

#include "forms/ProgramWindows.h"
#include "forms/frmKeret.h"
#include "shell/Main.h"

namespace zendor::forms {

int RunProgram(const app::Settings& settings) {
    ProgramWindows windows;
    windows.keret().onShutdown = [] { shell::Shutdown(); };
    windows.keret().partnersEnabled = settings.partners;
    if (!shell::Main(
            settings, [&windows] { windows.keret().Build(); },
            [&windows] { windows.keret().Show(); })) {
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zendor::forms
