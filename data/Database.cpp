// A database: the record sets and statements on one open connection.

#include "data/Database.h"

#include <sqlite3.h>

#include <QSqlQuery>

#include "data/Internal.h"

namespace zendor::data {

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

Database::~Database() {
    close();
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const QVariantList& params,
                                                   RecordsetMode mode) {
    m_connection->requireOpen();
    return std::unique_ptr<Recordset>(new Recordset(m_connection, sql, params, mode));
}

void Database::execute(const QString& sql, const QVariantList& params, Operation op) {
    m_connection->requireOpen();
    QSqlQuery q(m_connection->db());
    if (!q.prepare(sql)) {
        throw detail::toDbError(q.lastError(), m_connection->path, op);
    }
    detail::bindAll(q, params);
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), m_connection->path, op);
    }
}

void Database::close() {
    m_connection->close();
}

bool Database::isOpen() const {
    return m_connection->open;
}

bool Database::inTransaction() const {
    if (!m_connection->open) {
        return false;
    }
    sqlite3* handle = detail::sqliteHandle(m_connection->db());
    return handle != nullptr && sqlite3_get_autocommit(handle) == 0;
}

QString Database::path() const {
    return m_connection->path;
}

QString Database::connectionName() const {
    return m_connection->name;
}

}  // namespace zendor::data
