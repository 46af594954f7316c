#pragma once

#include "data/DbError.h"

namespace zendor::data {

class Database;

enum class TransactionKind {
    Write,
    // A read transaction over one snapshot: what is read inside it is what
    // the database held at its first read (a consistent copy reads so).
    Read,
};

// One transaction on a database, a write transaction unless KIND says
// otherwise, begun at once: a second program that wants to write waits at
// its own begin, so nothing it read before can be overtaken. Rolled back
// when it goes out of scope without commit(), so a failure half-way leaves
// the database as it was.
//
//     data::Transaction t(*shell::AppDatabase);
//     ... statements, record-set updates ...
//     t.commit();
//
// Transactions do not nest: begin one only where none is open
// (Database::inTransaction()).
class Transaction {
  public:
    explicit Transaction(
        Database& db,
        TransactionKind kind = TransactionKind::Write);  // throws DbError (locked file...)
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the commit fails; the transaction is then rolled
    // back by the destructor.
    void commit();

  private:
    Database& m_db;
    bool m_done = false;
};

}  // namespace zendor::data
