#include "forms/Program.h"

#include <QApplication>
#include <QFileInfo>
#include <exception>

#include "data/Workspace.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKeret.h"
#include "shell/Main.h"

namespace zendor::forms {

namespace {

// The program's folder as QCoreApplication::applicationDirPath() gives it,
// without the application, which does not exist yet.
QString programDir() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

}  // namespace

CheckAhead::CheckAhead() {
    const app::Settings settings = app::Settings::load(programDir());
    if (!settings.server.isEmpty()) {
        return;
    }
    try {
        m_check = std::make_unique<data::FileCheckAhead>(settings.databaseFile);
    } catch (const std::exception&) {
        // No thread to be had: the file is checked on opening, as ever.
    }
}

CheckAhead::~CheckAhead() = default;

int RunProgram(const app::Settings& settings, const CheckAhead* ahead) {
    ProgramWindows windows;
    windows.keret().onShutdown = [] { shell::Shutdown(); };
    windows.keret().partnersEnabled = settings.partners;
    windows.keret().receiptsEnabled = settings.receipts;
    // The main window is built while the file's pages are checked, unless
    // its receipts' entries must first ask the open database for the ledger.
    const std::function<void()> build = [&windows] { windows.keret().Build(); };
    if (!shell::Main(
            settings, settings.receipts ? std::function<void()>() : build,
            [&windows] { windows.keret().Show(); }, ahead != nullptr ? ahead->check() : nullptr)) {
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zendor::forms
