#pragma once

#include <memory>

#include "app/Settings.h"

namespace zendor::data {
class FileCheckAhead;
}

namespace zendor::forms {

// The check of the database file that the settings beside the program (or
// the user's) name, begun at construction in a thread of its own, so that
// it runs beside the toolkit's start: made before the QApplication, which it
// does not need. Nothing is begun for a server, or when the check cannot be
// begun; RunProgram then checks the file itself.
class CheckAhead {
  public:
    CheckAhead();
    ~CheckAhead();  // waits for the check
    CheckAhead(const CheckAhead&) = delete;
    CheckAhead& operator=(const CheckAhead&) = delete;

    data::FileCheckAhead* check() const { return m_check.get(); }

  private:
    std::unique_ptr<data::FileCheckAhead> m_check;
};

// The whole run: start-up, the main window's event loop until it closes,
// and the shutdown. Returns the program's exit code (1 after the error exit).
// AHEAD's verdict stands for the file's check where it checked that file.
int RunProgram(const app::Settings& settings, const CheckAhead* ahead = nullptr);

}  // namespace zendor::forms
