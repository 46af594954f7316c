#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "tools/TableSource.h"

namespace zendor::tools {

struct ImportSummary {
    QList<QPair<QString, int>> rows;  // rows per table, in the schema's order
    QStringList counters;             // Seq counters added or raised
};

// Moves the ten tables of SOURCE into the new database file TARGET: tables
// and columns found by name (case aside), written in the schema's column
// order, every value converted to its column's type, the Seq counters
// carried over and raised to the highest key of their table where they are
// behind. Refuses (ToolError, TARGET not created) when TARGET exists, when
// tables or columns are missing (naming them), when a value does not convert
// and when the result would not pass `zendor-db check`.
ImportSummary importDatabase(TableSource& source, const QString& target);

}  // namespace zendor::tools
