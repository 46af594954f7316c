/*
 * Defines the stock ledger's tables and produces what surrounds them: indexes, triggers that
 * refuse changes, access rights, later column additions and the opening balance. One list of table
 * definitions feeds the look-ups, the checks for an existing ledger and the grants, so these
 * follow it when it changes. Several operations exist twice, for a Database and for an engine
 * connection, and the opening balance shares one body between the two. The tables have to exist
 * before their Seq rows are made, and both before the opening balance is booked, because booking
 * raises Seq rows but does not add them.
 */
#include "data/LedgerSchema.h"

#include <QDateTime>
#include <functional>

#include "data/Database.h"
#include "data/engine/Engine.h"
#include "data/engine/Session.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data {

namespace {

// Shared column types. kDocument also serves inside Bizonylat itself, where STORNO_BIZ_ID refers
// to another row of the same table.
const QString kKey = "INTEGER PRIMARY KEY";
const QString kDocument = "INTEGER REFERENCES \"Bizonylat\"(\"BIZ_ID\")";

// A document's columns after its key: a draft has the same ones, its number
// columns, STORNO_BIZ_ID and ROGZITVE left Null.
QVector<ColumnDef> documentColumns(const QString& key, const QString& reverses) {
    // The type of STORNO_BIZ_ID is passed in because a posted document's is a reference and a
    // draft's a plain integer. bookOpening inserts into Bizonylat by position, thirteen values
    // without column names, so a column added or moved here has to be matched there.
    return {{key, kKey},
            {"TIPUS", "TEXT"},
            {"SZAM", "TEXT"},
            {"EV", "INTEGER"},
            {"SORSZAM", "INTEGER"},
            {"DATUM", "TEXT"},
            {"B_ID", "INTEGER"},
            {"PARTNER_SZAM", "TEXT"},
            {"ATVEVO", "TEXT"},
            {"MEGJEGYZES", "TEXT"},
            {"STORNO_BIZ_ID", reverses},
            {"ROGZITETTE", "TEXT"},
            {"ROGZITVE", "TEXT"}};
}

QVector<ColumnDef> lineColumns(const QString& key, const QString& parent,
                               const QString& parentType) {
    // TETEL_ID carries no REFERENCES because the table it points to depends on TETEL_TIPUS: 'A'
    // for Alapanyag, 'C' for Csomagoló, 'K' for Késztermék. The database therefore does not check
    // it against the item tables.
    return {{key, kKey},
            {parent, parentType},
            {"TETEL_TIPUS", "TEXT"},
            {"TETEL_ID", "INTEGER"},
            {"MENNYISEG", "REAL"},
            {"EGYSEGAR", "REAL"},
            {"AFA_KAT", "REAL"},
            {"SARZS", "TEXT"},
            {"LEJARAT", "TEXT"}};
}

QVector<TableDef> makeLedgerTables() {
    // A table stands after those it refers to, so that creating them in this order finds every
    // REFERENCES target already there: documents, then their lines, then the moves that name both.
    return {
        {"Bizonylat", documentColumns("BIZ_ID", kDocument)},
        // A posted line also keeps what its production planned (last, as a
        // ledger made before it lacks it until upgrade); a draft's plan is
        // the bill of materials as it stands.
        {"BizonylatTétel",
         lineColumns("BT_ID", "BIZ_ID", kDocument) + QVector<ColumnDef>{{kPlanColumn, "REAL"}}},
        {"Készletmozgás",
         {{"KM_ID", kKey},
          {"BIZ_ID", kDocument},
          {"BT_ID", "INTEGER REFERENCES \"BizonylatTétel\"(\"BT_ID\")"},
          {"TETEL_TIPUS", "TEXT"},
          {"TETEL_ID", "INTEGER"},
          {"MENNYISEG", "REAL"},
          {"KESZLET_UTANA", "REAL"}}},
        // Each print of a posted document, so that a second print is marked
        // as a copy.
        {"BizonylatNyomtatás",
         {{"BNY_ID", kKey}, {"BIZ_ID", kDocument}, {"NYOMTATVA", "TEXT"}, {"NYOMTATTA", "TEXT"}}},
        {"Tervezet", documentColumns("TZ_ID", "INTEGER")},
        {"TervezetTétel",
         lineColumns("TT_ID", "TZ_ID", "INTEGER REFERENCES \"Tervezet\"(\"TZ_ID\")")},
        // One row per document type and year: its UPDATE takes the next
        // number and holds the row until the posting ends.
        {"BizonylatSorszám", {{"TIPUS", "TEXT"}, {"EV", "INTEGER"}, {"UTOLSO", "INTEGER"}}},
    };
}

// The tables only ever inserted into.
const QStringList kInsertOnly = {"Bizonylat", "BizonylatTétel", "Készletmozgás",
                                 "BizonylatNyomtatás"};

// Indexes: a number is given once per type and year, a document is reversed
// at most once, a counter row is one per type and year; the rest keep the
// look-ups of a document's lines and an item's moves quick.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
    bool unique;
};
// Rows with NULL in an indexed column do not collide in a unique index. That lets any number of
// documents leave STORNO_BIZ_ID empty, while two that reverse the same document are refused.
const IndexDef kIndexes[] = {
    {"Bizonylat_szam", "Bizonylat", "\"TIPUS\", \"EV\", \"SORSZAM\"", true},
    {"Bizonylat_storno", "Bizonylat", "\"STORNO_BIZ_ID\"", true},
    {"Bizonylat_datum", "Bizonylat", "\"TIPUS\", \"DATUM\"", false},
    {"BizonylatTetel_biz", "BizonylatTétel", "\"BIZ_ID\"", false},
    {"BizonylatTetel_tetel", "BizonylatTétel", "\"TETEL_TIPUS\", \"TETEL_ID\"", false},
    {"Keszletmozgas_biz", "Készletmozgás", "\"BIZ_ID\"", false},
    {"Keszletmozgas_tetel", "Készletmozgás", "\"TETEL_TIPUS\", \"TETEL_ID\"", false},
    {"BizonylatNyomtatas_biz", "BizonylatNyomtatás", "\"BIZ_ID\"", false},
    {"TervezetTetel_tz", "TervezetTétel", "\"TZ_ID\"", false},
    {"BizonylatSorszam_kulcs", "BizonylatSorszám", "\"TIPUS\", \"EV\"", true},
};

// Runs one statement: a query's rows, or nothing for a write.
using Run = std::function<QList<QVariantList>(const QString&, const QVariantList&, Operation)>;

// The opening balance: one numbered "NY" document whose lines and moves hold
// every item's stock as it stands, KESZLET itself left as it is.
void bookOpening(const Run& run, const QString& recordedBy) {
    // The clock is read once, so the year in the number, the date and the time of recording agree
    // even when this runs across midnight at New Year. No transaction is begun here; the caller's
    // holds the document, its lines, moves and counters together. Nothing looks for an earlier
    // opening either, so a second call books the stock again under the next number.
    const QDateTime now = QDateTime::currentDateTime();
    const int year = now.date().year();
    // The highest key in use, or 0 when there is no value to read, so that the first row gets key
    // 1. The name has to be one of the ledger's tables, since the pointer from ledgerTable is used
    // without a test.
    const auto largest = [&](const QString& table) {
        return run("SELECT " + detail::largestKey(*ledgerTable(table)), {}, Operation::Read)
            .value(0)
            .value(0)
            .toInt();
    };
    // The counter is per year, so the first opening of a year adds its row with 1. A counter that
    // stands at 3 gives 4 and is stored back as 4.
    const QList<QVariantList> counter =
        run("SELECT UTOLSO FROM BizonylatSorszám WHERE TIPUS = 'NY' AND EV = ?", {year},
            Operation::Read);
    int serial = 1;
    if (counter.isEmpty()) {
        run("INSERT INTO BizonylatSorszám VALUES ('NY', ?, 1)", {year}, Operation::Insert);
    } else {
        serial = counter.first().value(0).toInt() + 1;
        run("UPDATE BizonylatSorszám SET UTOLSO = ? WHERE TIPUS = 'NY' AND EV = ?", {serial, year},
            Operation::Update);
    }
    const int document = largest("Bizonylat") + 1;
    // Serial 1 of 2024 becomes NY-2024/00001, padded to five digits. The document is written
    // before its lines because they refer to it, and it is written even when no item has stock.
    run("INSERT INTO Bizonylat VALUES (?, 'NY', ?, ?, ?, ?, NULL, NULL, NULL, ?, NULL, ?, ?)",
        {document, QString("NY-%1/%2").arg(year).arg(serial, 5, 10, QChar('0')), year, serial,
         now.date().toString(Qt::ISODate), "Nyitókészlet a készletnyilvántartás kezdetekor",
         recordedBy, now.toString("yyyy-MM-dd HH:mm:ss")},
        Operation::Insert);
    int line = largest("BizonylatTétel");
    int move = largest("Készletmozgás");
    // Items with no stock, whether NULL or 0, get no line; a negative stock does. Packaging has no
    // AFA_KAT, so NULL keeps the three parts of the union the same width. The sort covers the
    // whole union, type first and key second, so lines are numbered in a fixed order. The sample
    // data would give 18 + 8 + 5 = 31 lines, its one product without stock being left out.
    const QList<QVariantList> items = run(
        "SELECT 'A', A_ID, KESZLET, AFA_KAT FROM Alapanyag WHERE coalesce(KESZLET, 0) <> 0 "
        "UNION ALL SELECT 'C', CS_ID, KESZLET, NULL FROM Csomagoló WHERE coalesce(KESZLET, 0) <> 0 "
        "UNION ALL SELECT 'K', K_ID, KESZLET, AFA_KAT FROM Késztermék WHERE "
        "coalesce(KESZLET, 0) <> 0 ORDER BY 1, 2",
        {}, Operation::Read);
    for (const QVariantList& item : items) {
        ++line;
        ++move;
        // Columns are named here because a ledger may or may not have the plan column at the end.
        // The unit price, batch and expiry are left NULL.
        run("INSERT INTO BizonylatTétel (BT_ID, BIZ_ID, TETEL_TIPUS, TETEL_ID, MENNYISEG, "
            "AFA_KAT) VALUES (?, ?, ?, ?, ?, ?)",
            {line, document, item[0], item[1], item[2], item[3]}, Operation::Insert);
        // The stock goes in twice, as the quantity moved and as the balance after it, because the
        // ledger starts from nothing: an item with 1850 in stock moves 1850 and stands at 1850.
        run("INSERT INTO Készletmozgás VALUES (?, ?, ?, ?, ?, ?, ?)",
            {move, document, line, item[0], item[1], item[2], item[2]}, Operation::Insert);
    }
    // The keys above were counted from the tables and not taken from Seq, so Seq is brought up to
    // them, or the next key drawn from it would already be in use. The condition lets a counter
    // rise but never fall.
    for (const QString key : {"Bizonylat", "BizonylatTétel", "Készletmozgás"}) {
        run("UPDATE Seq SET LAST_ID = " + detail::largestKey(*ledgerTable(key)) +
                " WHERE \"table\" = ? AND coalesce(LAST_ID, 0) < " +
                detail::largestKey(*ledgerTable(key)),
            {key}, Operation::Update);
    }
}

// The result keeps a reference to the database, so it must not outlive it. Rows come back only for
// Operation::Read; a query passed with another operation would yield an empty list.
Run runOn(Database& db) {
    return [&db](const QString& sql, const QVariantList& params, Operation op) {
        if (op == Operation::Read) {
            return db.rows(sql, params);
        }
        db.execute(sql, params, op);
        return QList<QVariantList>();
    };
}

Run runOn(engine::Connection& c) {
    return [&c](const QString& sql, const QVariantList& params, Operation op) {
        if (op == Operation::Read) {
            return engine::rowsOf(c, sql, params);
        }
        detail::execute(c, sql, params, op);
        return QList<QVariantList>();
    };
}

}  // namespace

// Built at the first call and constant from then on, so the pointers ledgerTable returns stay
// valid while the program runs.
const QVector<TableDef>& ledgerTables() {
    static const QVector<TableDef> tables = makeLedgerTables();
    return tables;
}

// The name has to match in case and accents; nullptr for any other.
const TableDef* ledgerTable(const QString& name) {
    for (const TableDef& t : ledgerTables()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

// A name in the main schema wins over one in the ledger, and nullptr means that neither has it.
const TableDef* knownTable(const QString& name) {
    const TableDef* t = schemaTable(name);
    return t != nullptr ? t : ledgerTable(name);
}

// BizonylatSorszám is absent because it has no key column to count. createLedgerTables looks each
// name up and uses the result untested, so a name here must be that of a ledger table.
const QStringList& ledgerSeqKeys() {
    static const QStringList keys = {"Bizonylat",          "BizonylatTétel", "Készletmozgás",
                                     "BizonylatNyomtatás", "Tervezet",       "TervezetTétel"};
    return keys;
}

// The counter table gets no DELETE, since a counter that disappears would start its numbers at 1
// again. Drafts get every right.
QString ledgerRights(const QString& table) {
    if (kInsertOnly.contains(table)) {
        return "SELECT, INSERT";
    }
    return table == "BizonylatSorszám" ? "SELECT, INSERT, UPDATE"
                                       : "SELECT, INSERT, UPDATE, DELETE";
}

// A table without columns is one that does not exist. A ledger with even one table missing counts
// as absent, but a missing plan column does not matter here; holdsPlanColumn tells that.
bool holdsLedger(Database& db) {
    for (const TableDef& t : ledgerTables()) {
        if (db.columnNames(t.name).isEmpty()) {
            return false;
        }
    }
    return true;
}

// Matched by exact name. Any other table gets an empty list, so callers can loop over the result
// without a test.
const QVector<ColumnDef>& lotColumns(const QString& table) {
    static const QVector<ColumnDef> tracked = {{"SARZSOS", "INTEGER"}};
    static const QVector<ColumnDef> shelfLife = {{"ELTARTHATOSAG", "INTEGER"}};
    static const QVector<ColumnDef> none;
    if (table == "Alapanyag" || table == "Csomagoló") {
        return tracked;
    }
    return table == "Késztermék" ? shelfLife : none;
}

QStringList lotColumnNames(const QString& table) {
    QStringList names;
    for (const ColumnDef& c : lotColumns(table)) {
        names << c.name;
    }
    return names;
}

bool holdsLotColumns(Database& db) {
    // The same three tables as detail::lotTables, and to be kept in step with it. Names are
    // compared without case because a server may report them folded to lower case.
    for (const QString& table :
         {QString("Alapanyag"), QString("Csomagoló"), QString("Késztermék")}) {
        const QStringList found = db.columnNames(table);
        for (const ColumnDef& c : lotColumns(table)) {
            if (!found.contains(c.name, Qt::CaseInsensitive)) {
                return false;
            }
        }
    }
    return true;
}

bool holdsPlanColumn(Database& db) {
    return db.columnNames("BizonylatTétel").contains(kPlanColumn, Qt::CaseInsensitive);
}

// To be called only when holdsPlanColumn is false, as adding a column that exists fails. Lines
// already posted get NULL, and where the triggers below are installed, it cannot be filled in
// later by an UPDATE.
void addPlanColumn(Database& db) {
    // A quantity as the ledger's own REAL columns hold it: a server's REAL
    // has only six digits.
    db.execute(QString("ALTER TABLE BizonylatTétel ADD COLUMN %1 %2")
                   .arg(kPlanColumn, db.isServer() ? "DOUBLE PRECISION" : "REAL"),
               {}, Operation::Execute);
}

void addLotColumns(Database& db) {
    for (const QString& statement : detail::lotColumnStatements()) {
        db.execute(statement, {}, Operation::Execute);
    }
}

// The engine makes the tables first because each Seq row starts from the largest key found in its
// table. With seqRows false the Seq rows are left to the caller. They are inserted without looking
// for existing ones, so this is for a database that has none yet.
void createLedgerTables(Database& db, const QString& grantRole, bool seqRows) {
    db.m_session->engine().createLedgerTables(grantRole);
    if (seqRows) {
        for (const QString& key : ledgerSeqKeys()) {
            db.execute("INSERT INTO Seq VALUES (?, " + detail::largestKey(*ledgerTable(key)) + ")",
                       {key}, Operation::Insert);
        }
    }
}

void bookOpeningBalance(Database& db, const QString& recordedBy) {
    bookOpening(runOn(db), recordedBy);
}

namespace detail {

QStringList ledgerIndexStatements(bool folded) {
    QStringList statements;
    for (const IndexDef& i : kIndexes) {
        // Written with the schema's spelling; a server folds every name.
        const QString columns = QString::fromUtf8(i.columns);
        // With folded set, Bizonylat_szam covers ("tipus", "ev", "sorszam"): a quoted name is
        // matched by case, so it has to be spelled as the server stored it.
        statements << QString("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(i.unique ? "UNIQUE " : "", quotedName(i.name),
                               quotedName(QString::fromUtf8(i.table)),
                               folded ? columns.toLower() : columns);
    }
    return statements;
}

QStringList ledgerTriggerStatements() {
    // A posted document is corrected by a reversing document, never by
    // editing: the file itself refuses it to every program.
    QStringList statements;
    // Two triggers for each insert-only table, eight in all. The message goes into a quoted SQL
    // text as it is, so it must not contain an apostrophe. They fire for each row, so a statement
    // that matches no row passes without an error.
    for (const QString& table : kInsertOnly) {
        const QString what =
            table == "Készletmozgás" ? "A készletmozgás nem módosítható és nem törölhető."
            : table == "BizonylatNyomtatás" ? "A bizonylat nyomtatásának nyilvántartása nem "
                                              "módosítható és nem törölhető."
                                            : "A véglegesített bizonylat nem módosítható és nem "
                                              "törölhető; a hibás bizonylatot sztornózni kell.";
        for (const QString event : {"UPDATE", "DELETE"}) {
            statements << QString(
                              "CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT "
                              "RAISE(ABORT, '%4'); END")
                              .arg(quotedName(table + "_" + event.toLower() + "_tiltva"), event,
                                   quotedName(table), what);
        }
    }
    return statements;
}

// The role has to arrive already quoted, as it is put into the statement unchanged. One statement
// is made for each table, with the rights ledgerRights gives it.
QStringList ledgerGrantStatements(const QString& quotedRole) {
    QStringList statements;
    for (const TableDef& t : ledgerTables()) {
        statements << "GRANT " + ledgerRights(t.name) + " ON TABLE " + quotedName(t.name) + " TO " +
                          quotedRole;
    }
    return statements;
}

void bookOpeningBalance(engine::Connection& connection, const QString& recordedBy) {
    bookOpening(runOn(connection), recordedBy);
}

const QStringList& lotTables() {
    static const QStringList tables = {"Alapanyag", "Csomagoló", "Késztermék"};
    return tables;
}

bool holdsLotColumns(engine::Connection& connection) {
    for (const QString& table : lotTables()) {
        const QStringList found = connection.columnNames(table);
        for (const ColumnDef& c : lotColumns(table)) {
            if (!found.contains(c.name, Qt::CaseInsensitive)) {
                return false;
            }
        }
    }
    return true;
}

// One statement per column, such as ALTER TABLE Alapanyag ADD COLUMN SARZSOS INTEGER. No default
// is given, so existing items have NULL there. A table takes part only if lotTables lists it and
// lotColumns has columns for it.
QStringList lotColumnStatements() {
    // Unquoted, so each store spells them as it spells the tables' own.
    QStringList statements;
    for (const QString& table : lotTables()) {
        for (const ColumnDef& c : lotColumns(table)) {
            statements << "ALTER TABLE " + table + " ADD COLUMN " + c.name + " " + c.type;
        }
    }
    return statements;
}

// Each statement fails if its column is already there, so holdsLotColumns is to be asked first.
void addLotColumns(engine::Connection& connection) {
    for (const QString& statement : lotColumnStatements()) {
        execute(connection, statement, {}, Operation::Execute);
    }
}

bool holdsPlanColumn(engine::Connection& connection) {
    return connection.columnNames("BizonylatTétel").contains(kPlanColumn, Qt::CaseInsensitive);
}

bool holdsLedger(engine::Connection& connection) {
    for (const TableDef& t : ledgerTables()) {
        if (connection.columnNames(t.name).isEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

}  // namespace zendor::data
