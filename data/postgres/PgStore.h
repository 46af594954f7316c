#pragma once

// The PostgreSQL server behind the engine seam.

#include <QString>
#include <memory>

#include "data/engine/Engine.h"

namespace zendor::data::postgres {

// Connects to the server at ADDRESS (a libpq connection string or
// service=NAME, never with a password in it). ReadOnly connections run
// every transaction read-only. A row another workstation holds locked is
// waited for up to LOCK_TIMEOUT_MS; a server that sends nothing for
// ANSWER_TIMEOUT_MS is given up (the statement cancelled, the connection
// dropped, errc::kConnectionLost). Throws DbError with a Hungarian
// description of what is missing (the server, a password, the database, the
// role's login), leaving nothing open.
std::unique_ptr<engine::Connection> openServer(const QString& address, engine::Access access,
                                               int lockTimeoutMs, int answerTimeoutMs);

// Loads libpq where it is not yet loaded; a failure is left to openServer().
void preload();

}  // namespace zendor::data::postgres
