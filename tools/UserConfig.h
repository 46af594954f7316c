#pragma once

#include <QString>

namespace zendor::tools {

// The user's zendor.ini (see app::Settings), where an installed program
// finds its database.
QString userConfigFile();

// Refuses (ToolError) when the user's zendor.ini exists already, or when
// there is no configuration folder to put one in.
void refuseExistingUserConfig();

// Writes a new user's zendor.ini naming DATABASE by its absolute path (a
// server's address as Server=), the folders above it made when missing; refuses an existing one,
// leaving it untouched. Returns the file written.
QString writeUserConfig(const QString& database);

}  // namespace zendor::tools
