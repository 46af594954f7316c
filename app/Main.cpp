/*
 * Opens the workspace and the database, runs the window callbacks and reports a failure in a
 * message box. The short Main forwards to the long one with an empty build callback. Both
 * connections live in globals and stay open after Main returns true, until Shutdown is called; on
 * a caught exception Main calls it itself and returns false.
 */
#include "app/Main.h"

#include <exception>

#include "app/Global.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::app {

namespace {

void errorExit(int number, const QString& description) {
    ui::msgBox(
        "Hiba az alkalmazás futása során!\r" + QString::number(number) + ":   " + description,
        ui::MsgIcon::Critical, ui::MsgButtons::Ok, QString("Alkalmazás hiba"));
}

}  // namespace

bool Main(const Settings& settings, const std::function<void()>& showMainWindow) {
    return Main(settings, {}, showMainWindow);
}

bool Main(const Settings& settings, const std::function<void()>& buildMainWindow,
          const std::function<void()>& showMainWindow) {
    try {
        if (ui::screenWidthPixels() < 1024) {
            ui::msgBox(
                "Figyelem!\rA program ablakmegjelenítései 1024x768 felbontás mellett "
                "optimálisak.",
                ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        }
        AppWorkspace = std::make_unique<data::Workspace>(settings.workspaceName, settings.userName,
                                                         settings.password);
        // With a server set, the program works on the server alone.
        if (settings.server.isEmpty()) {
            AppDatabase = AppWorkspace->openDatabase(settings.databaseFile, buildMainWindow);
        } else {
            AppDatabase = AppWorkspace->openServer(settings.server);
            // The short Main passes an empty callback, and calling an empty std::function throws.
            if (buildMainWindow) {
                buildMainWindow();
            }
        }
        NullValue = QVariant();
        showMainWindow();
        return true;
    } catch (const data::DbError& error) {
        // Closed before the message is shown, so the database is not held open while the box
        // waits.
        Shutdown();
        errorExit(error.number(), error.description());
    } catch (const std::exception& error) {
        Shutdown();
        errorExit(data::errc::kGeneric, QString::fromUtf8(error.what()));
    }
    return false;
}

void Shutdown() {
    // The database goes before the workspace that opened it. The null checks let this run after a
    // start that failed halfway, or twice.
    if (AppDatabase) {
        AppDatabase->close();
        AppDatabase.reset();
    }
    if (AppWorkspace) {
        AppWorkspace->close();
        AppWorkspace.reset();
    }
}

}  // namespace zendor::app
