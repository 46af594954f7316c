#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace zendor::data {

struct ColumnDef {
    QString name;
    QString type;  // the SQL column definition after the name
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns;  // in their stored order; column 0 is the key
};

// The ten tables of a ZENDOR database, in a fixed order.
const QVector<TableDef>& schemaTables();
// The eight counter keys of Seq.
const QStringList& seqKeys();
// The table whose highest key a Seq key's counter must not fall behind.
QString seqKeyTable(const QString& seqKey);

// Creates a new database file with the tables, the units of measure, the
// eight Seq rows and the own-company row; with demo, sample data as well.
// Refuses (DbError, nothing written) when PATH already exists.
void createDatabaseFile(const QString& path, bool demo);

// What is wrong with a database file: missing tables, columns out of order,
// Seq rows missing or behind their table, integrity problems. Empty when the
// file is sound.
QStringList checkDatabaseFile(const QString& path);

// The statement that lists each index ordered by NOCASE: table, index,
// column, and whether DROP INDEX can remove it (not one of a UNIQUE
// constraint). checkDatabaseFile and opening refuse such an index.
const QString& nameIndexQuery();

// Checks, on an open SQLite connection, that every table exists with its
// columns in order, that the bill of materials keeps its references and that
// no index is ordered by NOCASE; the first problem as text (worded as
// checkDatabaseFile words it), or an empty text.
QString schemaProblem(const QString& connectionName);

}  // namespace zendor::data
