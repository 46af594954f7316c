#pragma once

#include "app/Settings.h"

namespace zendor::forms {

// The whole run: start-up, the main window's event loop until it closes,
// and the shutdown. Returns the program's exit code (1 after the error exit).
int RunProgram(const app::Settings& settings);

}  // namespace zendor::forms
