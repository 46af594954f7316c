#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zendor::data {

class Database;

struct ColumnDef {
    QString name;
    QString type;  // the SQL column definition after the name
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns;  // in their stored order; column 0 is the key
    QStringList columnNames() const;
};

// The ten tables of a ZENDOR database, in a fixed order.
const QVector<TableDef>& schemaTables();
// The table of that name, or nullptr.
const TableDef* schemaTable(const QString& name);
// The eight counter keys of Seq.
const QStringList& seqKeys();
// The table whose highest key a Seq key's counter must not fall behind.
QString seqKeyTable(const QString& seqKey);

// A table, column or index name as it stands in a statement: quoted, inner
// quotes doubled. Statements built from the schema's names use it.
QString quotedName(const QString& name);
// The statement that creates TABLE as the program defines it.
QString createTableStatement(const TableDef& table);

// Creates a new database file with the tables, the units of measure, the
// eight Seq rows and the own-company row; with demo, sample data as well.
// Refuses (DbError, nothing written) when PATH already exists.
void createDatabaseFile(const QString& path, bool demo);

// Prepares the empty database on the PostgreSQL server at ADDRESS as
// createDatabaseFile prepares a file: the Hungarian collation, the tables
// (owned by the connecting role), their rows; with GRANT_ROLE, that role
// (the workstations' login) gets SELECT, INSERT, UPDATE and DELETE on the
// tables and nothing else. All in one transaction. Refuses (DbError,
// nothing written) a database that holds any table and a role that does
// not exist. Takes from PUBLIC the rights to create tables in the schema
// and temporary tables where the connecting role may; gives what is left
// for the server's administrator to do, a line each.
QStringList createServerDatabase(const QString& address, bool demo, const QString& grantRole = {});

// The columns TABLE has in DB, in their stored order, when they are not the
// program's (an empty list: the table is missing); nullopt when the table is
// as the program defines it.
std::optional<QStringList> otherColumns(Database& db, const TableDef& table);

// The checks a file passes before the program opens it, each problem worded
// as the opening refuses it (zendor-db check lists them all); empty when
// there is none. Throw DbError when the file cannot be read.
// TABLE exists with its columns in order.
QString tableProblem(Database& db, const TableDef& table);
// The bill of materials refers to the raw materials and the packaging.
QString referenceProblem(Database& db);
// No index is ordered by the collation the program replaces. OFFERREPAIR:
// a droppable one names zendor-db check --repair.
QStringList nameIndexProblems(Database& db, bool offerRepair = true);

}  // namespace zendor::data
