#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zendor::data {

// Sample data of a small Hungarian bakery and confectioner: raw materials
// (some below their minimum stock), packaging, finished products with price
// tiers and bills of materials, suppliers with prices, customers. Inserted on
// a connection to a new file whose tables, units and own-company row exist;
// the caller sets the Seq counters afterwards. Throws DbError.
void insertDemoData(const QSqlDatabase& db, const QString& path);

}  // namespace zendor::data
