#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zendor::app {

namespace {

// The Server address of the [Connection] section of FILE, read whole. An
// unquoted ";" starts a comment for QSettings and a comma splits a list,
// while a libpq address may hold both: the line is taken as written, and
// only a quoted value (as the program writes one) is QSettings' to read.
QString serverSetting(const QString& file, const QSettings& ini) {
    QString raw;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        QString section;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            const QString text = line.trimmed();
            if (text.startsWith('[')) {
                section = text.mid(1, text.indexOf(']') - 1).trimmed();
            } else if (section == "Connection" && text.section('=', 0, 0).trimmed() == "Server") {
                raw = text.section('=', 1).trimmed();
            }
        }
    }
    if (!raw.isEmpty() && !raw.startsWith('"')) {
        return raw;
    }
    const QVariant server = ini.value("Connection/Server");
    return (server.typeId() == QMetaType::QStringList ? server.toStringList().join(',')
                                                      : server.toString())
        .trimmed();
}

}  // namespace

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
        ini.endGroup();
        s.server = serverSetting(candidate, ini);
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
