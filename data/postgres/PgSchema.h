#pragma once

// The program's tables on a PostgreSQL server: how they are created, the
// rights a workstation's role is given, the catalogue the checks read, and
// the statement that hands out keys. Private to data/.

#include <QHash>
#include <QString>
#include <QStringList>

#include "data/Schema.h"

namespace zendor::data::postgres {

class PgConnection;

// The collation of the name columns: Hungarian alphabetical order with case
// ignored (ICU's secondary strength), as the file's NOCASE is on the
// program's connections. Nondeterministic, so "cukor" = "Cukor" as there.
inline constexpr char kCollation[] = "magyar";

// A column's definition on the server for its definition on the file:
// INTEGER keys and references (32-bit, as the keys are), DOUBLE PRECISION
// for the file's REAL (a double, not the server's 4-byte REAL), TEXT, and
// the name columns in the Hungarian collation. Throws DbError (misuse) for
// a definition it does not know, so that no column is created by guess.
QString serverColumnType(const QString& fileType);

// The schema's own spelling of a table, or of its COLUMN, by the folded
// forms the server keeps (foldedName), so that what the server names reads
// as on the file; a name the schema does not hold comes back as it is.
QString spelled(const QString& table, const QString& column = QString());

// The statements that create the collation and the ten tables, in order,
// every name folded (foldedName) and quoted.
QStringList createStatements();

// The statements that create an index on each name column (in the
// Hungarian collation, the key after it), so that "order by" a name reads
// the index instead of sorting every row, names equal but for case in key
// order. The file keeps no such index: its collation is the program's own.
QStringList nameIndexStatements();
// The same, each with its table and column as the schema spells them and
// the index's name (folded).
struct NameIndex {
    QString table, column, name, statement;
};
QList<NameIndex> nameIndexes();

// The statement that gives ROLE (a name quoted by
// PgConnection::quotedIdentifier: GRANT takes no parameter) SELECT, INSERT,
// UPDATE and DELETE on the ten tables, and nothing else.
QString grantStatement(const QString& quotedRole);

// True when the database's current schema holds any table, view or
// sequence: a database to be prepared must be empty.
bool holdsRelations(PgConnection& db);

// A table's column names in their stored order; empty when it is missing.
QStringList serverColumns(PgConnection& db, const QString& table);

// A foreign key of a table: its column, the table and the column it refers to.
struct Reference {
    QString column, table, targetColumn;
};
QList<Reference> serverReferences(PgConnection& db, const QString& table);

// What the checks at an open read of the catalogue, at one moment and in
// one round trip: the role's rights, the program's tables (those of the
// ledger too) with their columns and references, and the Hungarian
// collation.
struct Catalogue {
    bool schemaUsage = false;  // USAGE on the schema that holds the tables
    // Each right the role lacks on a table that exists, as "table|RIGHT"
    // (folded), the ten tables' first, in the schema's order.
    QStringList missingRights;
    QHash<QString, QStringList> columns;  // by folded table name; none: missing
    QHash<QString, QList<Reference>> references;
    bool collation = false;  // the collation exists
    bool hungarian = false;  // and sorts Hungarian with case ignored
    QString otherCollation;  // the first name column not in it, "table.column"
};
Catalogue readCatalogue(PgConnection& db);

// What the connected role may not do that the program needs, one line each
// ("SELECT a(z) 'Alapanyag' táblán"); tables that are missing are left out.
QStringList missingRights(const Catalogue& catalogue);

// A problem with the Hungarian collation (missing, sorting otherwise than
// Hungarian with case ignored, or a name column not in it), or an empty text.
QString collationProblem(const Catalogue& catalogue);

}  // namespace zendor::data::postgres
