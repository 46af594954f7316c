#pragma once

// The server's failures as DbError: SQLSTATE codes mapped to the program's
// error numbers and Hungarian descriptions; private to data/.

#include <QByteArray>
#include <QString>

#include "data/DbError.h"

namespace zendor::data::postgres {

namespace errc {
// The connection to the server was lost (or could not be made again): the
// action did not complete. SQLite's SQLITE_IOERR, the nearest of its codes.
inline constexpr int kConnectionLost = 10;
// A value the column's type cannot hold (SQLITE_MISMATCH).
inline constexpr int kMismatch = 20;
}  // namespace errc

// What the server said about a failed statement.
struct ServerError {
    QByteArray sqlstate;  // five characters; empty when the server said nothing
    QString message;      // the primary message, in the server's language
};

// True for a failure that means the connection is gone: the server shut
// down or ended the session (57P01, 57P02), class 08, or no SQLSTATE at all.
bool meansLostConnection(const QByteArray& sqlstate);

// The DbError for a statement that failed while doing OP, as USER.
DbError statementError(const ServerError& error, Operation op, const QString& user);

// What a lost connection or a server that stopped answering interrupted,
// so that the message says what became of it.
enum class Interrupted {
    Saving,    // a save: the typing stays, the save may be repeated
    Deleting,  // a deletion, which may be repeated
    Reading,   // reading rows: nothing was written
};

// The lost connection; REASON, when given, says why a new one could not be
// made either.
DbError connectionLost(const QString& reason = QString(), Interrupted what = Interrupted::Saving);
// The server gave no answer for SECONDS, so the statement was given up (and
// cancelled) and the connection dropped.
DbError noAnswer(int seconds, Interrupted what);

// What became of a commit whose answer was lost with the connection, as the
// server told after the program connected again.
DbError commitNotStored();
// The server could not tell (REASON, when given: why it could not be asked).
OutcomeUnknown commitOutcomeUnknown(const QString& reason = QString());
// The note for the user when it told that the commit was stored.
QString commitStoredNotice();

}  // namespace zendor::data::postgres
