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
    windows.keret().receiptsEnabled = settings.receipts;
    // The main window is built while the file's pages are checked, unless
    // its receipts' entries must first ask the open database for the ledger.
    const std::function<void()> build = [&windows] { windows.keret().Build(); };
    if (!shell::Main(settings, settings.receipts ? std::function<void()>() : build,
                     [&windows] { windows.keret().Show(); })) {
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zendor::forms
