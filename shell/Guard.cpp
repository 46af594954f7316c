/*
 * Turns a DbError or std::exception thrown by a window's event handler into a message box, so that
 * it does not escape into Qt's event loop. writeShownRow only notes the cause and rethrows,
 * leaving the message to guarded.
 */
#include "shell/Guard.h"

#include <exception>

#include "ui/MessageBox.h"

namespace zendor::shell {

QString errorText(const data::DbError& error) {
    return QString::number(error.number()) + ":   " + error.description();
}

void showError(const data::DbError& error) {
    ui::msgBox(error.number() == data::errc::kRowChanged ? error.description() : errorText(error));
}

void writeShownRow(const std::function<void()>& write, bool& stale) {
    try {
        write();
    } catch (const data::DbError& error) {
        // Assigned on every DbError, so another kind of failure sets it back to false; a
        // successful write leaves it unchanged.
        stale = error.number() == data::errc::kRowChanged;
        throw;
    }
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const data::DbError& error) {
        showError(error);
    } catch (const std::exception& error) {
        ui::msgBox(QString::number(data::errc::kGeneric) + ":   " +
                   QString::fromUtf8(error.what()));
    }
}

}  // namespace zendor::shell
