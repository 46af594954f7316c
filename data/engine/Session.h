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

struct TableDef;

// One open connection, shared by a Database and its record sets, so that a
// record set of a closed database fails cleanly instead of reaching a gone
// connection.
class Session {
  public:
    // SERVER: PATH is a PostgreSQL server's address.
    Session(std::unique_ptr<engine::Connection> connection, QString path, bool server = false)
        : m_engine(std::move(connection)), m_path(std::move(path)), m_server(server) {}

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

// The largest key TABLE holds, 0 when it is empty, as a subquery.
QString largestKey(const TableDef& table);

// N "?" placeholders, separated by commas.
QString placeholders(qsizetype n);

// Inserts one row into TABLE, VALUES in column order; throws DbError.
void insertRow(engine::Connection& connection, const QString& table, const QVariantList& values);

// Creates the program's tables on the connection FILE to a new, empty file,
// as createTableStatement defines them; inside the caller's transaction.
void createFileTables(engine::Connection& file);

// Every row of the program's tables FROM holds into the same, empty tables
// of TO, table by table in the schema's order (a table before the tables
// that refer to it), each in key order. Inside the callers' transactions.
void copyRows(engine::Connection& from, engine::Connection& to);

// A table or column name as every store resolves it: ASCII letters in
// lower case, every other character as it is ("Késztermék" -> "késztermék",
// "AlapanyagÁrak" -> "alapanyagÁrak"). SQLite matches names ignoring ASCII
// case; PostgreSQL folds an unquoted name to exactly this and keeps the
// tables and columns under it.
QString foldedName(const QString& name);

// SQL identifier quoting of the folded name: "name", inner quotes doubled.
QString quoted(const QString& identifier);

// The units of measure a new file receives; E_ID is the position + 1.
const QStringList& unitsOfMeasure();

// The first problem of the checks a file passes before the program opens it
// (Schema.h), or an empty text.
QString schemaProblem(Database& db);

// Sample data of a small Hungarian bakery and confectioner: raw materials
// (some below their minimum stock), packaging, finished products with price
// tiers and bills of materials, suppliers with prices, customers. Inserted on
// a connection to a new file whose tables, units and own-company row exist;
// the caller sets the Seq counters afterwards. Throws DbError.
void insertDemoData(engine::Connection& connection);

}  // namespace detail
}  // namespace zendor::data
