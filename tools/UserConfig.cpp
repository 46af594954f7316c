/*
 * Writes the settings file that tells the program where its database is. The text is first drafted
 * through QSettings in a temporary folder, then read back as bytes and put in place as a new file;
 * an existing file is refused before any of this starts.
 */
#include "tools/UserConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Settings.h"
#include "data/Database.h"
#include "tools/NewFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

QString userConfigFile() {
    return app::Settings::userIniFile();
}

void refuseExistingUserConfig() {
    const QString file = userConfigFile();
    if (file.isEmpty()) {
        throw ToolError("Nincs felhasználói beállításmappa (sem XDG_CONFIG_HOME, sem HOME).");
    }
    refuseExisting(file);
}

QString writeUserConfig(const QString& database) {
    refuseExistingUserConfig();
    const QString file = userConfigFile();
    // QSettings writes the text, so that the program reads back exactly the
    // path written, whatever characters it holds; the file itself is then
    // created exclusively.
    QTemporaryDir scratch;
    const QString draft = scratch.filePath("zendor.ini");
    {
        QSettings ini(draft, QSettings::IniFormat);
        if (data::isServerAddress(database)) {
            ini.setValue("Connection/Server", database);
        } else {
            // A relative path would depend on the folder the program is started from: "../a.db"
            // given in /srv/db is stored as /srv/a.db.
            ini.setValue("Connection/Database",
                         QDir::cleanPath(QFileInfo(database).absoluteFilePath()));
        }
        // sync writes the draft now, so that status() can tell a failed write; an unusable
        // temporary folder is caught here too.
        ini.sync();
        if (!scratch.isValid() || ini.status() != QSettings::NoError) {
            throw ToolError("A beállításfájl nem készíthető el: " + QDir::toNativeSeparators(file));
        }
    }
    QFile text(draft);
    if (!text.open(QIODevice::ReadOnly)) {
        throw ToolError("A beállításfájl nem készíthető el: " + QDir::toNativeSeparators(file));
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        throw ToolError("A mappa nem hozható létre: " +
                        QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    }
    writeNewFile(file, text.readAll());
    return file;
}

}  // namespace zendor::tools
