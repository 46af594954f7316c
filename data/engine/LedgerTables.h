#pragma once

// The ledger's tables on a connection, for the paths that make a database
// below the public classes (a new file or server database, a server's copy
// into a file). Private to data/.

#include <QString>

namespace zendor::data::engine {
class Connection;
}

namespace zendor::data::detail {

// createLedgerTables (LedgerSchema.h) on CONNECTION, a file's or (SERVER) a
// server's.
void createLedgerTables(engine::Connection& connection, bool server, const QString& grantRole,
                        bool seqRows);

// bookOpeningBalance (LedgerSchema.h) on CONNECTION.
void bookOpeningBalance(engine::Connection& connection, const QString& recordedBy);

// True when CONNECTION holds every table of the ledger.
bool holdsLedger(engine::Connection& connection);

}  // namespace zendor::data::detail
