// A database: the record sets and statements on one open connection.

#include "data/Database.h"

#include "data/FaultInjection.h"
#include "data/engine/Session.h"

namespace zendor::data {

Database::Database(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

Database::~Database() {
    close();
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const QVariantList& params,
                                                   RecordsetMode mode) {
    m_session->engine();
    return std::unique_ptr<Recordset>(new Recordset(m_session, sql, params, mode));
}

qint64 Database::execute(const QString& sql, const QVariantList& params, Operation op) {
    return detail::execute(m_session->engine(), sql, params, op);
}

void Database::writeRow(const QString& sql, const QVariantList& params, Operation op) {
    if (execute(sql, params, op) == 0) {
        throw detail::rowChanged();
    }
}

void Database::close() {
    m_session->close();
}

bool Database::isOpen() const {
    return m_session->isOpen();
}

bool Database::inTransaction() const {
    return m_session->isOpen() && m_session->engine().inTransaction();
}

QString Database::path() const {
    return m_session->path();
}

FailAfterNext::FailAfterNext(Database& db, QString prefix) : m_db(db), m_prefix(std::move(prefix)) {
    m_db.m_session->engine().setFault([this](const QString& sql) {
        if (m_passed) {
            return sql != "ROLLBACK";
        }
        m_passed = sql.trimmed().startsWith(m_prefix, Qt::CaseInsensitive);
        return false;
    });
}

FailAfterNext::~FailAfterNext() {
    if (m_db.isOpen()) {
        m_db.m_session->engine().setFault(nullptr);
    }
}

int openConnectionCount() {
    return engine::Connection::openCount();
}

}  // namespace zendor::data
