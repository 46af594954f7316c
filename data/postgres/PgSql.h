#pragma once

// Statement text for the PostgreSQL server; private to data/.

#include <QString>

namespace zendor::data::postgres {

// SQL with its "?" placeholders numbered as the server numbers them ($1,
// $2, ...), in order; a "?" in a string literal, a quoted name or a comment
// stays as it is. COUNT, when given, receives the number of placeholders.
QString numberedPlaceholders(const QString& sql, int* count = nullptr);

// True when SQL orders its rows itself (ORDER BY outside any parentheses,
// string literal, quoted name or comment).
bool ordersItsRows(const QString& sql);

}  // namespace zendor::data::postgres
