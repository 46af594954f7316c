#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zendor::app {

Settings Settings::load(const QString& programDir, const QString& userIni) {
    Settings s;
    QString database = "ZENDOR.mdb";
    QDir base(programDir);
    for (const QString& candidate : {QDir(programDir).filePath("zendor.ini"), userIni}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) {
            continue;
        }
        s.iniFile = candidate;
        base = QFileInfo(candidate).absoluteDir();
        QSettings ini(candidate, QSettings::IniFormat);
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
        bool whole = false;
        const int timeout = ini.value("ServerTimeout").toString().trimmed().toInt(&whole);
        if (whole && timeout > 0 && timeout <= 86400) {
            s.serverTimeoutSeconds = timeout;
        }
        ini.endGroup();
        s.partners = ini.value("Keret/Partnerek")
                         .toString()
                         .trimmed()
                         .compare("igen", Qt::CaseInsensitive) == 0;
        break;
    }
    s.databaseFile = QDir::cleanPath(base.absoluteFilePath(database));
    return s;
}

QString Settings::userIniFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + "/zendor/zendor.ini";
}

}  // namespace zendor::app
