#pragma once

#include <QString>
#include <optional>

namespace zendor::app {

// The value of KEY in [GROUP] of the ini file FILE, read whole, as a
// zendor.ini written by hand means it: a comma or a semicolon is part of the
// value (QSettings would read a list, or cut a comment off). Double quotes
// around the value, or a part of it, are taken away, and QSettings' escapes
// (\\, \", \t, \xHHHH...) read, so that a value QSettings wrote reads back as
// written. The last of repeated keys counts; nullopt when there is none.
std::optional<QString> wholeIniValue(const QString& file, const QString& group, const QString& key);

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
//     Bevetelezesek=igen      the main window's goods receipts and their
//                             statements enabled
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
    bool receipts = false;
    QString iniFile;  // the zendor.ini read; empty when none was

    static Settings load(const QString& programDir, const QString& userIni = userIniFile());

    // The user's zendor.ini: $XDG_CONFIG_HOME/zendor/zendor.ini, by default
    // ~/.config/zendor/zendor.ini.
    static QString userIniFile();
};

}  // namespace zendor::app
