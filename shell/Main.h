#pragma once

#include <functional>

#include "app/Settings.h"

namespace zendor::data {
class FileCheckAhead;
}

namespace zendor::shell {

// Start-up: the screen check, the workspace, the database, NullValue, then
// showMainWindow. Any failure on the way ends in the error exit: its box is
// shown, nothing is left open, and the result is false (the program ends).
bool Main(const app::Settings& settings, const std::function<void()>& showMainWindow);
// The same, with the main window built by buildMainWindow while the
// database file's pages are checked in another thread; it is shown only once
// the file has passed.
bool Main(const app::Settings& settings, const std::function<void()>& buildMainWindow,
          const std::function<void()>& showMainWindow);
// The same, taking the file's check from AHEAD where it checked the file
// settings name (data::Workspace::openDatabase). AHEAD may be null.
bool Main(const app::Settings& settings, const std::function<void()>& buildMainWindow,
          const std::function<void()>& showMainWindow, data::FileCheckAhead* ahead);

// Closes the database, then the workspace. Always goes ahead.
void Shutdown();

}  // namespace zendor::shell
