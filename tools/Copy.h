#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zendor::tools {

struct CopySummary {
    QList<QPair<QString, qint64>> rows;  // each table of the copy and its rows
    QStringList notes;  // what is left for a server's administrator; stocks that differ
};

// zendor-db copy: the database SOURCE (a file or a server's address) into
// TARGET, from one snapshot of SOURCE: a new file (as backup makes it), or
// an empty database on a PostgreSQL server, its tables then owned by the
// connecting role and GRANT_ROLE (when given) given SELECT, INSERT, UPDATE
// and DELETE on them. The copy is checked as zendor-db check checks, with
// every table's rows counted against the source's, before it is kept (the
// stocks another program wrote past the ledger are copied as they are, and
// noted): a refusal (ToolError, DbError) leaves no file and no table behind.
CopySummary copyDatabase(const QString& source, const QString& target, const QString& grantRole);

}  // namespace zendor::tools
