#pragma once

// One connection to a PostgreSQL server through libpq: connecting (with a
// Hungarian description of what is missing when it fails), statements with
// bound parameters, transactions, and a new connection at the next action
// after the server was lost. Private to data/.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/DbError.h"

struct pg_conn;
struct pg_result;

namespace zendor::data::postgres {

enum class Interrupted;  // PgErrors.h

// True when TEXT is a postgresql:// URI, or starts with a keyword and "="
// as a libpq connection string does (perhaps mistyped) and is no existing
// file.
bool readsAsAddress(const QString& text);

// What a result's cell holds, as the record set's rows keep it.
enum class Cell { Null, Integer, Real, Text, Blob };

// A statement's result as libpq holds it, every value in the server's text
// form (exact for doubles: the session asks for the shortest exact digits),
// or, for a result asked for in binary, numbers in network byte order and
// texts and bytes as they are.
class PgResult {
  public:
    explicit PgResult(pg_result* result = nullptr);
    PgResult(PgResult&&) noexcept = default;
    PgResult& operator=(PgResult&&) noexcept = default;

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    // The table a column comes straight from (its OID, 0 for an expression)
    // and its position there (1-based; 0 for an expression).
    unsigned columnTable(int column) const;
    int columnTablePosition(int column) const;
    // The OID of the column's type.
    unsigned columnType(int column) const;
    // True when a column of the type TYPE can travel in binary and be read
    // here: the integers, the doubles, the texts and bytea (no numeric).
    static bool readsAsBytes(unsigned type);
    // A binary field of such a TYPE at BYTES: what it holds, and the number
    // (texts and bytes are their bytes as they stand).
    struct BinaryCell {
        Cell cell;
        qint64 integer = 0;
        double real = 0;
    };
    static BinaryCell binaryCell(unsigned type, const char* bytes);

    Cell cell(int row, int column) const;
    bool isNull(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    QByteArrayView text(int row, int column) const;  // UTF-8
    QByteArray blob(int row, int column) const;
    // As the file's record sets give a value: a null QVariant for Null,
    // qlonglong, double, QString or QByteArray.
    QVariant value(int row, int column) const;

    // The rows an INSERT, UPDATE or DELETE changed.
    qint64 changedRows() const;
    // The server's tag for the command it ran ("COMMIT", "ROLLBACK", ...).
    QByteArray commandTag() const;

  private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> m_result;
};

class PgConnection {
  public:
    // Connects to ADDRESS, a libpq connection string ("host=... dbname=...",
    // a postgresql:// URI) or service=NAME. The password is never part of
    // it: libpq finds it in ~/.pgpass, PGPASSFILE, the service file or
    // PGPASSWORD, and an address that holds one is refused. Throws DbError
    // whose description names what is missing (the server, a password, the
    // database, the role's login) and never a password.
    // A statement whose server sends nothing for ANSWERTIMEOUTMS is given up:
    // cancelled on the server, the connection dropped, and refused as a lost
    // connection (errc::kConnectionLost); the same time bounds TCP's wait for
    // an acknowledgement (tcp_user_timeout). The connecting itself is
    // bounded by connect_timeout.
    // LOCKTIMEOUTMS and READONLY are set as setLockTimeoutMs() and
    // setReadOnly() set them, in the session's one first statement.
    explicit PgConnection(const QString& address, int answerTimeoutMs = kAnswerTimeoutMs,
                          int lockTimeoutMs = 750, bool readOnly = false);
    static constexpr int kAnswerTimeoutMs = 30000;
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs SQL with PARAMS bound to its "?" placeholders, in order; each
    // text is prepared once on the server and reused while the connection
    // lasts. OP says what the statement does, so that a refusal is worded
    // for it. Throws DbError.
    PgResult execute(const QString& sql, const QVariantList& params = {},
                     Operation op = Operation::Execute);
    // The same, without keeping the statement prepared (schema statements,
    // one-off catalogue queries).
    PgResult executeOnce(const QString& sql, const QVariantList& params = {},
                         Operation op = Operation::Execute);

    // Statements sent together, in one round trip where libpq can (its
    // pipeline mode), none kept prepared, outside a transaction. A statement
    // MAYFAIL may be refused by the server (a name it does not know): it
    // gives no result then, nor does any sent after it (all MAYFAIL too).
    struct Together {
        QString sql;
        QVariantList params;
        bool mayFail = false;
    };
    // Each statement's result in order; any other failure throws DbError as
    // execute() does, once every answer has come.
    std::vector<std::optional<PgResult>> executeTogether(const QVector<Together>& statements,
                                                         Operation op = Operation::Read);

    // The parameters and fields of SQL as the server prepared it: each
    // field's name, and the table (OID, 0 for none) and the position there
    // of a field that comes straight from a table's column.
    struct Shape {
        int parameters = 0;
        QStringList names;
        QVector<unsigned> types;  // each field's type OID
        QVector<unsigned> tables;
        QVector<int> positions;
    };
    const Shape& shape(const QString& sql, Operation op = Operation::Read);
    // Runs SQL as execute() does and hands each row to ROW as it arrives, a
    // result of one row, so that a long result is never held whole; BINARY
    // asks for the values in binary (every field's type must read so, see
    // PgResult::readsAsBytes). A failure after some rows came throws as
    // execute() does. Gives the rows the command changed.
    using RowSink = std::function<void(const PgResult&)>;
    qint64 stream(const QString& sql, const QVariantList& params, Operation op, bool binary,
                  const RowSink& row);
    // The same in binary for a statement whose every field reads so
    // (PgResult::readsAsBytes), each row handed on as its fields' bytes and
    // their lengths (-1: Null), with no conversion. A SELECT read without
    // parameters, without a row lock and without an ORDER BY of its own
    // travels as COPY ... TO STDOUT (FORMAT binary): the same rows in the
    // same order, without a result made for each row.
    using BinaryRowSink = std::function<void(const char* const* values, const int* lengths)>;
    qint64 streamBinary(const QString& sql, const QVariantList& params, Operation op,
                        const BinaryRowSink& row);
    // The server's generic plan of SQL (EXPLAIN ... FORMAT JSON, VERBOSE):
    // every table it reads and every subquery, whatever the parameters.
    // Asked for once while the statement stays prepared, as its shape is.
    QJsonDocument genericPlan(const QString& sql, Operation op = Operation::Read);

    // A transaction: after a lost connection inside one, every statement is
    // refused until it is rolled back, so nothing runs on a new connection
    // as if it were still part of the lost transaction.
    // SNAPSHOT: a read-only transaction that sees the database as it was at
    // its first statement, whatever other workstations commit meanwhile.
    void begin(bool snapshot = false);
    // When the answer to COMMIT is lost with the connection, the server is
    // asked, on a new connection, what became of the transaction: stored,
    // commit() returns and takeNotice() says so; not stored, it throws the
    // lost connection's error; unknown, it throws OutcomeUnknown.
    void commit();
    void rollback() noexcept;  // never throws; a lost transaction ends here
    bool inTransaction() const { return m_inTransaction; }

    // How long a statement waits for a row another workstation has locked
    // before it is refused (kBusy); 0 waits without limit.
    void setLockTimeoutMs(int ms);
    // Every transaction read-only from now on, also after a reconnection.
    void setReadOnly();

    // The note of a commit told stored after its answer was lost; empty
    // otherwise. Cleared by the reading.
    QString takeNotice() { return std::exchange(m_notice, QString()); }

    // For tests: WATCH is called at each COMMIT just before it is sent (SENT
    // false) and just after (SENT true), with the server process of the
    // connection and the transaction's id; when it answers true after the
    // sending, the answer is never read, as when the network is cut then.
    using CommitWatch = std::function<bool(bool sent, qint64 pid, const QString& xid)>;
    void setCommitWatch(CommitWatch watch) { m_commitWatch = std::move(watch); }

    QString user() const;
    QString database() const;
    // NAME quoted as an SQL identifier by libpq, for the few statements that
    // take no parameter where a name goes (a role in GRANT).
    QString quotedIdentifier(const QString& name) const;

  private:
    struct Prepared {
        QByteArray name;
        int parameters = 0;
        std::optional<Shape> shape;
        std::optional<QJsonDocument> plan;
    };
    const Prepared& prepared(const QString& sql, Operation op);
    PgResult run(const QString& sql, const QVariantList& params, Operation op, bool keep);
    struct Waiting;
    void waitWhileBusy(Waiting& waiting, Operation op);
    void waitForInput(Waiting& waiting, Operation op);
    qint64 copyOut(const QString& sql, Operation op, int fields, const BinaryRowSink& row);
    pg_result* await(int sent, Operation op);
    PgResult check(pg_result* result, Operation op);
    void requireUsable(Operation op);
    void reconnect(Interrupted what);
    QString connectAgain();
    void prepareSession();
    void abandon();
    void settleCommit(const QString& xid, qint64 pid);
    Interrupted interruptedBy(Operation op) const;

    struct Params {
        QVector<QByteArray> keywords, values;
    } m_params;
    pg_conn* m_conn = nullptr;
    QHash<QString, Prepared> m_prepared;  // by statement text
    int m_nextStatement = 0;
    int m_lockTimeoutMs = 750;
    int m_answerTimeoutMs = kAnswerTimeoutMs;
    bool m_readOnly = false;
    bool m_inTransaction = false;
    bool m_snapshot = false;   // the transaction is a read-only snapshot
    bool m_beginning = false;  // BEGIN of a write transaction under way
    QString m_notice;
    CommitWatch m_commitWatch;
    bool m_singleRows = false;  // the last statement's rows came one by one
    bool m_transactionLost = false;
    bool m_lost = false;
};

}  // namespace zendor::data::postgres
