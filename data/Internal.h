#pragma once

// Connection plumbing shared by Database.cpp and Schema.cpp; not for callers
// outside data/.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "data/DbError.h"

namespace zendor::data::detail {

// What a failing statement was doing, so that a refusal is worded for it.
enum class Op { Open, Read, Insert, Update, Delete, Execute };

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

// The DbError for a failure that the engine reported.
DbError toDbError(const QSqlError& error, const QString& path, Op op);

// Runs one statement on the connection; throws DbError.
void exec(const QSqlDatabase& db, const QString& sql, const QString& path, Op op);

// Inserts one row, VALUES in column order; throws DbError.
void insertRow(const QSqlDatabase& db, const QString& path, const QString& table,
               const QVariantList& values);

// The units of measure a new file receives; E_ID is the position + 1.
const QStringList& unitsOfMeasure();

// SQL identifier quoting: "name", inner quotes doubled.
QString quoted(const QString& identifier);

// The Hungarian definite article for a word: "az" before a vowel, else "a".
QString article(const QString& word);

}  // namespace zendor::data::detail
