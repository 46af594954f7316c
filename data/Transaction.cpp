// Write transactions as a scope: begun immediately, rolled back unless
// committed.

#include "data/Transaction.h"

#include "data/Database.h"
#include "data/engine/Session.h"

namespace zendor::data {

Transaction::Transaction(Database& db, TransactionKind kind) : m_db(db) {
    if (m_db.inTransaction()) {
        throw DbError(errc::kMisuse, "Már folyamatban van egy tranzakció az adatbázison.");
    }
    if (kind == TransactionKind::Read) {
        m_db.m_session->engine().beginRead();
    } else {
        m_db.m_session->engine().begin();
    }
}

Transaction::~Transaction() {
    if (!m_done && m_db.isOpen() && m_db.inTransaction()) {
        try {
            m_db.m_session->engine().rollback();
        } catch (const DbError&) {
            // The engine has rolled back already when it gave up the transaction.
        }
    }
}

void Transaction::commit() {
    m_db.m_session->engine().commit();
    m_done = true;
}

}  // namespace zendor::data
