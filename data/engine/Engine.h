#pragma once

// The engine seam: all that the record sets, statements, transactions and
// checks of data/ ask of a store. A store (the SQLite file in data/sqlite/,
// a database server beside it) implements these classes; everything above
// them (the cursor, the edit buffer, the packed rows, the schema's checks,
// the statements a record set writes) is the same on every store.
//
// Each store reaches its engine through the engine's own C library and
// nothing else. Qt SQL would hide what the record sets stand on: the table
// and column each field comes from (SQLite's column metadata, a server's
// table and column numbers of a result), the rows a write changed, the
// engine's own error codes, a collation installed before the first statement
// and the consistent copy; and it reads each value through a QVariant, at
// about twice the cost of stepping the rows straight into the packed store.
//
// A store is reached through open() alone, which picks it by the address;
// what differs between the stores beyond their statements (the rights of a
// login, a collation the store does not install itself, creating the tables,
// a copy by the engine's own means) are members of Connection, empty where a
// store has nothing to do, so that nothing above the seam asks which store
// it is on.
//
// A statement lives for one action at most: nothing above keeps one, so a
// store that has to connect again prepares again. Every failure is thrown as
// DbError with the program's error numbers (DbError.h), mapped by the store.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/DbError.h"

namespace zendor::data::engine {

class Connection;
class RowStore;

using data::Access;

// What a prepared statement's rows are made of.
struct Description {
    QStringList names;  // each field's name, without quotes or qualifier
    // When every field comes straight from one table, no two from the same
    // column, field 0 is that table's key and the statement reads no other
    // table and holds no other select (no join, subquery, view or compound):
    // the table, and each field's column in it. Otherwise empty: the rows
    // are read-only.
    QString table;
    QStringList columns;
};

class Statement {
  public:
    virtual ~Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Filled when the statement was prepared with describe.
    const Description& description() const { return m_description; }
    virtual int fieldCount() const = 0;
    // Binds PARAMS to the "?" placeholders in order: a null QVariant is Null,
    // a null QString an empty text. Another number of values is refused.
    virtual void bind(const QVariantList& params) = 0;
    // Runs the statement to its end, each row it gives appended to ROWS
    // (dropped when ROWS is null); gives the rows it inserted, changed or
    // deleted (0 for a query).
    qint64 run(RowStore* rows = nullptr);

  protected:
    Statement(Connection& connection, QString sql) : m_connection(connection), m_sql(sql) {}
    virtual qint64 execute(RowStore* rows) = 0;
    Description m_description;

  private:
    Connection& m_connection;
    QString m_sql;
};

using data::BrokenReference;
using data::FoldedIndex;
using data::Reference;
using data::StructureCheck;

// How long a connection waits. The defaults are zendor-db's, which may wait
// for another program as long as a user at a terminal would; the program's
// windows wait shorter (Workspace).
struct Timeouts {
    // For another program's lock: on the file, or on a row of the server.
    int lockMs = 5000;
    // For a server that sends nothing (a stuck server, a dead network); then
    // the statement is given up and refused as a lost connection.
    int answerMs = kServerAnswerTimeoutMs;
};

// Where a database is: a file, or a database on a PostgreSQL server.
struct Location {
    bool server = false;
    QString address;  // the server's address, or the file's absolute path
    QString shownAs;  // what messages call the file: its absolute path unless given
    // TEXT as a server's address when it reads as one (isServerAddress),
    // else as a file's path; SHOWNAS names a file in messages.
    static Location of(const QString& text, const QString& shownAs = {});
    static Location file(const QString& path, const QString& shownAs = {});
    static Location onServer(const QString& address);
};

// True when TEXT reads as a server's address (data::isServerAddress).
bool isServerAddress(const QString& text);
// TEXT as a message may show it: a server's address with any password in it
// replaced by "***", a file's path as it stands.
QString shownAddress(const QString& text);
// The server's ADDRESS with ROLE as the role it connects as.
QString addressOfRole(const QString& address, const QString& role);

// One open connection to a store, never to be shared between threads.
class Connection {
  public:
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Prepares SQL ("?" placeholders); OP words a refusal. DESCRIBE: the
    // statement is a record set's, and its Description is worked out.
    virtual std::unique_ptr<Statement> prepare(const QString& sql, Operation op,
                                               bool describe = false) = 0;

    // An immediate write transaction: a second program that wants to write
    // waits at its own begin, so nothing read inside it can be overtaken.
    void begin();
    // A read transaction over one snapshot: what is read inside it is what
    // the database held at its first read.
    void beginRead();
    void commit();
    void rollback();
    virtual bool inTransaction() const = 0;
    // Whether a write that leaves a reference to no row is refused (it is
    // from the opening on). Changed only outside a transaction.
    virtual void checkReferences(bool on) = 0;

    // A condition with one "?": COLUMN of TABLE holds exactly the bound
    // value. Null matches Null, and texts compare byte for byte whatever
    // the column's collation (a name changed only in case has changed).
    virtual QString sameValue(const QString& table, const QString& column) = 0;

    // --- the catalogue, for the schema's checks ---
    // The columns of TABLE in their stored order; empty when it is missing.
    virtual QStringList columnNames(const QString& table) = 0;
    virtual QList<Reference> references(const QString& table) = 0;
    virtual QList<FoldedIndex> foldedIndexes() = 0;
    // While HOLD, these questions (and rightsProblem(), collationProblem())
    // may be answered from one reading of the catalogue, taken at the first:
    // for the checks at an open, which change nothing meanwhile.
    virtual void holdCatalogue(bool hold) { (void)hold; }
    // Problems of the stored structure, as lines; empty when it is sound.
    virtual QStringList damage(StructureCheck check) = 0;
    virtual QList<BrokenReference> brokenReferences() = 0;

    // --- what differs per store ---
    // How a message names the database: as a sentence's subject ("A fájl",
    // "Az adatbázis") and as the place a thing is in ("a fájlban").
    virtual QString nameAsSubject() const = 0;
    virtual QString nameAsPlace() const = 0;
    // What a look-up of one row appends to hold the row against every other
    // writer until the transaction ends; empty where the write transaction
    // holds the whole database already.
    virtual QString rowLockClause() const { return {}; }
    // What the connected login may not do that the program needs, as one
    // text; empty when it may do everything, and where there is no login.
    virtual QString rightsProblem() { return {}; }
    // A problem with the Hungarian order of the name columns where the store
    // keeps that order itself; empty where the program installs it.
    virtual QString collationProblem() { return {}; }
    // Creates the program's tables, inside the caller's transaction, in the
    // new database this connection is open on, refusing (DbError) one that
    // is not empty where that can be; GRANT_ROLE, where the store has roles,
    // gets SELECT, INSERT, UPDATE and DELETE on them. Gives what is left for
    // an administrator to do, a line each.
    virtual QStringList createTables(const QString& grantRole) = 0;
    // The name columns ("Table.COLUMN") lacking the index createTables gives
    // them where the store orders such an index itself, and their creation
    // inside the caller's transaction; nothing where it keeps none.
    virtual QStringList nameIndexesMissing() { return {}; }
    virtual void addNameIndexes() {}
    // Creates the stock ledger's tables (LedgerSchema.h) and their indexes,
    // inside the caller's transaction, in a database that holds the ten and
    // lacks them. The posted documents, their lines and the moves are only
    // ever inserted: the store refuses their UPDATE and DELETE to every
    // program where it can (a file's triggers), and where it has roles
    // GRANT_ROLE gets only the rights ledgerRights names.
    virtual void createLedgerTables(const QString& grantRole) = 0;
    // Copies the whole database, as one snapshot, into the existing empty
    // file PATH (SHOWNAS names it in messages) by the engine's own means;
    // throws DbError, naming the copy for a failure to write it. False,
    // nothing done, where the engine has none: the caller copies the rows.
    virtual bool copyTo(const QString& path, const QString& shownAs) = 0;

    // --- tests: a failing engine ---
    // While set, FAIL sees each statement's text as it is about to run
    // ("BEGIN", "COMMIT" and "ROLLBACK" for the transaction's steps); when
    // it answers true the statement fails as an interrupted one does.
    void setFault(std::function<bool(const QString&)> fail) { m_fault = std::move(fail); }
    // On a server: WATCH is called at each COMMIT just before it is sent
    // (SENT false) and just after (SENT true), with the server process of the
    // connection and the transaction's id; true after the sending loses the
    // answer, as a network cut at that moment does. A file has no such step.
    using CommitWatch = std::function<bool(bool sent, qint64 pid, const QString& xid)>;
    virtual void setCommitWatch(CommitWatch) {}

    // A note for the user about the last commit (on a server: its answer was
    // lost with the connection, and the server told it was stored); empty
    // otherwise. Cleared by the reading.
    virtual QString takeNotice() { return {}; }
    // The connections open in this process.
    static int openCount();

  protected:
    Connection();
    virtual void beginTransaction() = 0;
    virtual void beginReadTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

  private:
    friend class Statement;
    void beforeRun(const QString& sql) const;
    std::function<bool(const QString&)> m_fault;
};

// Opens the database at LOCATION, never creating a file; ReadOnly changes
// nothing in it. Throws DbError, with a Hungarian description of what is
// missing (the file, the server, a password, the database, the role's
// login), and leaves nothing open then.
std::unique_ptr<Connection> open(const Location& location, Access access,
                                 const Timeouts& timeouts = {});

// Loads what a connection to LOCATION needs beforehand (a server's client
// library), so that a connection made next in another thread does not load
// it there while this one loads others. Never throws: open() says what is
// missing.
void preload(const Location& location);

// The description of a statement that an interrupted engine failed
// (errc::kInterrupted).
QString interruptedDescription();
// The description of the referential refusal (errc::kReferenced) of a
// statement doing OP: a deletion of a row others refer to, an insert or a
// change that would refer to no row.
QString referenceDescription(Operation op);
// The descriptions of a write that the table's constraints refuse
// (errc::kConstraint): a key already taken, a required field left empty,
// any other rule, in the engine's words (ENGINETEXT).
QString duplicateKeyDescription();
QString missingValueDescription();
QString ruleDescription(const QString& engineText);
// The description of a failure that has none of its own, in the engine's
// words (ENGINETEXT, which may be empty).
QString engineDescription(const QString& engineText);
// The refusal of a statement given GIVEN values for EXPECTED placeholders.
DbError parameterCountError(int expected, qsizetype given);

// The rows a statement gives, each as its values (Null a null QVariant).
QList<QVariantList> rowsOf(Connection& connection, const QString& sql,
                           const QVariantList& params = {}, Operation op = Operation::Read);
// Calls ROW for each row a query gives, in its order, holding a few thousand
// of them at a time whatever their number.
void forEachRowOf(Connection& connection, const QString& sql, const QVariantList& params,
                  const std::function<void(const QVariantList&)>& row);

}  // namespace zendor::data::engine
