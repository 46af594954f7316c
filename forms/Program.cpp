#include "forms/Program.h"

#include <QApplication>

#include "app/Main.h"
#include "forms/Forms.h"
#include "forms/frmKeret.h"

namespace zendor::forms {

int RunProgram(const app::Settings& settings) {
    Forms forms;
    forms.keret().onShutdown = [] { app::Shutdown(); };
    forms.keret().partnersEnabled = settings.partners;
    if (!app::Main(settings, [&forms] { forms.keret().Show(); })) {
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zendor::forms
