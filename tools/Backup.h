#pragma once

#include <QString>

namespace zendor::tools {

// Copies the database SOURCE to the new file DEST through SQLite's online
// backup, from one read transaction: the copy is the state of one moment even
// while another program writes. Refuses (ToolError) when DEST exists, when
// SOURCE is missing, not a ZENDOR database or damaged; DEST appears only
// complete and checked.
void backupDatabase(const QString& source, const QString& dest);

// A temporary file beside PATH, removed unless released; for writing a whole
// file before it takes its name.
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
};

}  // namespace zendor::tools
