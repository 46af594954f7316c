#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "data/DbError.h"

namespace zendor::data {

struct Connection;
class Database;

// A record set: the rows a SELECT statement gives, held in memory in the
// statement's order, with a current row. Every call that fails throws DbError.
//
// Position: -1 is before the first row (BOF), rowCount() is after the last (EOF).
// "select * from TABLE [where ...] [order by ...]" is updatable: edits and new
// rows are written back with parameterised statements, the row identified by
// its column 0. Other statements give read-only sets.
class Recordset {
  public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The number of rows in the set. (Rows are read at open, so the total is
    // known at once; callers that move last and first before reading it get
    // the same number.)
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isUpdatable() const;

    // On an empty set moveFirst and moveLast do nothing and raise nothing.
    void moveFirst();
    void moveLast();
    void moveNext();        // throws at EOF
    void movePrevious();    // throws at BOF
    void move(int offset);  // from the current row; past either end gives EOF/BOF

    int fieldCount() const;
    QString fieldName(int pos) const;
    // Value of the current row (or of the edit buffer while editing); a null
    // QVariant is the database Null.
    QVariant field(int pos) const;
    // Only between edit()/addNew() and update().
    void setField(int pos, const QVariant& value);

    // criteria: "<column> =<integer>" (blanks around "=" allowed). Searches
    // from the first row; on success that row becomes current, otherwise the
    // position is unchanged and noMatch() is true.
    void findFirst(const QString& criteria);
    bool noMatch() const;

    void addNew();
    void edit();
    // Writes the edit buffer: an UPDATE of the fields set since edit(), or an
    // INSERT after addNew(), whose row is appended to the set. The current
    // row stays where it was before addNew(). On failure the buffer is kept.
    void update();
    void cancelUpdate();
    // Deletes the current row from the table and the set; afterwards there is
    // no current row until the next move.
    void deleteCurrent();
    // Runs the statement again; the current row is the first (or BOF/EOF).
    void requery();
    void close();
    bool isOpen() const;

    // Up to n rows from the current one, as [field][row]; the current row
    // moves past the rows read.
    QVector<QVector<QVariant>> getRows(int n);

  private:
    friend class Database;
    Recordset(std::shared_ptr<Connection> connection, QString sql);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// An open database file. Opening never creates a file.
class Database {
  public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_ptr<Recordset> openRecordset(const QString& sql);
    // A data-changing statement; params bind to "?" placeholders in order.
    void execute(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const;
    QString path() const;
    QString connectionName() const;

  private:
    friend class Workspace;
    explicit Database(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> m_connection;
};

// A workspace: the login under which databases are opened. The file format
// has no user accounts, so the only login is the administrator's with an
// empty password; any other is refused.
class Workspace {
  public:
    Workspace(QString name, QString user, QString password);  // throws DbError
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Opens PATH read-write, shared. Fails (DbError) for a missing, locked,
    // read-only, damaged or non-database file, and for a file that lacks the
    // program's tables or holds them with other columns.
    std::unique_ptr<Database> openDatabase(const QString& path);
    void close();
    bool isOpen() const;
    QString name() const;
    QString user() const;

    // How long an open or a statement waits for another program's lock.
    void setBusyTimeoutMs(int ms);
    int busyTimeoutMs() const;

  private:
    QString m_name;
    QString m_user;
    bool m_open = true;
    int m_busyTimeoutMs = 2000;
};

}  // namespace zendor::data
