#pragma once

// Connection plumbing shared by the files of data/; not for callers outside
// data/.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "data/DbError.h"

struct sqlite3;

namespace zendor::data {

// One open connection, shared by a Database and its record sets, so that a
// record set of a closed database fails cleanly instead of reaching a gone
// connection.
struct Connection {
    Connection(QString n, QString p);
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close();
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    void requireOpen() const;

    QString name;
    QString path;
    bool open = true;
};

namespace detail {

using Op = Operation;

// Opens PATH (absolute) as a new named QSQLITE connection by URI with MODE
// ("rw" or "ro"; never creating the file), installs the Hungarian collation in
// place of NOCASE, turns foreign keys on, touches the schema and, for "rw",
// refuses a file that opened read-only. Returns the connection's name; on
// failure nothing is left behind and DbError is thrown.
QString openConnection(const QString& path, const QString& mode, int busyTimeoutMs);

// The file path of a connection opened by openConnection.
QString pathOf(const QSqlDatabase& db);

// Closes and removes a connection opened by openConnection.
void closeConnection(const QString& name);

// The SQLite handle under a QSQLITE connection, or nullptr.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Replaces NOCASE on HANDLE by Hungarian alphabetical order, case ignored
// (Collation.cpp). Must run before the connection's first statement.
bool installHungarianCollation(sqlite3* handle);

// The DbError for a failure that the engine reported (Errors.cpp).
DbError toDbError(const QSqlError& error, const QString& path, Op op);

inline DbError misuse(const QString& text) {
    return DbError(errc::kMisuse, text);
}

// Runs one statement on the connection; throws DbError.
void exec(const QSqlDatabase& db, const QString& sql, const QString& path, Op op);

// Inserts one row, VALUES in column order; throws DbError.
void insertRow(const QSqlDatabase& db, const QString& path, const QString& table,
               const QVariantList& values);

// A value as it is bound: a null QVariant is Null, a null QString is "".
QVariant bindable(const QVariant& v);
// Binds PARAMS to the "?" placeholders of Q in order.
void bindAll(QSqlQuery& q, const QVariantList& params);

inline QVariant fromEngine(const QVariant& v) {
    return v.isNull() ? QVariant() : v;
}

// The units of measure a new file receives; E_ID is the position + 1.
const QStringList& unitsOfMeasure();

// SQL identifier quoting: "name", inner quotes doubled.
QString quoted(const QString& identifier);

// The Hungarian definite article for a word: "az" before a vowel, else "a".
QString article(const QString& word);

}  // namespace detail
}  // namespace zendor::data
