#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "data/DbError.h"

namespace zendor::data {

class Database;
class Session;
class FileCheckAhead;

// How long a statement waits for a server that sends nothing, unless the
// program's settings say otherwise.
inline constexpr int kServerAnswerTimeoutMs = 30000;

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
    // read-only, damaged or non-database file (every page's structure is
    // checked), for a file in a folder it may not write to (the journal of a
    // save goes there), for a file that lacks the
    // program's tables or holds them with other columns, and for a file with
    // an index that our NOCASE would read as corrupt (Schema.h).
    std::unique_ptr<Database> openDatabase(const QString& path);
    // The same, with MEANWHILE (the main window's construction) run on this
    // thread while the structure of every page is checked on a connection of
    // its own in another thread. The check's verdict is awaited before this
    // returns, so a damaged file is refused as above, before anything built
    // meanwhile is shown; a failure of MEANWHILE comes after the damage.
    std::unique_ptr<Database> openDatabase(const QString& path,
                                           const std::function<void()>& meanwhile);
    // The same, taking the verdict of AHEAD (a check of PATH begun earlier)
    // in place of a check of its own when AHEAD checked this very PATH to its
    // end; otherwise as above. AHEAD may be null.
    std::unique_ptr<Database> openDatabase(const QString& path,
                                           const std::function<void()>& meanwhile,
                                           FileCheckAhead* ahead);
    // Opens the database on a PostgreSQL server at ADDRESS (a libpq
    // connection string or service=NAME, never with a password in it).
    // Fails (DbError) when the server cannot be reached, asks for a password
    // it is not given, lacks the database or refuses the role; for a
    // database without the program's tables or with other columns, without
    // the Hungarian collation, and for a role without the rights the
    // program needs (SELECT, INSERT, UPDATE, DELETE on every table).
    std::unique_ptr<Database> openServer(const QString& address);
    // The same, with MEANWHILE (the main window's construction) run on this
    // thread while the login and the checks run in another. Their verdict is
    // awaited before this returns, so a refused database is refused as above,
    // before anything built meanwhile is shown; a failure of MEANWHILE comes
    // after the open's own.
    std::unique_ptr<Database> openServer(const QString& address,
                                         const std::function<void()>& meanwhile);
    void close();
    bool isOpen() const;
    QString name() const;
    QString user() const;

    // How long an open or a statement waits for another program's lock; the
    // window repaints meanwhile. Short, so that a user learns of the lock
    // at once and may try again.
    void setBusyTimeoutMs(int ms);
    int busyTimeoutMs() const;
    // How long a statement on a server waits for an answer while the server
    // sends nothing (a stuck server, a dead network); then it is given up
    // and refused as a lost connection, the typing kept. For databases
    // opened from now on.
    void setServerTimeoutMs(int ms);
    int serverTimeoutMs() const;

  private:
    // SESSION's database once it passes the checks of the program's tables
    // and, on a server, of the role's rights and the Hungarian order.
    std::unique_ptr<Database> checked(std::shared_ptr<Session> session);

    QString m_name;
    QString m_user;
    bool m_open = true;
    int m_busyTimeoutMs = 750;
    int m_serverTimeoutMs = kServerAnswerTimeoutMs;
};

// The structure check of the file at PATH, begun at once in a thread of its
// own, so that it runs while the program sets itself up, before any
// workspace exists. Its connection is read-only and waits for no lock: it
// never changes the file (a save another program left unfinished is rolled
// back only by the workspace's own opening), and whatever stops it (no such
// file, a lock, an unfinished save) only leaves the check to openDatabase.
class FileCheckAhead {
  public:
    explicit FileCheckAhead(const QString& path);
    ~FileCheckAhead();  // waits for the check
    FileCheckAhead(const FileCheckAhead&) = delete;
    FileCheckAhead& operator=(const FileCheckAhead&) = delete;

    const QString& path() const { return m_path; }
    // Waits for the check: what it found damaged (empty for a sound file),
    // or nothing when it could not check the file to its end.
    std::optional<QStringList> damage();

  private:
    struct Check;
    QString m_path;
    std::unique_ptr<Check> m_check;
};

}  // namespace zendor::data
