#pragma once

#include <QString>

namespace zendor::app {

// The connection settings; each may be overridden in zendor.ini beside the
// program (section [Connection]: Workspace, User, Password, Database,
// Server). A relative database path is taken from the program's folder.
struct Settings {
    QString workspaceName = "ZENDOR";
    QString userName = "admin";
    QString password;  // empty; the workspace's login, never the server's
    QString databaseFile;
    // A PostgreSQL server to work on instead of the file: a libpq connection
    // string or service=NAME, without a password (libpq finds that in
    // ~/.pgpass, PGPASSFILE, the service file or PGPASSWORD). Empty: the file.
    QString server;

    static Settings load(const QString& programDir);
};

}  // namespace zendor::app
