#pragma once

// A server's address as text: the parts a message may show, another role
// put in it, and libpq's complaint about one it cannot read, in Hungarian.
// Private to data/.

#include <QString>

namespace zendor::data::postgres {

// ADDRESS (a libpq connection string or a postgresql:// URI) with the value
// of every keyword that names a password (password, or a mistyped passwd,
// pwd...) and a URI's password replaced by "***"; the rest as it stands.
QString addressWithoutPassword(const QString& address);

// ADDRESS with ROLE as its user: the last user= value replaced, or one
// added (a URI gets a user parameter, which libpq takes over its user
// part).
QString addressOfRole(const QString& address, const QString& role);

// libpq's complaint (ERROR, as PQconninfoParse gives it) about ADDRESS, in
// Hungarian; never a value of the address, only a keyword.
QString addressComplaint(const QString& error, const QString& address);

// Why libpq passes over the password file PATH (its passfile: PGPASSFILE or
// ~/.pgpass), as a sentence: open to others, or not a plain file; empty
// when it reads it or there is none. libpq says so only on standard error.
QString passwordFileProblem(const QString& path);

}  // namespace zendor::data::postgres
