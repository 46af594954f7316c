#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/Database.h"
#include "data/DbError.h"
#include "data/LedgerSchema.h"
#include "data/Wording.h"
#include "data/engine/Session.h"
#include "data/schema/SchemaDetail.h"

namespace zendor::data {

using detail::insertRow;

namespace {

// Name columns sort in Hungarian alphabetical order: they are declared
// COLLATE NOCASE, and our connections replace NOCASE with the Hungarian
// collation (data/NameOrder.h, installed by the file store), while other SQLite tools keep reading
// and sorting them with their own NOCASE. No index may ever be put on these columns: an index
// ordered by one of the two collations looks corrupt to the other.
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

QStringList TableDef::columnNames() const {
    QStringList names;
    for (const ColumnDef& c : columns) {
        names << c.name;
    }
    return names;
}

const QVector<TableDef>& schemaTables() {
    static const QVector<TableDef> tables = makeTables();
    return tables;
}

const TableDef* schemaTable(const QString& name) {
    for (const TableDef& t : schemaTables()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

// A file's tables and columns keep the schema's own spelling (other tools
// show it); statements reach them in any ASCII case, as quotedName folds.
QString createTableStatement(const TableDef& table) {
    const auto spelled = [](const QString& name) {
        return '"' + QString(name).replace('"', "\"\"") + '"';
    };
    QStringList columns;
    for (const ColumnDef& c : table.columns) {
        columns << spelled(c.name) + ' ' + c.type;
    }
    return "CREATE TABLE " + spelled(table.name) + " (" + columns.join(", ") + ")";
}

QString quotedName(const QString& name) {
    return detail::quoted(name);
}

const QStringList& seqKeys() {
    static const QStringList keys = {"Alapanyag",           "Csomagoló",          "Késztermék",
                                     "Beszállítók",         "Megrendelők",        "AlapanyagÁrak",
                                     "KésztermékAlapanyag", "KésztermékCsomagoló"};
    return keys;
}

QString seqKeyTable(const QString& seqKey) {
    // Every counter is named after the table whose keys it hands out.
    return seqKeys().contains(seqKey) || ledgerSeqKeys().contains(seqKey) ? seqKey : QString();
}

namespace {

// The rows of a new database: the units of measure, the own company, with
// DEMO the sample data and its opening balance, and each Seq counter at its
// table's largest key.
void fillNew(engine::Connection& db, bool demo) {
    const QStringList& units = detail::unitsOfMeasure();
    for (int i = 0; i < units.size(); ++i) {
        insertRow(db, "Alapegységek", {i + 1, units[i]});
    }
    insertRow(db, "Beszállítók", kOwnCompany);
    if (demo) {
        detail::insertDemoData(db);
    }
    if (demo) {
        detail::bookOpeningBalance(db, "zendor-db");
    }
    for (const QString& key : seqKeys() + ledgerSeqKeys()) {
        const TableDef* t = knownTable(seqKeyTable(key));
        insertRow(db, "Seq", {key, 0});
        detail::execute(
            db, "UPDATE Seq SET LAST_ID = " + detail::largestKey(*t) + " WHERE \"table\" = ?",
            {key}, Operation::Update);
    }
}

// Prepares the new, empty database at LOCATION: its tables with the lots'
// columns, the ledger's, where the store has roles GRANT_ROLE's rights on
// them, and fillNew's rows, in one transaction. Gives what is left for an administrator to do.
QStringList createDatabase(const engine::Location& location, bool demo, const QString& grantRole) {
    const auto db = engine::open(location, engine::Access::ReadWrite);
    db->begin();
    const QStringList notes = db->createTables(grantRole);
    db->createLedgerTables(grantRole);
    detail::addLotColumns(*db);
    fillNew(*db, demo);
    db->commit();
    return notes;
}

}  // namespace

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
        createDatabase(engine::Location::file(absolute), demo, {});
    } catch (...) {
        QFile::remove(absolute);
        QFile::remove(absolute + "-journal");
        throw;
    }
}

QStringList createServerDatabase(const QString& address, bool demo, const QString& grantRole) {
    return createDatabase(engine::Location::onServer(address), demo, grantRole);
}

std::optional<QStringList> otherColumns(Database& db, const TableDef& table) {
    const QStringList found = db.columnNames(table.name);
    // The lots' columns follow the table's own columns, or are not there yet.
    const auto matches = [&](const QStringList& expected) {
        return found.join(',').compare(expected.join(','), Qt::CaseInsensitive) == 0;
    };
    // A ledger made before the plan's column lacks it.
    QStringList withoutPlan = table.columnNames();
    withoutPlan.removeAll(kPlanColumn);
    if (!found.isEmpty() && (matches(table.columnNames()) ||
                             matches(table.columnNames() + lotColumnNames(table.name)) ||
                             (table.name == "BizonylatTétel" && matches(withoutPlan)))) {
        return std::nullopt;
    }
    return found;
}

QString tableProblem(Database& db, const TableDef& table) {
    const std::optional<QStringList> found = otherColumns(db, table);
    if (!found) {
        return {};
    }
    if (found->isEmpty()) {
        return QString("%1 nem ZENDOR adatbázis: hiányzik %2 '%3' tábla.")
            .arg(db.nameAsSubject(), article(table.name), table.name);
    }
    return capitalized(
        QString("%1 '%2' tábla oszlopai nem a várt sorrendben vannak. Várt: %3; %4: %5.")
            .arg(article(table.name), table.name, table.columnNames().join(", "), db.nameAsPlace(),
                 found->join(", ")));
}

// The two rules that keep a bill of materials whole: a raw material or a
// packaging material in use cannot be deleted. A file without them would let
// the editors delete what a product still uses.
QString referenceProblem(Database& db) {
    const struct {
        const char* table;
        const char* column;
        const char* target;
        const char* targetKey;
    } rules[] = {{"KésztermékAlapanyag", "A_ID", "Alapanyag", "A_ID"},
                 {"KésztermékCsomagoló", "CS_ID", "Csomagoló", "CS_ID"}};
    for (const auto& rule : rules) {
        bool found = false;
        for (const Reference& r : db.references(rule.table)) {
            found = found ||
                    (r.column.compare(rule.column, Qt::CaseInsensitive) == 0 &&
                     r.table.compare(rule.target, Qt::CaseInsensitive) == 0 &&
                     (r.key.isEmpty() || r.key.compare(rule.targetKey, Qt::CaseInsensitive) == 0));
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

// An index ordered by the collation our connections replace is built by one
// order and read by the other: to our connections an index that another tool
// built looks corrupt, and one that we built looks corrupt to other tools.
QStringList nameIndexProblems(Database& db, bool offerRepair) {
    QStringList problems;
    for (const FoldedIndex& i : db.foldedIndexes()) {
        // One made by a UNIQUE constraint of the table cannot be dropped.
        const QString repair = i.droppable && offerRepair
                                   ? " Helyreállítás: zendor-db check --repair "
                                     "(törli az indexet)."
                                   : QString();
        problems << capitalized(
            QString("%1 '%2' tábla '%3' oszlopán index van (%4). Névoszlopon nem lehet index: "
                    "a program magyar ábécérendben rendez, ezért az index sérültnek "
                    "látszik.")
                .arg(article(i.table), i.table, i.column, i.index) +
            repair);
    }
    return problems;
}

namespace detail {

QString schemaProblem(Database& db) {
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
        return nameIndexProblems(db).value(0);
    } catch (const DbError& e) {
        return e.description();
    }
}

}  // namespace detail

}  // namespace zendor::data
