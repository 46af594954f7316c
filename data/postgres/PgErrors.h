#pragma once

// The server's failures as DbError: a connection that could not be made,
// SQLSTATE codes mapped to the program's error numbers, and their Hungarian
// descriptions; private to data/.

#include <QByteArray>
#include <QString>

#include "data/DbError.h"

namespace zendor::data::postgres {

// What libpq told of a connection that could not be made.
struct ConnectFailure {
    QString user;
    QString database;
    QString place;      // where it was to go: the hosts (or socket folder) and the port
    QString libpqText;  // libpq's own words, on one line; never with a password
    bool needsPassword = false;
    QString passwordFileProblem;  // why libpq passed over its password file, or empty
    // How the server answered a ping: not asked (Answered) when a password
    // was missing.
    enum class Ping { Answered, NoResponse, Rejected, NoAttempt } ping = Ping::Answered;
    QByteArray refusal;  // the SQLSTATE of the refused login, when the server answered
};

// What is missing when a connection could not be made, in Hungarian.
QString connectFailureText(const ConnectFailure& failure);
// An address libpq cannot read (COMPLAINT: libpq's complaint, in Hungarian).
DbError unreadableAddress(const QString& complaint);
// An address with a password in it.
DbError passwordInAddress();
// A server older than the program needs (VERSION: as it tells it).
DbError serverTooOld(const QString& version);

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
