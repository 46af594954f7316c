#pragma once

// The engine layer: a Workspace opens a Database file, which opens
// Recordsets and runs statements. Every failure throws DbError.

#include <QString>
#include <QVariantList>
#include <memory>

#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Workspace.h"

namespace zendor::data {

// An open database file. Opening never creates a file.
class Database {
  public:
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
    void close();
    bool isOpen() const;
    // True between a BEGIN and its COMMIT or ROLLBACK (Transaction).
    bool inTransaction() const;
    QString path() const;

  private:
    friend class Workspace;
    friend class Transaction;
    friend class FailAfterNext;
    explicit Database(std::shared_ptr<Session> session);
    std::shared_ptr<Session> m_session;
};

}  // namespace zendor::data
