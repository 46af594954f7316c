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
    // Refuses what databasePathProblem names and a damaged file.
    static SqlFile openReadOnly(const QString& path);
    // Opens an existing (possibly empty) file for writing; messages name
    // SHOWNAS where given (the target that a temporary file becomes).
    static SqlFile openReadWrite(const QString& path, const QString& shownAs = {});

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
    SqlFile(sqlite3* db, QString path, QString shown, bool readOnly)
        : m_db(db), m_path(std::move(path)), m_shown(std::move(shown)), m_readOnly(readOnly) {}
    static SqlFile open(const QString& path, bool readOnly, const QString& shownAs);
    sqlite3* m_db;
    QString m_path;
    QString m_shown;
    bool m_readOnly;
};

// Why PATH cannot be opened as a database before SQLite is asked: it does
// not exist, it is a folder, a FIFO or a device (never opened: reading one
// could wait for ever), or an old Jet file (the text names import-mdb).
// Empty when none of these holds.
QString databasePathProblem(const QString& path);

// The text "az" or "a" that goes before a word in Hungarian.
QString articleFor(const QString& word);
QString capitalized(QString text);
// A table, column or index name as an SQL identifier.
QString quotedName(const QString& name);

}  // namespace zendor::tools
