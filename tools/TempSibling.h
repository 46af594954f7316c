#pragma once

#include <QString>

namespace zendor::tools {

// A temporary file beside PATH, for writing a whole file before it takes its
// name: removed unless it got that name, also when the program is stopped by
// SIGINT, SIGTERM or SIGHUP. Its name, ".zendor-db-PID-XXXXXX", tells which
// process made it: a new one first removes those (and their journals) whose
// process is gone, the leftovers of a run that was killed outright.
class TempSibling {
  public:
    explicit TempSibling(const QString& path);  // throws ToolError
    ~TempSibling();
    TempSibling(const TempSibling&) = delete;
    TempSibling& operator=(const TempSibling&) = delete;
    const QString& path() const { return m_path; }
    // Gives the file the name TARGET, never replacing an existing file.
    void moveTo(const QString& target);

  private:
    QString m_path;
    int m_slot = -1;
};

}  // namespace zendor::tools
