#pragma once

// The PostgreSQL server behind the engine seam.

#include <QString>
#include <QStringList>
#include <memory>

#include "data/engine/Engine.h"

namespace zendor::data::postgres {

// How long a statement waits for a server that sends nothing, unless the
// program's settings say otherwise.
inline constexpr int kServerAnswerTimeoutMs = 30000;

// Connects to the server at ADDRESS (a libpq connection string or
// service=NAME, never with a password in it). ReadOnly connections run
// every transaction read-only. A row another workstation holds locked is
// waited for up to LOCK_TIMEOUT_MS; a server that sends nothing for
// ANSWER_TIMEOUT_MS is given up (the statement cancelled, the connection
// dropped, errc::kConnectionLost). Throws DbError with a Hungarian
// description of what is missing (the server, a password, the database, the
// role's login), leaving nothing open.
std::unique_ptr<engine::Connection> openServer(const QString& address, engine::Access access,
                                               int lockTimeoutMs,
                                               int answerTimeoutMs = kServerAnswerTimeoutMs);

// Refuses (DbError) a database that holds any table, view or sequence, and
// a ROLE (when given) that the server does not know; then creates the
// Hungarian collation and the program's tables, and gives ROLE SELECT,
// INSERT, UPDATE and DELETE on them, and takes from PUBLIC the rights to
// create tables in the schema and temporary tables where the connected role
// may. Inside the caller's transaction. Gives what is left for the server's
// administrator to do, a line each.
QStringList createTables(engine::Connection& connection, const QString& role);

// What the connected role may not do that the program needs, as one text;
// empty when it has every right.
QString rightsProblem(engine::Connection& connection);
// A problem with the Hungarian collation of the name columns, or empty.
QString collationProblem(engine::Connection& connection);

}  // namespace zendor::data::postgres
