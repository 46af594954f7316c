#pragma once

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>

#include "app/Global.h"

namespace zendor::test {

// The program's own connection, for faults no statement of a test can cause.
inline sqlite3* programHandle() {
    const QVariant handle =
        QSqlDatabase::database(app::AppDatabase->connectionName(), false).driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Interrupts every statement that starts after the next statement of the
// program beginning with `prefix` ("DELETE", "COMMIT"): that one goes
// through, whatever reads after it fails.
class FailAfterNext {
  public:
    explicit FailAfterNext(const char* prefix) : m_prefix(prefix) {
        sqlite3_trace_v2(programHandle(), SQLITE_TRACE_STMT, started, this);
        sqlite3_progress_handler(programHandle(), 1, interrupt, this);
    }
    ~FailAfterNext() {
        sqlite3_trace_v2(programHandle(), 0, nullptr, nullptr);
        sqlite3_progress_handler(programHandle(), 0, nullptr, nullptr);
    }
    FailAfterNext(const FailAfterNext&) = delete;
    FailAfterNext& operator=(const FailAfterNext&) = delete;

  private:
    static int started(unsigned, void* self, void* stmt, void*) {
        auto* me = static_cast<FailAfterNext*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (me->m_passed) {
            me->m_failing = true;
        } else if (sql != nullptr && qstrnicmp(sql, me->m_prefix, qstrlen(me->m_prefix)) == 0) {
            me->m_passed = true;
        }
        return 0;
    }
    static int interrupt(void* self) { return static_cast<FailAfterNext*>(self)->m_failing; }
    const char* m_prefix;
    bool m_passed = false;
    bool m_failing = false;
};

}  // namespace zendor::test
