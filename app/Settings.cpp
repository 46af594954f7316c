#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zendor::app {

Settings Settings::load(const QString& programDir) {
    Settings s;
    const QDir dir(programDir);
    QString database = "ZENDOR.mdb";
    const QString iniPath = dir.filePath("zendor.ini");
    if (QFileInfo::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.beginGroup("Connection");
        s.workspaceName = ini.value("Workspace", s.workspaceName).toString();
        s.userName = ini.value("User", s.userName).toString();
        s.password = ini.value("Password", s.password).toString();
        database = ini.value("Database", database).toString();
        // QSettings reads an unquoted comma as a list separator; libpq's
        // lists of hosts and ports are comma-separated.
        const QVariant server = ini.value("Server");
        s.server = (server.typeId() == QMetaType::QStringList ? server.toStringList().join(',')
                                                              : server.toString())
                       .trimmed();
        ini.endGroup();
    }
    s.databaseFile = QDir::cleanPath(dir.absoluteFilePath(database));
    return s;
}

}  // namespace zendor::app
