#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/DbError.h"
#include "data/DemoData.h"
#include "data/Internal.h"

namespace zendor::data {

using detail::article;
using detail::insertRow;
using detail::Op;
using detail::quoted;

namespace {

// Name columns sort in Hungarian alphabetical order: they are declared
// COLLATE NOCASE, and our connections replace NOCASE with the Hungarian
// collation (Collation.cpp), while other SQLite tools keep reading and sorting
// them with their own NOCASE. No index may ever be put on these columns: an
// index ordered by one of the two collations looks corrupt to the other.
const QString kName = "TEXT COLLATE NOCASE";
const QString kKey = "INTEGER PRIMARY KEY";

QVector<ColumnDef> partnerColumns(const QString& key) {
    return {{key, kKey},           {"B_NEV", kName},      {"B_IRSZAM", "TEXT"},
            {"B_CIM", "TEXT"},     {"B_IRSZAM2", "TEXT"}, {"B_CIM2", "TEXT"},
            {"B_ADOSZAM", "TEXT"}, {"B_BANK", "TEXT"},    {"B_BANKSZAMLASZAM", "TEXT"},
            {"B_TELEFON", "TEXT"}, {"B_FAX", "TEXT"},     {"B_KAPCSOLATTARTO", "TEXT"}};
}

QVector<TableDef> makeTables() {
    return {
        {"Alapegységek", {{"E_ID", kKey}, {"EGYSEG", kName}}},
        {"Alapanyag",
         {{"A_ID", kKey},
          {"NEV", kName},
          {"EXTRA_ATTR", "TEXT"},
          {"EGYSEG", "INTEGER"},
          {"KESZLET", "REAL"},
          {"MIN_KESZLET", "REAL"},
          {"VTSZ", "TEXT"},
          {"AFA_KAT", "REAL"},
          {"MEMO", "TEXT"}}},
        {"Csomagoló",
         {{"CS_ID", kKey},
          {"DESCRIPTION", kName},
          {"MEMO", "TEXT"},
          {"T_EGYSEG", "INTEGER"},
          {"T_MENNYISEG", "REAL"},
          {"EGYSEG", "INTEGER"},
          {"KESZLET", "REAL"},
          {"MIN_KESZLET", "REAL"}}},
        {"Késztermék",
         {{"K_ID", kKey},
          {"NEV", kName},
          {"EXTRA_ATTR", "TEXT"},
          {"EGYSEG", "INTEGER"},
          {"KESZLET", "REAL"},
          {"VTSZ", "TEXT"},
          {"AFA_KAT", "REAL"},
          {"MEMO", "TEXT"},
          {"AR", "REAL"},
          {"AR2", "REAL"},
          {"AR3", "REAL"},
          {"AR4", "REAL"},
          {"AR5", "REAL"}}},
        {"Beszállítók", partnerColumns("B_ID")},
        {"Megrendelők", partnerColumns("M_ID")},
        {"AlapanyagÁrak",
         {{"AR_ID", kKey}, {"A_ID", "INTEGER"}, {"B_ID", "INTEGER"}, {"AR", "REAL"}}},
        // The bill of materials refers to its product and its component: a
        // product, raw material or packaging material still in use cannot be
        // deleted, and no component row is ever orphaned.
        {"KésztermékAlapanyag",
         {{"KA_ID", kKey},
          {"K_ID", "INTEGER REFERENCES \"Késztermék\"(\"K_ID\")"},
          {"A_ID", "INTEGER REFERENCES \"Alapanyag\"(\"A_ID\")"},
          {"MENNYISEG", "REAL"}}},
        {"KésztermékCsomagoló",
         {{"KCS_ID", kKey},
          {"K_ID", "INTEGER REFERENCES \"Késztermék\"(\"K_ID\")"},
          {"CS_ID", "INTEGER REFERENCES \"Csomagoló\"(\"CS_ID\")"},
          {"MENNYISEG", "REAL"}}},
        {"Seq", {{"TABLE", "TEXT PRIMARY KEY"}, {"LAST_ID", "INTEGER"}}},
    };
}

// The own company: the reserved supplier row B_ID 0.
const QVariantList kOwnCompany = {0,
                                  "Zendor Sütőipari és Édesipari Kft.",
                                  "6724",
                                  "Szeged, Kossuth Lajos sugárút 54.",
                                  "6728",
                                  "Szeged, Budai Nagy Antal utca 9. (üzem)",
                                  "2458913406",
                                  "OTP Bank Nyrt.",
                                  "117350052051234500000000",
                                  "+36 62 555 0140",
                                  "+36 62 555 0141",
                                  "Kovácsné Szabó Erika"};

QString createStatement(const TableDef& table) {
    QStringList columns;
    for (const ColumnDef& c : table.columns) {
        columns << quoted(c.name) + ' ' + c.type;
    }
    return "CREATE TABLE " + quoted(table.name) + " (" + columns.join(", ") + ")";
}

// Closes a connection opened by openConnection when the scope ends.
struct ConnectionGuard {
    QString name;
    ~ConnectionGuard() {
        if (!name.isEmpty()) {
            detail::closeConnection(name);
        }
    }
};

QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QStringList columnNames(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
    q.addBindValue(table);
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), detail::pathOf(db), Op::Read);
    }
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

// The problem of one table's columns, or an empty text.
QString tableProblem(const QSqlDatabase& db, const TableDef& table) {
    const QStringList found = columnNames(db, table.name);
    if (found.isEmpty()) {
        return QString("A fájl nem ZENDOR adatbázis: hiányzik %1 '%2' tábla.")
            .arg(article(table.name), table.name);
    }
    QStringList expected;
    for (const ColumnDef& c : table.columns) {
        expected << c.name;
    }
    if (found.join(',').compare(expected.join(','), Qt::CaseInsensitive) != 0) {
        return capitalized(
            QString("%1 '%2' tábla oszlopai nem a várt sorrendben vannak. Várt: "
                    "%3; a fájlban: %4.")
                .arg(article(table.name), table.name, expected.join(", "), found.join(", ")));
    }
    return {};
}

// The two rules that keep a bill of materials whole: a raw material or a
// packaging material in use cannot be deleted. A file without them would let
// the editors delete what a product still uses.
QString referenceProblem(const QSqlDatabase& db) {
    const struct {
        const char* table;
        const char* column;
        const char* target;
        const char* targetKey;
    } rules[] = {{"KésztermékAlapanyag", "A_ID", "Alapanyag", "A_ID"},
                 {"KésztermékCsomagoló", "CS_ID", "Csomagoló", "CS_ID"}};
    for (const auto& rule : rules) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            "SELECT \"table\", \"to\" FROM pragma_foreign_key_list(?) WHERE \"from\" = ? "
            "COLLATE NOCASE");
        q.addBindValue(QString(rule.table));
        q.addBindValue(QString(rule.column));
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), detail::pathOf(db), Op::Read);
        }
        bool found = false;
        while (q.next()) {
            const bool toTable =
                q.value(0).toString().compare(rule.target, Qt::CaseInsensitive) == 0;
            const bool toKey = q.value(1).isNull() || q.value(1).toString().compare(
                                                          rule.targetKey, Qt::CaseInsensitive) == 0;
            found = found || (toTable && toKey);
        }
        if (!found) {
            return capitalized(QString("%1 '%2' tábla '%3' oszlopa nem hivatkozik %4 '%5' "
                                       "táblára, így a felhasznált tételek is törölhetők volnának.")
                                   .arg(article(rule.table), rule.table, rule.column,
                                        article(rule.target), rule.target));
        }
    }
    return {};
}

// Runs a query and gives its rows as lists of values; throws DbError.
QList<QVariantList> rowsOf(const QSqlDatabase& db, const QString& path, const QString& sql,
                           const QVariantList& params = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params) {
        q.addBindValue(p);
    }
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), path, Op::Read);
    }
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row << q.value(i);
        }
        rows << row;
    }
    if (q.lastError().isValid()) {
        throw detail::toDbError(q.lastError(), path, Op::Read);
    }
    return rows;
}

constexpr int kMaxLinesPerKind = 20;

void appendCapped(QStringList& problems, const QStringList& lines) {
    for (int i = 0; i < lines.size() && i < kMaxLinesPerKind; ++i) {
        problems << lines[i];
    }
    if (lines.size() > kMaxLinesPerKind) {
        problems << QString("... és még %1 hasonló hiba.").arg(lines.size() - kMaxLinesPerKind);
    }
}

const TableDef* findTable(const QString& name) {
    for (const TableDef& t : schemaTables()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

void checkSeq(const QSqlDatabase& db, const QString& path, const QSet<QString>& sound,
              QStringList& problems) {
    if (!sound.contains("Seq")) {
        return;
    }
    for (const QString& key : seqKeys()) {
        const QList<QVariantList> rows =
            rowsOf(db, path, "SELECT \"LAST_ID\" FROM \"Seq\" WHERE \"TABLE\" = ?", {key});
        const QString table = seqKeyTable(key);
        if (rows.isEmpty()) {
            problems << QString(
                            "A 'Seq' táblából hiányzik %1 '%2' számláló sora: a program addig "
                            "nem vehet fel új sort %3 '%4' táblába. Helyreállítás: zendor-db "
                            "check --repair (a számlálót a tábla legnagyobb kulcsából állítja "
                            "vissza).")
                            .arg(article(key), key, article(table), table);
            continue;
        }
        const TableDef* def = findTable(table);
        if (def == nullptr || !sound.contains(table)) {
            continue;
        }
        const QVariant last = rows.first().value(0);
        const QVariant highest =
            rowsOf(db, path,
                   "SELECT max(" + quoted(def->columns[0].name) + ") FROM " + quoted(table))
                .first()
                .value(0);
        if (last.isNull()) {
            problems << QString("A 'Seq' tábla '%1' számlálója üres (Null).").arg(key);
        } else if (!highest.isNull() && last.toLongLong() < highest.toLongLong()) {
            problems << QString(
                            "A 'Seq' tábla '%1' számlálója (%2) elmarad %3 '%4' tábla "
                            "legnagyobb kulcsától (%5).")
                            .arg(key)
                            .arg(last.toLongLong())
                            .arg(article(table), table)
                            .arg(highest.toLongLong());
        }
    }
}

// Every EGYSEG and T_EGYSEG names an existing unit.
void checkUnits(const QSqlDatabase& db, const QString& path, const QSet<QString>& sound,
                QStringList& problems) {
    if (!sound.contains("Alapegységek")) {
        return;
    }
    if (rowsOf(db, path, "SELECT count(*) FROM \"Alapegységek\"").first().value(0).toInt() == 0) {
        problems << "Az 'Alapegységek' tábla üres: a készletelemek szerkesztői nem nyílnak meg.";
    }
    struct UnitColumn {
        QString table, key, column;
    };
    const QList<UnitColumn> columns = {{"Alapanyag", "A_ID", "EGYSEG"},
                                       {"Csomagoló", "CS_ID", "T_EGYSEG"},
                                       {"Csomagoló", "CS_ID", "EGYSEG"},
                                       {"Késztermék", "K_ID", "EGYSEG"}};
    QStringList lines;
    for (const UnitColumn& u : columns) {
        if (!sound.contains(u.table)) {
            continue;
        }
        const QString t = quoted(u.table), k = quoted(u.key), c = quoted(u.column);
        const auto rows =
            rowsOf(db, path,
                   "SELECT " + k + ", " + c + " FROM " + t + " WHERE " + c + " IS NULL OR " + c +
                       " NOT IN (SELECT \"E_ID\" FROM \"Alapegységek\") ORDER BY " + k);
        for (const QVariantList& row : rows) {
            lines << capitalized(QString("%1 '%2' tábla %3 kulcsú sorának %4 oszlopa (%5) nem "
                                         "létező mértékegységre mutat.")
                                     .arg(article(u.table), u.table, row[0].toString(), u.column,
                                          row[1].isNull() ? "Null" : row[1].toString()));
        }
    }
    appendCapped(problems, lines);
}

// An index ordered by NOCASE (the name columns' own collation, or one named
// in the index) is built by one NOCASE and read by the other: to our
// connections an index that another tool built looks corrupt, and one that
// we built looks corrupt to other tools.
QStringList nameIndexProblems(const QSqlDatabase& db, const QString& path) {
    QStringList problems;
    for (const QVariantList& row : rowsOf(db, path, nameIndexQuery())) {
        // One made by a UNIQUE constraint of the table cannot be dropped.
        const QString repair = row[3].toBool() ? " Helyreállítás: zendor-db check --repair "
                                                 "(törli az indexet)."
                                               : QString();
        problems << capitalized(
            QString("%1 '%2' tábla '%3' oszlopán index van (%4). Névoszlopon nem lehet index: "
                    "a program magyar ábécérendben rendez, ezért az index sérültnek "
                    "látszik.")
                .arg(article(row[0].toString()), row[0].toString(), row[2].toString(),
                     row[1].toString()) +
            repair);
    }
    return problems;
}

void checkIntegrity(const QSqlDatabase& db, const QString& path, const QSet<QString>& sound,
                    QStringList& problems) {
    QStringList lines;
    for (const QVariantList& row : rowsOf(db, path, "PRAGMA integrity_check")) {
        if (row.value(0).toString() != "ok") {
            lines << "Az adatbázis sérült: " + row.value(0).toString();
        }
    }
    appendCapped(problems, lines);
    lines.clear();
    // table, rowid, parent, fkid; a missing parent table is reported already.
    for (const QVariantList& row : rowsOf(db, path, "PRAGMA foreign_key_check")) {
        if (!sound.contains(row[2].toString())) {
            continue;
        }
        lines << capitalized(
            QString("%1 '%2' tábla %3 kulcsú sora nem létező '%4' rekordra hivatkozik.")
                .arg(article(row[0].toString()), row[0].toString(), row[1].toString(),
                     row[2].toString()));
    }
    appendCapped(problems, lines);
}

}  // namespace

namespace detail {

const QStringList& unitsOfMeasure() {
    // Units a Hungarian manufacturer works with; E_ID in this order.
    static const QStringList units = {"kg",      "g",   "dkg",    "t",     "l",      "dl",   "ml",
                                      "db",      "pár", "csomag", "doboz", "karton", "láda", "zsák",
                                      "tekercs", "m",   "m²",     "m³",    "raklap"};
    return units;
}

}  // namespace detail

const QString& nameIndexQuery() {
    static const QString sql =
        "SELECT m.tbl_name, m.name, i.name, m.sql IS NOT NULL FROM sqlite_master m, "
        "pragma_index_xinfo(m.name) i WHERE m.type = 'index' AND i.key AND i.name IS NOT NULL "
        "AND upper(i.coll) = 'NOCASE' ORDER BY m.tbl_name, m.name, i.seqno";
    return sql;
}

const QVector<TableDef>& schemaTables() {
    static const QVector<TableDef> tables = makeTables();
    return tables;
}

const QStringList& seqKeys() {
    static const QStringList keys = {"Alapanyag",           "Csomagoló",          "Késztermék",
                                     "Beszállítók",         "Megrendelők",        "AlapanyagÁrak",
                                     "KésztermékAlapanyag", "KésztermékCsomagoló"};
    return keys;
}

QString seqKeyTable(const QString& seqKey) {
    // Every counter is named after the table whose keys it hands out.
    return seqKeys().contains(seqKey) ? seqKey : QString();
}

void createDatabaseFile(const QString& path, bool demo) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString file = QDir::toNativeSeparators(absolute);
    {
        // Created exclusively: an existing file (or a link) is never touched.
        QFile f(absolute);
        if (QFileInfo(absolute).isSymLink() || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(absolute) || QFileInfo(absolute).isSymLink()) {
                throw DbError(errc::kCantOpen, "A fájl már létezik, nem írom felül: " + file);
            }
            throw DbError(errc::kCantOpen, "Az adatbázisfájl nem hozható létre: " + file + " (" +
                                               f.errorString() + ")");
        }
    }
    try {
        ConnectionGuard guard{detail::openConnection(absolute, "rw", 2000)};
        const QSqlDatabase db = QSqlDatabase::database(guard.name, false);
        detail::exec(db, "BEGIN", absolute, Op::Execute);
        for (const TableDef& t : schemaTables()) {
            detail::exec(db, createStatement(t), absolute, Op::Execute);
        }
        const QStringList& units = detail::unitsOfMeasure();
        for (int i = 0; i < units.size(); ++i) {
            insertRow(db, absolute, "Alapegységek", {i + 1, units[i]});
        }
        insertRow(db, absolute, "Beszállítók", kOwnCompany);
        if (demo) {
            insertDemoData(db, absolute);
        }
        for (const QString& key : seqKeys()) {
            const TableDef* t = findTable(seqKeyTable(key));
            insertRow(db, absolute, "Seq", {key, 0});
            QSqlQuery q(db);
            q.prepare("UPDATE \"Seq\" SET \"LAST_ID\" = (SELECT coalesce(max(" +
                      quoted(t->columns[0].name) + "), 0) FROM " + quoted(t->name) +
                      ") WHERE \"TABLE\" = ?");
            q.addBindValue(key);
            if (!q.exec()) {
                throw detail::toDbError(q.lastError(), absolute, Op::Update);
            }
        }
        detail::exec(db, "COMMIT", absolute, Op::Execute);
    } catch (...) {
        QFile::remove(absolute);
        QFile::remove(absolute + "-journal");
        throw;
    }
}

QStringList checkDatabaseFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(absolute)) {
        return {"Az adatbázisfájl nem található: " + QDir::toNativeSeparators(absolute)};
    }
    QStringList problems;
    // A journal left beside the file by a program that stopped during a save
    // is rolled back at the next read-write opening, which brings the file
    // back to its last saved state; a read-only connection cannot, and would
    // call the file read-only. The check opens it read-write then.
    const bool interrupted = QFileInfo(absolute + "-journal").size() > 0;
    if (interrupted) {
        try {
            ConnectionGuard rollback{detail::openConnection(absolute, "rw", 2000)};
        } catch (const DbError& e) {
            return {QString("Az adatbázisfájl utolsó mentése félbeszakadt (a napló: %1). A "
                            "program a következő megnyitáskor visszavonja a félbehagyott "
                            "módosítást; az ellenőrzés most nem teheti meg: %2")
                        .arg(QDir::toNativeSeparators(absolute + "-journal"), e.description())};
        }
    }
    try {
        ConnectionGuard guard{detail::openConnection(absolute, "ro", 2000)};
        const QSqlDatabase db = QSqlDatabase::database(guard.name, false);
        QSet<QString> sound;
        for (const TableDef& t : schemaTables()) {
            const QString problem = tableProblem(db, t);
            if (problem.isEmpty()) {
                sound << t.name;
            } else {
                problems << problem;
            }
        }
        if (sound.contains("KésztermékAlapanyag") && sound.contains("KésztermékCsomagoló")) {
            const QString problem = referenceProblem(db);
            if (!problem.isEmpty()) {
                problems << problem;
            }
        }
        checkSeq(db, absolute, sound, problems);
        checkUnits(db, absolute, sound, problems);
        problems << nameIndexProblems(db, absolute);
        checkIntegrity(db, absolute, sound, problems);
    } catch (const DbError& e) {
        problems << e.description();
    }
    return problems;
}

QString schemaProblem(const QString& connectionName) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    try {
        for (const TableDef& t : schemaTables()) {
            const QString problem = tableProblem(db, t);
            if (!problem.isEmpty()) {
                return problem;
            }
        }
        const QString problem = referenceProblem(db);
        if (!problem.isEmpty()) {
            return problem;
        }
        return nameIndexProblems(db, detail::pathOf(db)).value(0);
    } catch (const DbError& e) {
        return e.description();
    }
}

}  // namespace zendor::data
