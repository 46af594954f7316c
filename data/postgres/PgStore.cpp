// The PostgreSQL server behind the engine seam: statements prepared once per
// connection and read straight into the packed rows, a record set's table
// found from the server's own description of the result and its plan, the
// catalogue for the schema's checks, and transactions.

#include "data/postgres/PgStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "data/LedgerSchema.h"
#include "data/engine/RowStore.h"
#include "data/engine/Session.h"
#include "data/postgres/Libpq.h"
#include "data/postgres/PgConnection.h"
#include "data/postgres/PgSchema.h"
#include "data/postgres/PgSql.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data::postgres {

using detail::foldedName;

namespace {

// A table as the server holds it: its name, its columns by position (1 is
// the first) and the position of its one-column primary key (0: none).
struct TableInfo {
    QString schema;
    QString name;
    QStringList columns;
    int key = 0;
    bool integerKey = false;  // a whole number: the order rows are added in
};

// The tables a plan reads, and whether it holds anything beyond one scan
// of them: a subquery, a compound, a function or a list of values.
struct PlanReads {
    QStringList tables;  // "schema.table"
    bool more = false;
};

void collect(const QJsonObject& node, PlanReads& reads) {
    static const QSet<QString> beyond = {"Append",        "Merge Append",  "Recursive Union",
                                         "SetOp",         "Subquery Scan", "CTE Scan",
                                         "Function Scan", "Values Scan",   "Table Function Scan"};
    if (node.contains("Relation Name")) {
        reads.tables << node["Schema"].toString() + '.' + node["Relation Name"].toString();
    }
    reads.more = reads.more || node.contains("Subplan Name") ||
                 beyond.contains(node["Node Type"].toString());
    for (const QJsonValue& child : node["Plans"].toArray()) {
        collect(child.toObject(), reads);
    }
}

class ServerConnection;

class ServerStatement final : public engine::Statement {
  public:
    ServerStatement(ServerConnection& connection, PgConnection& pg, const QString& sql,
                    Operation op, bool describing);

    int fieldCount() const override { return m_fields; }

    // A record set of one table without an order of its own gets its rows
    // in the order of their whole-number keys, as the file gives a table's
    // rows (its integer key is the row's place), wherever the server keeps a
    // row it rewrote. The rows are put in that order as they are packed
    // (mostly they come so from the table's scan already); rows handed on
    // in batches are ordered by the server.
    void orderByKey() {
        QString inner = m_sql.trimmed();
        while (inner.endsWith(';')) {
            inner.chop(1);
        }
        // On a line of its own, past a comment at the statement's end.
        m_orderedSql = "SELECT * FROM (" + inner + "\n) AS zendor_rows ORDER BY 1";
    }

    void bind(const QVariantList& params) override {
        if (params.size() != m_parameters) {
            throw engine::parameterCountError(m_parameters, params.size());
        }
        m_params = params;
    }

  protected:
    qint64 execute(engine::RowStore* rows) override {
        if (rows == nullptr) {
            return m_pg.execute(m_sql, m_params, m_op).changedRows();
        }
        const bool sortHere = !m_orderedSql.isEmpty() && !rows->batched();
        const int before = rows->size();
        const QString& sql = sortHere || m_orderedSql.isEmpty() ? m_sql : m_orderedSql;
        // Each row packed as it arrives: the result is never held whole.
        const qint64 changed =
            m_binary
                ? m_pg.streamBinary(sql, m_params, m_op,
                                    [rows, this](const char* const* values, const int* lengths) {
                                        packBinary(*rows, values, lengths);
                                    })
                : m_pg.stream(
                      sql, m_params, m_op, false, [rows, n = m_fields](const PgResult& result) {
                          rows->beginRow();
                          for (int i = 0; i < n; ++i) {
                              switch (result.cell(0, i)) {
                                  case Cell::Null:
                                      rows->addNull();
                                      break;
                                  case Cell::Integer:
                                      rows->addInteger(result.integer(0, i));
                                      break;
                                  case Cell::Real:
                                      rows->addReal(result.real(0, i));
                                      break;
                                  case Cell::Text: {
                                      const QByteArrayView t = result.text(0, i);
                                      rows->addText(t.data(), static_cast<int>(t.size()));
                                      break;
                                  }
                                  case Cell::Blob: {
                                      const QByteArray b = result.blob(0, i);
                                      rows->addBlob(b.constData(), static_cast<int>(b.size()));
                                      break;
                                  }
                              }
                          }
                          rows->endRow();
                      });
        if (sortHere) {
            rows->orderByFirstInteger(before);
        }
        return changed;
    }

  private:
    // One row of binary fields, each as its type reads (PgResult::binaryCell).
    void packBinary(engine::RowStore& rows, const char* const* values, const int* lengths) const {
        rows.beginRow();
        for (int i = 0; i < m_fields; ++i) {
            if (lengths[i] < 0) {
                rows.addNull();
                continue;
            }
            const PgResult::BinaryCell c = PgResult::binaryCell(m_types[i], values[i]);
            switch (c.cell) {
                case Cell::Integer:
                    rows.addInteger(c.integer);
                    break;
                case Cell::Real:
                    rows.addReal(c.real);
                    break;
                case Cell::Text:
                    rows.addText(values[i], lengths[i]);
                    break;
                case Cell::Blob:
                    rows.addBlob(values[i], lengths[i]);
                    break;
                case Cell::Null:
                    rows.addNull();
                    break;
            }
        }
        rows.endRow();
    }

    PgConnection& m_pg;
    QVector<unsigned> m_types;  // each field's type
    QString m_sql;
    QString m_orderedSql;  // in the order of the key, when orderByKey() asked for it
    Operation m_op;
    int m_parameters = 0;
    int m_fields = 0;
    bool m_binary = false;  // every field's type reads in binary
    QVariantList m_params;
};

class ServerConnection final : public engine::Connection {
  public:
    explicit ServerConnection(std::unique_ptr<PgConnection> pg) : m_pg(std::move(pg)) {}

    std::unique_ptr<engine::Statement> prepare(const QString& sql, Operation op,
                                               bool describe) override {
        return std::make_unique<ServerStatement>(*this, *m_pg, sql, op, describe);
    }

    bool inTransaction() const override { return m_pg->inTransaction(); }
    QString takeNotice() override { return m_pg->takeNotice(); }
    void setCommitWatch(CommitWatch watch) override { m_pg->setCommitWatch(std::move(watch)); }

    // A text compares byte by byte, past the case-blind collation of the
    // name columns; a column of another type as its type compares.
    QString sameValue(const QString& table, const QString& column) override {
        const QString name = detail::quoted(column);
        return collatable(table).contains(foldedName(column))
                   ? name + " COLLATE \"C\" IS NOT DISTINCT FROM ?"
                   : name + " IS NOT DISTINCT FROM ?";
    }

    // The columns of TABLE whose type has a collation (texts), read once.
    const QSet<QString>& collatable(const QString& table) {
        const QString key = foldedName(table);
        auto found = m_collatable.constFind(key);
        if (found == m_collatable.constEnd()) {
            QSet<QString> columns;
            const PgResult r = m_pg->executeOnce(
                "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(quote_ident(?)) "
                "AND attnum > 0 AND attcollation <> 0",
                {key}, Operation::Read);
            for (int i = 0; i < r.rowCount(); ++i) {
                columns << r.value(i, 0).toString();
            }
            found = m_collatable.insert(key, columns);
        }
        return *found;
    }

    void holdCatalogue(bool hold) override {
        m_holdCatalogue = hold;
        m_catalogue.reset();
    }

    // The catalogue: read now, or as it was read while it is held.
    const Catalogue& catalogue() {
        if (!m_catalogue || !m_holdCatalogue) {
            m_catalogue = readCatalogue(*m_pg);
        }
        return *m_catalogue;
    }

    QStringList columnNames(const QString& table) override {
        const QString key = foldedName(table);
        const bool held = m_holdCatalogue && catalogue().columns.contains(key);
        QStringList names;
        for (const QString& c : held ? m_catalogue->columns[key] : serverColumns(*m_pg, table)) {
            names << spelled(key, c);
        }
        return names;
    }

    QList<engine::Reference> references(const QString& table) override {
        const QString key = foldedName(table);
        const bool held = m_holdCatalogue && catalogue().references.contains(key);
        QList<engine::Reference> result;
        for (const Reference& r :
             held ? m_catalogue->references[key] : serverReferences(*m_pg, table)) {
            result.append({spelled(foldedName(table), r.column), spelled(r.table),
                           spelled(r.table, r.targetColumn)});
        }
        return result;
    }

    // The server keeps every reference whole, in copies too: a copy writes
    // a table before the tables that refer to it.
    void checkReferences(bool) override {}

    // A server has no copy of its own into a file: the rows are copied.
    bool copyTo(const QString&, const QString&) override { return false; }

    QString nameAsSubject() const override { return "Az adatbázis"; }
    QString nameAsPlace() const override { return "az adatbázisban"; }
    // The row is locked; a second workstation that locks it waits (within
    // the lock wait).
    QString rowLockClause() const override { return " FOR UPDATE"; }
    QString rightsProblem() override;
    QString collationProblem() override { return postgres::collationProblem(catalogue()); }
    QStringList createTables(const QString& grantRole) override;
    QStringList nameIndexesMissing() override;
    void addNameIndexes() override;
    void createLedgerTables(const QString& grantRole) override;

    // An index on a name column is ordered by the server's own collation,
    // the one every connection uses: there is no other order to clash with.
    QList<engine::FoldedIndex> foldedIndexes() override { return {}; }
    // The server keeps its own storage sound and its foreign keys whole.
    QStringList damage(engine::StructureCheck) override { return {}; }
    QList<engine::BrokenReference> brokenReferences() override { return {}; }

    // The table with the OID TABLE, read from the catalogue once.
    const TableInfo& table(unsigned oid) {
        auto found = m_tables.constFind(oid);
        if (found != m_tables.constEnd()) {
            return *found;
        }
        TableInfo info;
        const PgResult r = m_pg->executeOnce(
            "SELECT n.nspname, c.relname, a.attnum, a.attname, coalesce(a.attnum = ANY "
            "(SELECT i.indkey[0] FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary "
            "AND i.indnatts = 1), false), a.atttypid IN ('smallint'::regtype, "
            "'integer'::regtype, 'bigint'::regtype) FROM pg_class c JOIN pg_namespace n ON n.oid "
            "= c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 WHERE "
            "c.oid = ?::oid ORDER BY a.attnum",
            {QString::number(oid)}, Operation::Read);
        for (int i = 0; i < r.rowCount(); ++i) {
            info.schema = r.value(i, 0).toString();
            info.name = r.value(i, 1).toString();
            const int position = static_cast<int>(r.integer(i, 2));
            while (info.columns.size() < position) {
                info.columns << QString();
            }
            info.columns[position - 1] = r.value(i, 3).toString();
            if (r.integer(i, 4) != 0) {
                info.key = position;
                info.integerKey = r.integer(i, 5) != 0;
            }
        }
        return *m_tables.insert(oid, info);
    }

  protected:
    void beginTransaction() override { m_pg->begin(); }
    void beginReadTransaction() override { m_pg->begin(true); }
    void commitTransaction() override { m_pg->commit(); }
    void rollbackTransaction() override { m_pg->rollback(); }

  private:
    std::unique_ptr<PgConnection> m_pg;
    QHash<unsigned, TableInfo> m_tables;
    QHash<QString, QSet<QString>> m_collatable;
    bool m_holdCatalogue = false;
    std::optional<Catalogue> m_catalogue;
};

ServerStatement::ServerStatement(ServerConnection& connection, PgConnection& pg, const QString& sql,
                                 Operation op, bool describing)
    : Statement(connection, sql), m_pg(pg), m_sql(sql), m_op(op) {
    const PgConnection::Shape& shape = pg.shape(sql, describing ? Operation::Read : op);
    m_parameters = shape.parameters;
    m_fields = static_cast<int>(shape.names.size());
    // Numbers in binary: neither side writes or parses them as text, and a
    // double travels exactly as it is.
    m_binary = std::all_of(shape.types.begin(), shape.types.end(), PgResult::readsAsBytes);
    m_types = shape.types;
    if (!describing) {
        return;
    }
    // Where every field comes from, named as the schema spells it.
    bool oneTable = m_fields > 0 && shape.tables[0] != 0;
    QSet<int> positions;
    for (int i = 0; i < m_fields; ++i) {
        QString name = shape.names[i];
        if (shape.tables[i] != 0) {
            const TableInfo& t = connection.table(shape.tables[i]);
            name = spelled(t.name, t.columns.value(shape.positions[i] - 1));
            if (name.compare(shape.names[i], Qt::CaseInsensitive) != 0) {
                name = shape.names[i];  // an alias
            }
        }
        m_description.names << name;
        oneTable = oneTable && shape.tables[i] == shape.tables[0];
        positions << shape.positions[i];
    }
    if (!oneTable || positions.size() != m_fields) {
        return;
    }
    const TableInfo t = connection.table(shape.tables[0]);
    if (t.key == 0 || shape.positions[0] != t.key) {
        return;
    }
    PlanReads reads;
    collect(pg.genericPlan(sql).array().first().toObject()["Plan"].toObject(), reads);
    if (reads.more || reads.tables != QStringList{t.schema + '.' + t.name}) {
        return;
    }
    if (t.integerKey && !ordersItsRows(sql)) {
        orderByKey();
    }
    m_description.table = spelled(t.name);
    for (int i = 0; i < m_fields; ++i) {
        m_description.columns << spelled(t.name, t.columns.value(shape.positions[i] - 1));
    }
}

}  // namespace

namespace {

// Every role may create tables in the schema public before PostgreSQL 15,
// and temporary tables in any database: the workstations' role gets the
// program's tables and nothing more. The rights are taken from PUBLIC where
// the connected role may (as the owner of the schema or the database);
// where it may not, the lines say who must and how.
QStringList closePublicRights(PgConnection& pg) {
    QStringList notes;
    const QString schema = pg.executeOnce("SELECT current_schema()").value(0, 0).toString();
    const QString quotedSchema = pg.quotedIdentifier(schema);
    const QString quotedDatabase = pg.quotedIdentifier(pg.database());
    const auto holds = [&pg](const QString& sql) { return pg.executeOnce(sql).integer(0, 0) != 0; };
    if (holds("SELECT has_schema_privilege('public', current_schema(), 'CREATE')")) {
        if (holds("SELECT pg_has_role(nspowner, 'USAGE') FROM pg_namespace WHERE oid = "
                  "current_schema()::regnamespace")) {
            pg.executeOnce("REVOKE CREATE ON SCHEMA " + quotedSchema + " FROM PUBLIC");
        } else {
            notes << QString(
                         "A(z) '%1' sémában minden szerepkör, a munkaállomásoké is, létrehozhat "
                         "táblát (a PostgreSQL 15 előtti változatok alapbeállítása), és ezt a(z) "
                         "'%2' szerepkör nem vonhatja vissza. A séma tulajdonosa vagy a "
                         "kiszolgáló rendszergazdája tegye meg a(z) '%3' adatbázisban: REVOKE "
                         "CREATE ON SCHEMA %4 FROM PUBLIC;")
                         .arg(schema, pg.user(), pg.database(), quotedSchema);
        }
    }
    if (holds("SELECT has_database_privilege('public', current_database(), 'TEMPORARY')")) {
        if (holds("SELECT pg_has_role(datdba, 'USAGE') FROM pg_database WHERE datname = "
                  "current_database()")) {
            pg.executeOnce("REVOKE TEMPORARY ON DATABASE " + quotedDatabase + " FROM PUBLIC");
        } else {
            notes << QString(
                         "A(z) '%1' adatbázisban minden szerepkör, a munkaállomásoké is, "
                         "létrehozhat ideiglenes táblát, és ezt a(z) '%2' szerepkör nem vonhatja "
                         "vissza. Az adatbázis tulajdonosa vagy a kiszolgáló rendszergazdája "
                         "tegye meg: REVOKE TEMPORARY ON DATABASE %3 FROM PUBLIC;")
                         .arg(pg.database(), pg.user(), quotedDatabase);
        }
    }
    return notes;
}

// Refuses (DbError) a database that holds any table, view or sequence, and
// a ROLE (when given) that the server does not know; then creates the
// Hungarian collation and the program's tables, gives ROLE SELECT, INSERT,
// UPDATE and DELETE on them, and takes from PUBLIC the rights to create
// tables in the schema and temporary tables where the connected role may.
QStringList ServerConnection::createTables(const QString& role) {
    PgConnection& pg = *m_pg;
    if (holdsRelations(pg)) {
        throw DbError(errc::kGeneric,
                      QString("A(z) '%1' adatbázis nem üres, táblák vannak benne; a ZENDOR "
                              "táblái csak üres adatbázisban hozhatók létre.")
                          .arg(pg.database()));
    }
    if (!role.isEmpty() &&
        pg.executeOnce("SELECT count(*) FROM pg_roles WHERE rolname = ?", {role}).integer(0, 0) ==
            0) {
        throw DbError(errc::kGeneric,
                      QString("A(z) '%1' szerepkör nem létezik a kiszolgálón; a kiszolgáló "
                              "rendszergazdája hozza létre (createuser).")
                          .arg(role));
    }
    for (const QString& statement : createStatements()) {
        pg.executeOnce(statement);
    }
    for (const QString& statement : nameIndexStatements()) {
        pg.executeOnce(statement);
    }
    if (!role.isEmpty()) {
        pg.executeOnce(grantStatement(pg.quotedIdentifier(role)));
    }
    return closePublicRights(pg);
}

// The name indexes the database lacks (made before them), by their names
// in the current schema.
QList<NameIndex> missingNameIndexes(PgConnection& pg) {
    QStringList names;
    for (const NameIndex& i : nameIndexes()) {
        names << i.name;
    }
    const PgResult r = pg.executeOnce(
        "SELECT n.i FROM unnest(string_to_array(?, ',')) WITH ORDINALITY AS n(name, i) WHERE "
        "to_regclass(quote_ident(n.name)) IS NULL ORDER BY n.i",
        {names.join(',')}, Operation::Read);
    QList<NameIndex> missing;
    for (int row = 0; row < r.rowCount(); ++row) {
        missing << nameIndexes().at(static_cast<int>(r.integer(row, 0)) - 1);
    }
    return missing;
}

QStringList ServerConnection::nameIndexesMissing() {
    QStringList columns;
    for (const NameIndex& i : missingNameIndexes(*m_pg)) {
        columns << i.table + '.' + i.column;
    }
    return columns;
}

void ServerConnection::addNameIndexes() {
    for (const NameIndex& i : missingNameIndexes(*m_pg)) {
        m_pg->executeOnce(i.statement);
    }
}

void ServerConnection::createLedgerTables(const QString& role) {
    PgConnection& pg = *m_pg;
    QStringList statements;
    for (const TableDef& t : ledgerTables()) {
        QStringList columns;
        for (const ColumnDef& c : t.columns) {
            columns << quotedName(c.name) + ' ' + serverColumnType(c.type);
        }
        statements << "CREATE TABLE " + quotedName(t.name) + " (" + columns.join(", ") + ")";
    }
    statements << detail::ledgerIndexStatements(true);
    if (!role.isEmpty()) {
        statements << detail::ledgerGrantStatements(pg.quotedIdentifier(role));
    }
    for (const QString& statement : statements) {
        pg.executeOnce(statement);
    }
}

QString ServerConnection::rightsProblem() {
    PgConnection& pg = *m_pg;
    const QStringList missing = missingRights(catalogue());
    if (missing.isEmpty()) {
        return {};
    }
    return QString(
               "A(z) '%1' szerepkörnek nincs meg minden joga, amely a programnak kell. "
               "Hiányzik: %2.")
        .arg(pg.user(), missing.join(", "));
}

}  // namespace

void preload() {
    try {
        libpq();
    } catch (const DbError&) {
        // openServer() says so
    }
}

std::unique_ptr<engine::Connection> openServer(const QString& address, engine::Access access,
                                               int lockTimeoutMs, int answerTimeoutMs) {
    // The settings go with the session's first statement: one round trip.
    auto pg = std::make_unique<PgConnection>(address, answerTimeoutMs, lockTimeoutMs,
                                             access == engine::Access::ReadOnly);
    return std::make_unique<ServerConnection>(std::move(pg));
}

}  // namespace zendor::data::postgres
