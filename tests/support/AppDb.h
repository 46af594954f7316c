#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "data/Database.h"

namespace zendor::test {

// The program started on the file as main starts it (shell::Main: the screen
// check, the workspace, the database), up to where main shows the main
// window; the destructor shuts it down as the main window's closing does
// (shell::Shutdown). A start-up that ends in the error exit fails the test.
class AppDb {
  public:
    // INIFOLDER, when given, holds the zendor.ini the program starts with
    // (naming PATH), as a program beside it reads it.
    explicit AppDb(const QString& path, const QString& iniFolder = {});
    ~AppDb();
    AppDb(const AppDb&) = delete;
    AppDb& operator=(const AppDb&) = delete;

    data::Database& db();
    // Runs a statement on the program's connection.
    void exec(const QString& sql, const QVariantList& params = {});
    // Reads one value with a separate connection, so tests see what is stored.
    QVariant scalar(const QString& sql) const;
    QString path() const { return m_path; }

  private:
    QString m_path;
};

}  // namespace zendor::test
