/*
 * Shows exceptions thrown by event handlers in a message box so that they don't reach the event
 * loop; standard exceptions other than engine errors get the generic number.
 */
#include "app/Guard.h"

#include <exception>

#include "ui/MessageBox.h"

namespace zendor::app {

QString errorText(const data::DbError& error) {
    return QString::number(error.number()) + ":   " + error.description();
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const data::DbError& error) {
        ui::msgBox(errorText(error));
    } catch (const std::exception& error) {
        ui::msgBox(QString::number(data::errc::kGeneric) + ":   " +
                   QString::fromUtf8(error.what()));
    }
}

}  // namespace zendor::app
