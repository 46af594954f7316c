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
        for (const QString& right : ledgerRights(t.name).split(", ")) {
            entries << foldedName(t.name) + '|' + right;
        }
    }
    return entries.join(',');
}

}  // namespace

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
    statements << QString(
                      "CREATE COLLATION %1 (provider = icu, locale = 'hu-HU-u-ks-level2', "
                      "deterministic = false)")
                      .arg(quotedName(kCollation));
    for (const TableDef& t : schemaTables()) {
        QStringList columns;
        for (const ColumnDef& c : t.columns) {
            columns << quotedName(c.name) + ' ' + serverColumnType(c.type);
        }
        statements << "CREATE TABLE " + quotedName(t.name) + " (" + columns.join(", ") + ")";
    }
    return statements;
}

QStringList nameIndexStatements() {
    QStringList statements;
    for (const TableDef& t : schemaTables()) {
        for (const ColumnDef& c : t.columns) {
            if (c.type.contains("COLLATE NOCASE")) {
                statements << QString("CREATE INDEX %1 ON %2 (%3, %4)")
                                  .arg(quotedName(foldedName(t.name) + '_' + foldedName(c.name)),
                                       quotedName(t.name), quotedName(c.name),
                                       quotedName(t.columns[0].name));
            }
        }
    }
    return statements;
}

QString grantStatement(const QString& quotedRole) {
    QStringList tables;
    for (const TableDef& t : schemaTables()) {
        tables << quotedName(t.name);
    }
    return "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE " + tables.join(", ") + " TO " +
           quotedRole;
}

bool holdsRelations(PgConnection& db) {
    return db.executeOnce(
                 "SELECT count(*) FROM pg_class WHERE relnamespace = "
                 "current_schema()::regnamespace AND relkind IN "
                 "('r', 'p', 'v', 'm', 'f', 'S')")
               .integer(0, 0) > 0;
}

QStringList serverColumns(PgConnection& db, const QString& table) {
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

QStringList missingRights(PgConnection& db) {
    QStringList missing;
    if (db.executeOnce("SELECT coalesce(has_schema_privilege(current_schema(), 'USAGE'), false)")
            .integer(0, 0) == 0) {
        missing << "USAGE a tábláit tartalmazó sémán";
    }
    const PgResult r = db.executeOnce(
        "SELECT t.name, p.privilege FROM "
        "unnest(string_to_array(?, ',')) WITH ORDINALITY AS t(name, n) CROSS JOIN "
        "unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) WITH ORDINALITY AS "
        "p(privilege, m) "
        "WHERE to_regclass(quote_ident(t.name)) IS NOT NULL AND "
        "NOT has_table_privilege(to_regclass(quote_ident(t.name)), p.privilege) "
        "ORDER BY t.n, p.m",
        {tableList()}, Operation::Read);
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString table = spelled(r.value(i, 0).toString());
        missing << QString("%1 a(z) '%2' táblán").arg(r.value(i, 1).toString(), table);
    }
    // The ledger's tables where the database holds them (one made before
    // them lacks them until zendor-db upgrade).
    const PgResult ledger = db.executeOnce(
        "SELECT split_part(e.entry, '|', 1), split_part(e.entry, '|', 2) FROM "
        "unnest(string_to_array(?, ',')) WITH ORDINALITY AS e(entry, n) "
        "WHERE to_regclass(quote_ident(split_part(e.entry, '|', 1))) IS NOT NULL AND "
        "NOT has_table_privilege(to_regclass(quote_ident(split_part(e.entry, '|', 1))), "
        "split_part(e.entry, '|', 2)) ORDER BY e.n",
        {ledgerRightList()}, Operation::Read);
    for (int i = 0; i < ledger.rowCount(); ++i) {
        missing << QString("%1 a(z) '%2' táblán")
                       .arg(ledger.value(i, 1).toString(), spelled(ledger.value(i, 0).toString()));
    }
    return missing;
}

QString collationProblem(PgConnection& db) {
    const QString name = quotedName(kCollation);
    if (db.executeOnce("SELECT to_regcollation(?) IS NOT NULL", {name}).integer(0, 0) == 0) {
        return QString("Hiányzik a(z) '%1' rendezés (a magyar ábécérend) az adatbázisból.")
            .arg(kCollation);
    }
    // The collation's own name is the program's, not a value: it stands in
    // the text, the samples go as parameters.
    const PgResult r = db.executeOnce(
        QString("SELECT (?::text = ?::text COLLATE %1) AND (?::text < ?::text COLLATE %1) "
                "AND (?::text < ?::text COLLATE %1) AND (?::text < ?::text COLLATE %1)")
            .arg(name),
        {"cukor", "CUKOR", "Cz", "cs", "Ánizs", "Babér", "Olaj", "Öntet"});
    if (r.integer(0, 0) == 0) {
        return QString(
                   "A(z) '%1' rendezés nem a magyar ábécérendet követi, vagy "
                   "megkülönbözteti a kis- és nagybetűket.")
            .arg(kCollation);
    }
    QStringList nameColumns;
    for (const TableDef& t : schemaTables()) {
        for (const ColumnDef& c : t.columns) {
            if (c.type.contains("COLLATE NOCASE")) {
                nameColumns << foldedName(t.name) + '.' + foldedName(c.name);
            }
        }
    }
    const PgResult other = db.executeOnce(
        "SELECT x FROM unnest(string_to_array(?, ',')) WITH ORDINALITY AS n(x, i) WHERE "
        "to_regclass(quote_ident(split_part(x, '.', 1))) IS NOT NULL AND NOT EXISTS (SELECT 1 "
        "FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident(split_part(x, '.', 1))) "
        "AND a.attname = split_part(x, '.', 2) AND a.attcollation = to_regcollation(?)) "
        "ORDER BY i",
        {nameColumns.join(','), name});
    if (other.rowCount() > 0) {
        const QString column = other.value(0, 0).toString();
        return QString(
                   "A(z) '%1' tábla '%2' oszlopa nem a(z) '%3' rendezést használja, így a "
                   "nevek nem magyar ábécérendben állnak.")
            .arg(spelled(column.section('.', 0, 0)), column.section('.', 1).toUpper(), kCollation);
    }
    return {};
}

}  // namespace zendor::data::postgres
