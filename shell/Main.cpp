/*
 * Opens the application's workspace and database, hands control to the window callbacks, and takes
 * both down again if anything throws. The shorter Main overloads forward to the longest one, where
 * the whole start runs inside a single try block. The workspace and the database are kept in
 * globals, so they have to be set before showMainWindow runs. On an exception Shutdown releases
 * what was opened, then a box reports the error.
 */
#include "shell/Main.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "shell/Global.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::shell {

namespace {

// Only shows the box; ending the program is left to the caller of Main, which gets false.
void errorExit(int number, const QString& description) {
    ui::msgBox(
        "Hiba az alkalmazás futása során!\r" + QString::number(number) + ":   " + description,
        ui::MsgIcon::Critical, ui::MsgButtons::Ok, QString("Alkalmazás hiba"));
}

// Where a missing database file comes from, and how to make one: an
// installed program finds its file only through a zendor.ini.
QString missingFileAdvice(const app::Settings& settings) {
    // Both texts begin with a carriage return because they are appended to the error's own
    // description.
    if (!settings.iniFile.isEmpty()) {
        return "\rA fájlt ez a beállításfájl nevezi meg: " +
               QDir::toNativeSeparators(settings.iniFile);
    }
    return "\rÚj adatbázisfájl, és a programot rá irányító felhasználói zendor.ini: zendor-db "
           "init FÁJL --config";
}

}  // namespace

bool Main(const app::Settings& settings, const std::function<void()>& showMainWindow) {
    return Main(settings, {}, showMainWindow);
}

bool Main(const app::Settings& settings, const std::function<void()>& buildMainWindow,
          const std::function<void()>& showMainWindow) {
    return Main(settings, buildMainWindow, showMainWindow, nullptr);
}

bool Main(const app::Settings& settings, const std::function<void()>& buildMainWindow,
          const std::function<void()>& showMainWindow, data::FileCheckAhead* ahead) {
    try {
        if (ui::screenWidthPixels() < 1024) {
            ui::msgBox(
                "Figyelem!\rA program ablakmegjelenítései 1024x768 felbontás mellett "
                "optimálisak.",
                ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        }
        AppWorkspace = std::make_unique<data::Workspace>(settings.workspaceName, settings.userName,
                                                         settings.password);
        // The setting is in seconds and the workspace takes milliseconds, so 30 becomes 30000. It
        // is set before openServer is called.
        AppWorkspace->setServerTimeoutMs(settings.serverTimeoutSeconds * 1000);
        // With a server set, the program works on the server alone.
        if (settings.server.isEmpty()) {
            AppDatabase = AppWorkspace->openDatabase(settings.databaseFile, buildMainWindow, ahead);
        } else {
            AppDatabase = AppWorkspace->openServer(settings.server, buildMainWindow);
        }
        NullValue = QVariant();
        showMainWindow();
        return true;
    } catch (const data::DbError& error) {
        // The connections are closed before the box appears, so nothing stays open while the user
        // reads it.
        Shutdown();
        // The advice is given only when the file is really absent. A file that exists but cannot
        // be opened gets the plain description.
        const bool missing = settings.server.isEmpty() && error.number() == data::errc::kCantOpen &&
                             !QFileInfo::exists(settings.databaseFile);
        errorExit(error.number(),
                  error.description() + (missing ? missingFileAdvice(settings) : QString()));
    } catch (const std::exception& error) {
        Shutdown();
        errorExit(data::errc::kGeneric, QString::fromUtf8(error.what()));
    }
    return false;
}

// Each pointer is tested and then reset, so this also works after a start that failed halfway, and
// a second call does nothing.
void Shutdown() {
    if (AppDatabase) {
        AppDatabase->close();
        AppDatabase.reset();
    }
    if (AppWorkspace) {
        AppWorkspace->close();
        AppWorkspace.reset();
    }
}

}  // namespace zendor::shell
