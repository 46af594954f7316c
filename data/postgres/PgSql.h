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

// A table or column name as both stores resolve it: ASCII letters in lower
// case, every other character as it is ("Késztermék" -> "késztermék",
// "AlapanyagÁrak" -> "alapanyagÁrak"). The server stores the tables and
// columns under these names, which is what it makes of an unquoted name.
QString foldedName(const QString& name);

// The folded name, quoted (inner quotes doubled): for names that must be
// quoted, such as Seq's TABLE, a reserved word on both stores.
QString quotedName(const QString& name);

}  // namespace zendor::data::postgres
