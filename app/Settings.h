#pragma once

#include <QString>

namespace zendor::app {

// The program's settings, from zendor.ini: the one beside the program, or
// when there is none, the user's (userIniFile()). Without either, every
// setting keeps its default.
//
//     [Connection]            the connection: Workspace, User, Password,
//     Database=ZENDOR.mdb     and the database file, absolute or relative
//                             to the folder of the zendor.ini naming it;
//     Server=service=zendor   or a PostgreSQL server instead of the file
//     ServerTimeout=30        seconds a statement waits for a silent server
//     [Keret]
//     Partnerek=igen          the main window's partner editors enabled
struct Settings {
    QString workspaceName = "ZENDOR";
    QString userName = "admin";
    QString password;  // empty; the workspace's login, never the server's
    QString databaseFile;
    // A PostgreSQL server to work on instead of the file: a libpq connection
    // string or service=NAME, without a password (libpq finds that in
    // ~/.pgpass, PGPASSFILE, the service file or PGPASSWORD). Empty: the file.
    QString server;
    // How long a statement waits for a server that sends nothing before it
    // is given up, in seconds; a value that is not a positive whole number
    // keeps the default.
    int serverTimeoutSeconds = 30;
    bool partners = false;
    QString iniFile;  // the zendor.ini read; empty when none was

    static Settings load(const QString& programDir, const QString& userIni = userIniFile());

    // The user's zendor.ini: $XDG_CONFIG_HOME/zendor/zendor.ini, by default
    // ~/.config/zendor/zendor.ini.
    static QString userIniFile();
};

}  // namespace zendor::app
