#pragma once

// What the public classes of data/ share behind their headers: the open
// connection of a Database and its record sets, and the helpers of their
// statements. Engine-neutral.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "data/DbError.h"
#include "data/engine/Engine.h"

namespace zendor::data {

// One open connection, shared by a Database and its record sets, so that a
// record set of a closed database fails cleanly instead of reaching a gone
// connection.
class Session {
  public:
    // LOCATION: where the connection is open; its address is path().
    Session(std::unique_ptr<engine::Connection> connection, const engine::Location& location)
        : m_engine(std::move(connection)), m_path(location.address), m_server(location.server) {}

    bool isOpen() const { return m_engine != nullptr; }
    void close() { m_engine.reset(); }
    // The connection; throws DbError when the database is closed.
    engine::Connection& engine() const;
    const QString& path() const { return m_path; }
    bool onServer() const { return m_server; }

  private:
    std::unique_ptr<engine::Connection> m_engine;
    QString m_path;
    bool m_server;
};

namespace detail {

inline DbError misuse(const QString& text) {
    return DbError(errc::kMisuse, text);
}

// The refusal of a write over a row that another program changed or
// deleted since it was read (errc::kRowChanged).
DbError rowChanged();

// Runs one statement with PARAMS bound; gives the rows it changed.
qint64 execute(engine::Connection& connection, const QString& sql, const QVariantList& params,
               Operation op);

// N "?" placeholders, separated by commas.
QString placeholders(qsizetype n);

// A table or column name as every store resolves it: ASCII letters in
// lower case, every other character as it is ("Késztermék" -> "késztermék",
// "AlapanyagÁrak" -> "alapanyagÁrak"). SQLite matches names ignoring ASCII
// case; PostgreSQL folds an unquoted name to exactly this and keeps the
// tables and columns under it.
QString foldedName(const QString& name);

// SQL identifier quoting of the folded name: "name", inner quotes doubled.
QString quoted(const QString& identifier);

}  // namespace detail
}  // namespace zendor::data
