#pragma once

// For tests: an engine that fails on purpose, so that the paths that meet a
// failure (a write that fails, a refill after a stored write that fails) can
// be driven on a real file.

#include <QString>

namespace zendor::data {

class Database;

// While it lives, every statement on DB that starts after the next one whose
// text begins with PREFIX ("DELETE", "COMMIT"; case ignored) fails as an
// interrupted statement does (errc::kInterrupted); that one goes through. A
// rollback always goes through.
class FailAfterNext {
  public:
    FailAfterNext(Database& db, QString prefix);
    ~FailAfterNext();
    FailAfterNext(const FailAfterNext&) = delete;
    FailAfterNext& operator=(const FailAfterNext&) = delete;

  private:
    Database& m_db;
    QString m_prefix;
    bool m_passed = false;
};

// The connections to a database open in this process, for tests that check
// none is left behind.
int openConnectionCount();

}  // namespace zendor::data
