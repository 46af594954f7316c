#pragma once

// For tests: an engine that fails on purpose, so that the paths that meet a
// failure (a write that fails, a refill after a stored write that fails) can
// be driven on a real file.

#include <QString>
#include <functional>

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

// On a server: while it lives, every COMMIT on DB calls WATCH twice, just
// before COMMIT is sent (BeforeSend) and just after (Sent), with the server
// process of the program's session and the transaction's id (empty for one
// that wrote nothing), so that a test can end the session at either moment
// from another connection. When WATCH answers true at Sent, the answer is
// lost as a network cut then loses it: the connection reads nothing more.
class CutCommit {
  public:
    enum class Step { BeforeSend, Sent };
    using Watch = std::function<bool(Step step, qint64 pid, const QString& xid)>;
    CutCommit(Database& db, Watch watch);
    ~CutCommit();
    CutCommit(const CutCommit&) = delete;
    CutCommit& operator=(const CutCommit&) = delete;

  private:
    Database& m_db;
};

// The connections to a database open in this process, for tests that check
// none is left behind.
int openConnectionCount();

}  // namespace zendor::data
