#pragma once

#include <QString>

namespace zendor::app {

// The connection settings; each may be overridden in zendor.ini beside the
// program (section [Connection]: Workspace, User, Password, Database). A
// relative database path is taken from the program's folder.
struct Settings {
    QString workspaceName = "ZENDOR";
    QString userName = "admin";
    QString password;  // empty
    QString databaseFile;

    static Settings load(const QString& programDir);
};

}  // namespace zendor::app
