#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace zendor::tools {

using Row = QVariantList;

// A database file opened through the SQLite C API. Every failure throws
// ToolError with a Hungarian description naming the file.
class SqlFile {
  public:
    // Opens an existing file for reading only: nothing in it can change.
    // Refuses a missing file, a file that is not a database (pointing to
    // import-mdb for an old Jet file) and a damaged one.
    static SqlFile openReadOnly(const QString& path);
    // Opens an existing (possibly empty) file for writing.
    static SqlFile openReadWrite(const QString& path);

    SqlFile(SqlFile&& other) noexcept;
    SqlFile& operator=(SqlFile&&) = delete;
    ~SqlFile();

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // The rows of a statement, values as QVariant (Null as a null QVariant);
    // params bind to "?" in order.
    QList<Row> rows(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;

    // Refuses a file in which one of TABLES (from the program's schema) is
    // missing or holds other columns.
    void requireTables(const QStringList& tables) const;
    // The first line of PRAGMA quick_check when the file is damaged, else "".
    QString damage() const;

    // The Hungarian description of an SQLite result code for this file.
    QString describe(int code) const;

  private:
    SqlFile(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}
    static SqlFile open(const QString& path, bool readOnly);
    sqlite3* m_db;
    QString m_path;
};

// The text "az" or "a" that goes before a word in Hungarian.
QString articleFor(const QString& word);

}  // namespace zendor::tools
