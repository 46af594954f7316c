#pragma once

#include <QString>
#include <QStringList>

namespace zendor::tools {

// What is wrong with a database file: what opening it in the program refuses
// (missing tables, columns out of order, a bill of materials without its
// references, indexes on name columns), Seq rows missing or behind their
// table, units that do not exist, damage and broken references. A journal
// of an interrupted save is rolled back first. Empty when the file is sound.
QStringList checkDatabaseFile(const QString& path);

}  // namespace zendor::tools
