#pragma once

// The engine layer: a Workspace opens a Database (a file, or one on a
// PostgreSQL server), which opens Recordsets and runs statements. Every
// failure throws DbError.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Workspace.h"

namespace zendor::data {

enum class Access { ReadWrite, ReadOnly };

// True when DATABASE names a PostgreSQL server rather than a file: it is a
// postgresql:// URI, or starts with a keyword and "=" as a libpq connection
// string does ("host=... dbname=...", "service=NAME", a mistyped keyword
// too) and is no existing file. A file to be made whose name starts so is
// written with its folder ("./dbname=x").
bool isServerAddress(const QString& database);

// The refusal of a write over a row that another program changed or
// deleted since it was read (errc::kRowChanged), for a look-up that finds
// the row another program wrote meanwhile.
DbError rowChangedError();

// DATABASE as a message may show it: a file's path as it stands, a server's
// address with any password in it replaced by "***".
QString shownDatabase(const QString& database);

// The server's ADDRESS with ROLE as the role it connects as.
QString addressOfRole(const QString& address, const QString& role);

// An open database: a file, or one on a PostgreSQL server. Opening never
// creates a file.
class Database {
  public:
    // For zendor-db: the database at ADDRESS as it stands, an empty one
    // too, without the program's checks of its tables: the database on the
    // PostgreSQL server when ADDRESS reads as a server's (isServerAddress),
    // else the existing file of that path. ReadOnly changes no byte of a
    // file and runs every transaction on a server read-only. Another
    // program's lock is waited for up to 5 s. Messages name a file SHOWNAS
    // where given (the file a temporary one becomes).
    static std::unique_ptr<Database> open(const QString& address, Access access,
                                          const QString& shownAs = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A record set of SQL (Recordset, RecordsetMode); PARAMS bind to its "?"
    // placeholders in order, as execute's do, and again at every requery.
    std::unique_ptr<Recordset> openRecordset(const QString& sql, const QVariantList& params = {},
                                             RecordsetMode mode = RecordsetMode::ReadRows);
    // A data-changing statement; PARAMS bind to "?" placeholders in order.
    // OP says what it does (a deletion, an insert...) so that a refusal is
    // worded for it; the statement's text is not read for it. Gives the rows
    // it inserted, changed or deleted.
    qint64 execute(const QString& sql, const QVariantList& params = {},
                   Operation op = Operation::Execute);
    // A statement that writes one stored row named by its key (an UPDATE or
    // a DELETE): when it changes no row, because another program deleted
    // the row meanwhile, it is refused (errc::kRowChanged), never reported
    // done.
    void writeRow(const QString& sql, const QVariantList& params, Operation op);
    // writeRow of a row as the window read it: SQL is an UPDATE or a DELETE
    // whose text ends in its WHERE condition, and each column of TABLE in
    // AS_READ must still hold the value given, compared as a record set
    // compares the row it writes (Null to Null, texts byte for byte). When
    // another program changed or deleted the row meanwhile, nothing is
    // written and the write is refused (errc::kRowChanged).
    void writeRowAsRead(const QString& sql, const QVariantList& params, const QString& table,
                        const QList<QPair<QString, QVariant>>& asRead, Operation op);
    // Inside a write transaction (Transaction): holds the row of TABLE whose
    // KEY_COLUMN is KEY against every other program or workstation until the
    // transaction ends, so that a look-up and the write that depends on it
    // are one step for them. On a file the write transaction holds the file
    // already; on a server the row is locked, and a second workstation that
    // locks it waits (within the lock wait). False, nothing held, when there
    // is no such row.
    bool lockRow(const QString& table, const QString& keyColumn, const QVariant& key);
    // lockRow of every row of TABLE whose KEY_COLUMN is one of KEYS (given
    // in ascending order), held in that order, a few hundred keys to a
    // statement. Gives how many rows there were.
    int lockRows(const QString& table, const QString& keyColumn, const QVariantList& keys);
    // For zendor-db's copies of whole tables: while off, a row may refer to a
    // row that is not (yet) there, and the check after the copy names it.
    // On from the opening; changed only outside a transaction.
    void checkReferences(bool on);
    // The rows of a query, each as its values (Null a null QVariant).
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    // The same rows handed to ROW one by one, in order, without holding them
    // all: for reading a table of any size.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const QVariantList&)>& row);

    // --- the catalogue, for the schema's checks ---
    // The columns of TABLE in their stored order; empty when it is missing.
    QStringList columnNames(const QString& table);
    QList<Reference> references(const QString& table);
    QList<FoldedIndex> foldedIndexes();
    // Problems of the stored structure, as lines; empty when it is sound.
    QStringList damage(StructureCheck check);
    QList<BrokenReference> brokenReferences();

    // The whole database, as one snapshot, into the existing empty file
    // PATH (named SHOWNAS in messages).
    void copyTo(const QString& path, const QString& shownAs);

    // True for a database on a PostgreSQL server, for zendor-db's own
    // choices; the layer itself never asks.
    bool isServer() const;
    // How a message names the database: as a sentence's subject ("A fájl",
    // "Az adatbázis") and as the place a thing is in ("a fájlban", "az
    // adatbázisban").
    QString nameAsSubject() const;
    QString nameAsPlace() const;
    // What the connected role may not do that the program needs, as one
    // text; empty on a file and for a role with every right.
    QString rightsProblem();
    // A problem with the Hungarian order of the name columns on the server
    // (the collation missing, not Hungarian, not case-blind, not the
    // columns'); empty on a file, whose order the program installs itself.
    QString orderProblem();
    // For zendor-db on an empty database: refuses (DbError) a server's one
    // that holds any table and a GRANT_ROLE the server does not know; then,
    // inside the caller's transaction, creates the tables (on a server the
    // Hungarian collation too), and gives GRANT_ROLE (when given; a file has
    // no roles) SELECT, INSERT, UPDATE and DELETE on them; no role but the
    // owner may then create tables there, where the connected role may take
    // the right from PUBLIC. Gives what is left for the server's
    // administrator, a line each.
    QStringList createTables(const QString& grantRole);
    // The name columns ("Table.COLUMN") whose index in the store's own
    // Hungarian order (a server's; createTables makes them) a database made
    // before them lacks; none on a file, which keeps no such index.
    QStringList nameIndexesMissing();
    // Creates those indexes, inside the caller's transaction.
    void addNameIndexes();
    // Every row of SOURCE's tables into this database's same, empty tables,
    // a table before those that refer to it; inside both callers'
    // transactions.
    void copyRowsFrom(Database& source);
    // Takes the next key of the Seq counter SEQKEY in one statement: the
    // larger of the counter and its table's largest key, plus one, written
    // and given back. The counter's row stays locked to every other program
    // or workstation until the caller's transaction ends, so two of them
    // never take the same key. 0 when Seq holds no such counter (nothing is
    // written then); refused (DbError) when the counter is Null or would pass
    // the largest 32-bit key.
    qint32 takeNextKey(const QString& seqKey);
    void close();
    bool isOpen() const;
    // True between a BEGIN and its COMMIT or ROLLBACK (Transaction).
    bool inTransaction() const;
    // A note for the user about the last commit, to be shown once it has
    // ended: on a server, that its answer was lost with the connection and
    // the server, asked afterwards, told it was stored. Empty otherwise;
    // cleared by the reading.
    QString takeNotice();
    QString path() const;

  private:
    friend class Workspace;
    friend class Transaction;
    friend class FailAfterNext;
    friend class CutCommit;
    // The ledger's tables are made as the store makes them (LedgerSchema.h).
    friend void createLedgerTables(Database& db, const QString& grantRole, bool seqRows);
    explicit Database(std::shared_ptr<Session> session);
    std::shared_ptr<Session> m_session;
};

}  // namespace zendor::data
