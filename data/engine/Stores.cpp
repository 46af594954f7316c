// The one place that knows every store: which one an address names, and
// opening it.

#include <QFileInfo>

#include "data/engine/Engine.h"
#include "data/postgres/PgAddress.h"
#include "data/postgres/PgConnection.h"
#include "data/postgres/PgStore.h"
#include "data/sqlite/SqliteStore.h"

namespace zendor::data::engine {

bool isServerAddress(const QString& text) {
    return postgres::readsAsAddress(text);
}

QString shownAddress(const QString& text) {
    return isServerAddress(text) ? postgres::addressWithoutPassword(text) : text;
}

QString addressOfRole(const QString& address, const QString& role) {
    return postgres::addressOfRole(address, role);
}

Location Location::of(const QString& text, const QString& shownAs) {
    return isServerAddress(text) ? onServer(text) : file(text, shownAs);
}

Location Location::file(const QString& path, const QString& shownAs) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return {false, absolute, shownAs.isEmpty() ? absolute : QFileInfo(shownAs).absoluteFilePath()};
}

Location Location::onServer(const QString& address) {
    return {true, address, {}};
}

std::unique_ptr<Connection> open(const Location& location, Access access,
                                 const Timeouts& timeouts) {
    if (location.server) {
        return postgres::openServer(location.address, access, timeouts.lockMs, timeouts.answerMs);
    }
    return sqlite::openFile(location.address, access, timeouts.lockMs, location.shownAs);
}

void preload(const Location& location) {
    if (location.server) {
        postgres::preload();
    }
}

}  // namespace zendor::data::engine
