#pragma once

#include <QString>
#include <stdexcept>

namespace zendor::data {

// An engine failure: a number and a description a user can read.
// Numbers are SQLite's primary result codes, except the referential refusal,
// which keeps the number the deletion paths of the editors recognise; every
// store maps its engine's failures to them.
class DbError : public std::runtime_error {
  public:
    DbError(int number, QString description)
        : std::runtime_error(description.toStdString()),
          m_number(number),
          m_description(std::move(description)) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

  private:
    int m_number;
    QString m_description;
};

// A save whose commit lost its answer with the connection to a server, and
// whose outcome the server could not tell afterwards: what it wrote may or
// may not be stored, so a window reads its rows again before anything more
// is typed, and the save is never simply repeated.
class OutcomeUnknown : public DbError {
  public:
    using DbError::DbError;
};

// What a failing statement was doing, so that a refusal is worded for it. The
// caller names it; a statement's text is never parsed for it.
enum class Operation { Open, Read, Insert, Update, Delete, Execute };

namespace errc {
// A row of another table still refers to the row being deleted.
inline constexpr int kReferenced = -2147467259;
inline constexpr int kGeneric = 1;      // SQLITE_ERROR
inline constexpr int kPermission = 3;   // SQLITE_PERM
inline constexpr int kBusy = 5;         // SQLITE_BUSY
inline constexpr int kLocked = 6;       // SQLITE_LOCKED
inline constexpr int kReadOnly = 8;     // SQLITE_READONLY
inline constexpr int kInterrupted = 9;  // SQLITE_INTERRUPT
inline constexpr int kIo = 10;          // SQLITE_IOERR
// The connection to a server was lost (or could not be made again): the
// action did not complete. SQLITE_IOERR, the nearest of SQLite's codes.
inline constexpr int kConnectionLost = kIo;
inline constexpr int kCorrupt = 11;  // SQLITE_CORRUPT
// SQLITE_NOTFOUND: another program changed or deleted the row since it was
// read, or the row a single-row write names is gone; nothing was written.
inline constexpr int kRowChanged = 12;
inline constexpr int kFull = 13;        // SQLITE_FULL
inline constexpr int kCantOpen = 14;    // SQLITE_CANTOPEN
inline constexpr int kConstraint = 19;  // SQLITE_CONSTRAINT
inline constexpr int kMismatch = 20;    // SQLITE_MISMATCH: a value its column's type cannot hold
inline constexpr int kMisuse = 21;      // SQLITE_MISUSE: no current row, not updatable...
inline constexpr int kAuth = 23;        // SQLITE_AUTH: workspace login refused
inline constexpr int kNotADb = 26;      // SQLITE_NOTADB
}  // namespace errc

// The Hungarian description of a failure of the file itself (locked, read
// only, damaged, missing, full disk...) for its error number, naming the
// file; empty for a number that is not about the file.
QString fileErrorDescription(int code, const QString& path);

}  // namespace zendor::data
