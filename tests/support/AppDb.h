#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "data/Database.h"

namespace zendor::test {

// Opens the file as the program does and makes it the program's database
// (AppWorkspace, AppDatabase); released again by the destructor.
class AppDb {
  public:
    explicit AppDb(const QString& path);
    ~AppDb();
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
