/*
 * Builds PostgreSQL statements from the definitions in schemaTables() and reads the server's
 * catalogue back, so that a database can be compared with them. Creation needs an order:
 * ServerConnection::createTables() asks holdsRelations() first, then runs createStatements(),
 * nameIndexStatements() and grantStatement(), as indexes and grants need the tables to exist. The
 * checks go the other way: readCatalogue() fills one Catalogue, and missingRights() and
 * collationProblem() turn it into Hungarian messages without asking the server again. Names travel
 * to the server folded and come back for the user through spelled().
 */
#include "data/postgres/PgSchema.h"

#include <QHash>
#include <QRegularExpression>

#include "data/LedgerSchema.h"
#include "data/engine/Session.h"
#include "data/postgres/PgConnection.h"

namespace zendor::data::postgres {

using detail::foldedName;

namespace {

// The file's table names, folded and joined by commas (no name holds one),
// to go to the server as one parameter.
QString tableList() {
    // The order counts: the server numbers the names as it unpacks the list (WITH ORDINALITY), and
    // readCatalogue() sorts by that number, so missing rights come back in the schema's order.
    QStringList names;
    for (const TableDef& t : schemaTables()) {
        names << foldedName(t.name);
    }
    return names.join(',');
}

// Each right a workstation needs on the ledger's tables, as "table|RIGHT"
// (folded), joined by commas: its posted documents and moves are only
// read and inserted, its counters never deleted.
QString ledgerRightList() {
    QStringList entries;
    for (const TableDef& t : ledgerTables()) {
        // The rights of a table come as one text and are split at a comma with a space: "SELECT,
        // INSERT" for a table t gives the two entries "t|SELECT" and "t|INSERT". Another separator
        // would leave one entry that is no valid privilege name.
        for (const QString& right : ledgerRights(t.name).split(", ")) {
            entries << foldedName(t.name) + '|' + right;
        }
    }
    return entries.join(',');
}

}  // namespace

// Looks the name up in a hash built at the first call, where a table stands under its folded name
// and a column under "table.column". The arguments are not folded here, so the caller must pass
// folded names. A null COLUMN asks for the table; an empty one that is not null counts as a
// column, is not found and comes back empty.
QString spelled(const QString& table, const QString& column) {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const TableDef& t : schemaTables() + ledgerTables()) {
            h.insert(foldedName(t.name), t.name);
            for (const ColumnDef& c : t.columns) {
                h.insert(foldedName(t.name) + '.' + foldedName(c.name), c.name);
            }
        }
        return h;
    }();
    const QString key = column.isNull() ? table : table + '.' + column;
    return names.value(key, column.isNull() ? table : column);
}

// Compares the whole definition, never a part of it, so "TEXT" cannot catch "TEXT PRIMARY KEY" and
// the order of the list does not matter. A new kind of column in the schema needs an entry here
// before its table can be created on a server.
QString serverColumnType(const QString& fileType) {
    static const QList<QPair<QString, QString>> plain = {
        {"INTEGER PRIMARY KEY", "INTEGER PRIMARY KEY"},
        {"TEXT PRIMARY KEY", "TEXT PRIMARY KEY"},
        {"TEXT COLLATE NOCASE", QString("TEXT COLLATE ") + quotedName(kCollation)},
        {"TEXT", "TEXT"},
        {"INTEGER", "INTEGER"},
        {"REAL", "DOUBLE PRECISION"},
    };
    for (const auto& [file, server] : plain) {
        if (fileType == file) {
            return server;
        }
    }
    // Anchored at both ends: INTEGER REFERENCES "T"("K") matches and captures T and K, while the
    // same text with a further clause behind it falls through to the exception instead of losing
    // that clause.
    static const QRegularExpression reference(
        "^INTEGER REFERENCES \"([^\"]+)\"\\(\"([^\"]+)\"\\)$");
    const auto match = reference.match(fileType);
    if (match.hasMatch()) {
        return "INTEGER REFERENCES " + quotedName(match.captured(1)) + " (" +
               quotedName(match.captured(2)) + ")";
    }
    throw DbError(data::errc::kMisuse,
                  "Ismeretlen oszloptípus, a kiszolgálón nem hozható létre: " + fileType);
}

QStringList createStatements() {
    QStringList statements;
    // The collation comes first because the name columns are declared with it. Without
    // deterministic = false the server would settle ties by comparing bytes, and names that differ
    // just in case would no longer be equal.
    statements << QString(
                      "CREATE COLLATION %1 (provider = icu, locale = 'hu-HU-u-ks-level2', "
                      "deterministic = false)")
                      .arg(quotedName(kCollation));
    // The tables keep the order of schemaTables(). A REFERENCES clause needs its target to exist
    // already, so a table must stand there after the tables it refers to.
    for (const TableDef& t : schemaTables()) {
        QStringList columns;
        for (const ColumnDef& c : t.columns) {
            columns << quotedName(c.name) + ' ' + serverColumnType(c.type);
        }
        statements << "CREATE TABLE " + quotedName(t.name) + " (" + columns.join(", ") + ")";
    }
    return statements;
}

// The order must be the same at each call: missingNameIndexes() sends the names to the server,
// gets back positions counted from 1 and picks from a fresh list, so position 3 is read as at(2).
QList<NameIndex> nameIndexes() {
    QList<NameIndex> indexes;
    for (const TableDef& t : schemaTables()) {
        for (const ColumnDef& c : t.columns) {
            if (c.type.contains("COLLATE NOCASE")) {
                const QString name = foldedName(t.name) + '_' + foldedName(c.name);
                // The second indexed column is the table's first one, which the schema must
                // therefore keep as the key. The index names no collation, so it takes that of the
                // column, as a query sorting by the name does.
                indexes << NameIndex{t.name, c.name, name,
                                     QString("CREATE INDEX %1 ON %2 (%3, %4)")
                                         .arg(quotedName(name), quotedName(t.name),
                                              quotedName(c.name), quotedName(t.columns[0].name))};
            }
        }
    }
    return indexes;
}

QStringList nameIndexStatements() {
    QStringList statements;
    for (const NameIndex& i : nameIndexes()) {
        statements << i.statement;
    }
    return statements;
}

// One statement covers the tables together, so it fails as a whole if one of them is missing. The
// role goes into the text unchanged and must arrive already quoted.
QString grantStatement(const QString& quotedRole) {
    QStringList tables;
    for (const TableDef& t : schemaTables()) {
        tables << quotedName(t.name);
    }
    return "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE " + tables.join(", ") + " TO " +
           quotedRole;
}

// The kinds counted are tables, partitioned tables, views, materialized views, foreign tables and
// sequences. A count gives one row even when nothing matches, so reading the first cell needs no
// check. With no current schema the comparison is null and the answer is false.
bool holdsRelations(PgConnection& db) {
    return db.executeOnce(
                 "SELECT count(*) FROM pg_class WHERE relnamespace = "
                 "current_schema()::regnamespace AND relkind IN "
                 "('r', 'p', 'v', 'm', 'f', 'S')")
               .integer(0, 0) > 0;
}

QStringList serverColumns(PgConnection& db, const QString& table) {
    // to_regclass gives null for an unknown table instead of an error, hence the empty list.
    // quote_ident keeps the server from folding the name again. System columns have numbers below
    // 1, and a dropped column stays in pg_attribute, so both are filtered out.
    const PgResult r = db.executeOnce(
        "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(quote_ident(?)) AND "
        "attnum > 0 AND NOT attisdropped ORDER BY attnum",
        {foldedName(table)}, Operation::Read);
    QStringList names;
    for (int i = 0; i < r.rowCount(); ++i) {
        names << r.value(i, 0).toString();
    }
    return names;
}

QList<Reference> serverReferences(PgConnection& db, const QString& table) {
    // Reads just foreign keys of a single column: conkey[1] and confkey[1] are then the whole key.
    // A key over several columns is left out, not reported by its first column.
    const PgResult r = db.executeOnce(
        "SELECT fa.attname, ft.relname, ta.attname FROM pg_constraint c "
        "JOIN pg_attribute fa ON fa.attrelid = c.conrelid AND fa.attnum = c.conkey[1] "
        "JOIN pg_class ft ON ft.oid = c.confrelid "
        "JOIN pg_attribute ta ON ta.attrelid = c.confrelid AND ta.attnum = c.confkey[1] "
        "WHERE c.contype = 'f' AND cardinality(c.conkey) = 1 AND "
        "c.conrelid = to_regclass(quote_ident(?)) ORDER BY fa.attnum",
        {foldedName(table)}, Operation::Read);
    QList<Reference> references;
    for (int i = 0; i < r.rowCount(); ++i) {
        references << Reference{r.value(i, 0).toString(), r.value(i, 1).toString(),
                                r.value(i, 2).toString()};
    }
    return references;
}

namespace {

// The program's tables, the ten and the ledger's, folded and joined by
// commas.
QString allTableList() {
    // readCatalogue() sends this text as a parameter and also splits it again to prepare the
    // entries of its result.
    QStringList names;
    for (const TableDef& t : schemaTables() + ledgerTables()) {
        names << foldedName(t.name);
    }
    return names.join(',');
}

// The name columns as "table.column" (folded), joined by commas.
QString nameColumnList() {
    QStringList nameColumns;
    for (const TableDef& t : schemaTables()) {
        for (const ColumnDef& c : t.columns) {
            // The same test as in nameIndexes(), and the definition that serverColumnType() gives
            // the Hungarian collation; the three must agree on what a name column is.
            if (c.type.contains("COLLATE NOCASE")) {
                nameColumns << foldedName(t.name) + '.' + foldedName(c.name);
            }
        }
    }
    return nameColumns.join(',');
}

}  // namespace

// Each branch of the union yields the same seven columns: the kind, two sort numbers and up to
// four texts. Every test on a table goes through to_regclass, so a missing table yields no row
// rather than an error. A role without USAGE may have no current schema at all; coalesce turns
// that null into false.
Catalogue readCatalogue(PgConnection& db) {
    // One row a fact, by its kind: 0 the schema's USAGE, 1 a column, 2 a
    // reference, 3 and 4 a right missing on one of the ten tables and on
    // one of the ledger's, 5 whether the collation exists, 6 a name column
    // not in it; in the order each check names them.
    static const QString catalogueSql =
        "SELECT 0 AS k, 0::bigint AS t, 0 AS n, coalesce(has_schema_privilege(current_schema(), "
        "'USAGE'), false)::text AS a, NULL::text AS b, NULL::text AS c, NULL::text AS d "
        "UNION ALL "
        "SELECT 1, t.i, a.attnum, t.name, a.attname::text, NULL, NULL FROM "
        "unnest(string_to_array(?, ',')) WITH ORDINALITY AS t(name, i) JOIN pg_attribute a ON "
        "a.attrelid = to_regclass(quote_ident(t.name)) AND a.attnum > 0 AND NOT a.attisdropped "
        "UNION ALL "
        "SELECT 2, t.i, fa.attnum, t.name, fa.attname::text, ft.relname::text, ta.attname::text "
        "FROM unnest(string_to_array(?, ',')) WITH ORDINALITY AS t(name, i) "
        "JOIN pg_constraint c ON c.conrelid = to_regclass(quote_ident(t.name)) AND "
        "c.contype = 'f' AND cardinality(c.conkey) = 1 "
        "JOIN pg_attribute fa ON fa.attrelid = c.conrelid AND fa.attnum = c.conkey[1] "
        "JOIN pg_class ft ON ft.oid = c.confrelid "
        "JOIN pg_attribute ta ON ta.attrelid = c.confrelid AND ta.attnum = c.confkey[1] "
        "UNION ALL "
        "SELECT 3, t.n, p.m::int, t.name, p.privilege, NULL, NULL FROM "
        "unnest(string_to_array(?, ',')) WITH ORDINALITY AS t(name, n) CROSS JOIN "
        "unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) WITH ORDINALITY AS "
        "p(privilege, m) "
        "WHERE to_regclass(quote_ident(t.name)) IS NOT NULL AND "
        "NOT has_table_privilege(to_regclass(quote_ident(t.name)), p.privilege) "
        "UNION ALL "
        "SELECT 4, e.n, 0, split_part(e.entry, '|', 1), split_part(e.entry, '|', 2), NULL, "
        "NULL FROM unnest(string_to_array(?, ',')) WITH ORDINALITY AS e(entry, n) "
        "WHERE to_regclass(quote_ident(split_part(e.entry, '|', 1))) IS NOT NULL AND "
        "NOT has_table_privilege(to_regclass(quote_ident(split_part(e.entry, '|', 1))), "
        "split_part(e.entry, '|', 2)) "
        "UNION ALL "
        "SELECT 5, 0, 0, (to_regcollation(?) IS NOT NULL)::text, NULL, NULL, NULL "
        "UNION ALL "
        "SELECT 6, n.i, 0, n.x, NULL, NULL, NULL FROM "
        "unnest(string_to_array(?, ',')) WITH ORDINALITY AS n(x, i) WHERE "
        "to_regclass(quote_ident(split_part(x, '.', 1))) IS NOT NULL AND NOT EXISTS (SELECT 1 "
        "FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident(split_part(x, '.', 1))) "
        "AND a.attname = split_part(x, '.', 2) AND a.attcollation = to_regcollation(?)) "
        "ORDER BY 1, 2, 3";
    // Quoted even where it goes as a parameter, because to_regcollation reads its text as an SQL
    // name.
    const QString name = quotedName(kCollation);
    const QString tables = allTableList();
    // The collation's own name is the program's, not a value: it stands in
    // the text, the samples go as parameters. A database without it refuses
    // the statement, and the catalogue says it is missing.
    const QString sortsSql =
        QString(
            "SELECT (?::text = ?::text COLLATE %1) AND (?::text < ?::text COLLATE %1) "
            "AND (?::text < ?::text COLLATE %1) AND (?::text < ?::text COLLATE %1)")
            .arg(name);
    // The parameters follow the placeholders: the full list twice, for columns and references,
    // then the rights, the collation, and the name columns with the collation again. The samples
    // fill four comparisons in pairs. "cukor" = "CUKOR" fails if case counts; "Cz" before "cs"
    // holds in Hungarian, where cs is a letter after c, but not in an order that compares s with
    // z; "Ánizs" before "Babér" fails in byte order.
    std::vector<std::optional<PgResult>> results = db.executeTogether(
        {{catalogueSql,
          {tables, tables, tableList(), ledgerRightList(), name, nameColumnList(), name}},
         {sortsSql, {"cukor", "CUKOR", "Cz", "cs", "Ánizs", "Babér", "Olaj", "Öntet"}, true}});
    Catalogue catalogue;
    // Indexing creates an empty entry for each table. While the catalogue is held,
    // ServerConnection looks for the entry to decide whether to ask the server, so a missing table
    // must have one too.
    for (const QString& table : tables.split(',')) {
        catalogue.columns[table];
        catalogue.references[table];
    }
    const PgResult& r = *results[0];
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString a = r.value(i, 3).toString();
        switch (r.integer(i, 0)) {
            case 0:
                catalogue.schemaUsage = a == "true";
                break;
            case 1:
                // Rows come sorted by table and then by attnum, so appending keeps the stored
                // order of the columns.
                catalogue.columns[a] << r.value(i, 4).toString();
                break;
            case 2:
                catalogue.references[a] << Reference{
                    r.value(i, 4).toString(), r.value(i, 5).toString(), r.value(i, 6).toString()};
                break;
            case 3:
            case 4:
                catalogue.missingRights << a + '|' + r.value(i, 4).toString();
                break;
            case 5:
                catalogue.collation = a == "true";
                break;
            case 6:
                // Rows of this kind follow the schema's order, so keeping the first gives the same
                // column at each run.
                if (catalogue.otherCollation.isEmpty()) {
                    catalogue.otherCollation = a;
                }
                break;
        }
    }
    // The second result is absent when the server refused the comparison; that counts as not
    // Hungarian.
    catalogue.hungarian = results[1] && results[1]->integer(0, 0) != 0;
    return catalogue;
}

QStringList missingRights(const Catalogue& catalogue) {
    QStringList missing;
    if (!catalogue.schemaUsage) {
        missing << "USAGE a tábláit tartalmazó sémán";
    }
    for (const QString& entry : catalogue.missingRights) {
        // An entry "t|SELECT" is cut at the bar: the part after it is the right, the part before
        // it the table, which spelled() turns back to the schema's form.
        missing << QString("%1 a(z) '%2' táblán")
                       .arg(entry.section('|', 1), spelled(entry.section('|', 0, 0)));
    }
    return missing;
}

QString collationProblem(const Catalogue& catalogue) {
    // The order of the tests matters. Without the collation the sort test has no result and each
    // existing name column counts as being in another one, so the later tests would report
    // consequences instead of the cause.
    if (!catalogue.collation) {
        return QString("Hiányzik a(z) '%1' rendezés (a magyar ábécérend) az adatbázisból.")
            .arg(kCollation);
    }
    if (!catalogue.hungarian) {
        return QString(
                   "A(z) '%1' rendezés nem a magyar ábécérendet követi, vagy "
                   "megkülönbözteti a kis- és nagybetűket.")
            .arg(kCollation);
    }
    if (!catalogue.otherCollation.isEmpty()) {
        const QString& column = catalogue.otherCollation;
        return QString(
                   "A(z) '%1' tábla '%2' oszlopa nem a(z) '%3' rendezést használja, így a "
                   "nevek nem magyar ábécérendben állnak.")
            .arg(spelled(column.section('.', 0, 0)), column.section('.', 1).toUpper(), kCollation);
    }
    return {};
}

}  // namespace zendor::data::postgres
