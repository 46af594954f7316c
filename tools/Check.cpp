// zendor-db check: everything that is wrong with a database file, each
// problem on a line of its own.

#include "tools/Check.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "app/Ledger.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "tools/Repair.h"
#include "tools/ToolDatabase.h"

namespace zendor::tools {

namespace {

using data::article;
using data::capitalized;
using data::quotedName;

// The limit holds for one call of appendCapped, so each kind of problem gets its own 20 lines and
// a flood of one kind does not hide the others.
constexpr int kMaxLinesPerKind = 20;
const QString kMoreProblems = "hasonló hiba.";

// What to do with a file whose pages do not read: the repair and the
// copies refuse it.
const QString kDamageAdvice =
    "A sérült fájlt a --repair nem javítja, és a backup és a copy sem másolja: állítsa vissza a "
    "legutóbbi biztonsági másolatot; ami még olvasható, azt a zendor-db export kiírja.";

// The name column of the tables whose rows have names.
QString nameColumn(const QString& table) {
    if (table == "Alapanyag" || table == "Késztermék") {
        return "NEV";
    }
    if (table == "Csomagoló") {
        return "DESCRIPTION";
    }
    if (table == "Beszállítók" || table == "Megrendelők") {
        return "B_NEV";
    }
    return {};
}

// "Liszt (3)", or the key alone for a row without a name.
QString named(const QVariant& key, const QVariant& name) {
    const QString shownKey = key.isNull() ? "Null" : key.toString();
    const QString text = name.toString();
    return text.isEmpty() ? shownKey : text + " (" + shownKey + ")";
}

// The row KEY of TABLE by its name, "Liszt (3)"; the key alone when the
// table has no names, the row is not there or cannot be read.
QString namedRowOf(data::Database& db, const QString& table, const QVariant& key) {
    const data::TableDef* def = data::schemaTable(table);
    const QString column = nameColumn(table);
    if (def == nullptr || column.isEmpty() || key.isNull()) {
        return named(key, {});
    }
    try {
        const QList<QVariantList> rows =
            db.rows("SELECT " + quotedName(column) + " FROM " + quotedName(table) + " WHERE " +
                        quotedName(def->columns[0].name) + " = ?",
                    {key});
        return named(key, rows.isEmpty() ? QVariant() : rows.first().value(0));
    } catch (const data::DbError&) {
        return named(key, {});
    }
}

// SQLite's integrity check, sorted: the entries of an index that do not
// match its table (the table's rows are whole), and faults of the file's
// structure (its pages), which only a backup mends.
struct Damage {
    QStringList indexes;          // in the order first named
    QHash<QString, int> entries;  // per index
    int structural = 0;
    QString firstPage;  // the page the first structural fault names, if any
};

Damage sortedDamage(const QStringList& lines) {
    static const QRegularExpression entry(
        "^(?:row \\d+ missing from index|wrong # of entries in index|non-unique entry in "
        "UNIQUE index) (.+)$");
    Damage d;
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch()) {
            const QString index = m.captured(1);
            if (!d.entries.contains(index)) {
                d.indexes << index;
            }
            ++d.entries[index];
            continue;
        }
        ++d.structural;
        if (d.firstPage.isEmpty()) {
            d.firstPage = damagedPage(line);
        }
    }
    return d;
}

// The damage of a file's structure, named once: how much SQLite's check
// lists of it varies with what the damaged pages happen to hold.
QString structureLine(data::Database& db, const Damage& d) {
    return data::fileErrorDescription(data::errc::kCorrupt, db.path()) +
           (d.firstPage.isEmpty() ? QString() : " (sérült lap: " + d.firstPage + ")") + ". " +
           kDamageAdvice;
}

// One line for each index whose entries do not match its table; those on
// name columns are named as repairable already.
QStringList indexLines(data::Database& db, const Damage& d) {
    QSet<QString> nameIndexes;
    for (const data::FoldedIndex& i : db.foldedIndexes()) {
        nameIndexes << i.index;
    }
    QStringList lines;
    for (const QString& index : d.indexes) {
        if (nameIndexes.contains(index)) {
            continue;
        }
        const QList<QVariantList> rows = db.rows(
            "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?", {index});
        const QString table = rows.isEmpty() ? QString() : rows.first().value(0).toString();
        const QString which =
            index.startsWith("sqlite_autoindex_") && !table.isEmpty()
                ? capitalized(QString("%1 '%2' tábla kulcsának indexe").arg(article(table), table))
                : capitalized(QString("%1 '%2' index").arg(article(index), index)) +
                      (table.isEmpty() ? QString()
                                       : QString(" (%1 '%2' táblán)").arg(article(table), table));
        lines << which + QString(
                             " sérült: bejegyzései nem egyeznek a tábla soraival (%1 eltérés). A "
                             "--repair ezt nem javítja: állítsa vissza a legutóbbi biztonsági "
                             "másolatot.")
                             .arg(d.entries.value(index));
    }
    return lines;
}

void checkSeq(data::Database& db, const QSet<QString>& sound, bool repairRuns,
              QStringList& problems) {
    if (!sound.contains("Seq")) {
        return;
    }
    for (const QString& key :
         data::seqKeys() + (sound.contains("Bizonylat") ? data::ledgerSeqKeys() : QStringList())) {
        const QList<QVariantList> rows =
            db.rows("SELECT LAST_ID FROM Seq WHERE \"table\" = ?", {key});
        const QString table = data::seqKeyTable(key);
        if (rows.isEmpty()) {
            problems << QString(
                            "A 'Seq' táblából hiányzik %1 '%2' számláló sora: a program addig "
                            "nem vehet fel új sort %3 '%4' táblába.")
                                .arg(article(key), key, article(table), table) +
                            (repairRuns ? " Helyreállítás: zendor-db check --repair (a számlálót "
                                          "a tábla legnagyobb kulcsából állítja vissza)."
                                        : QString());
            continue;
        }
        const data::TableDef* def = data::knownTable(table);
        if (def == nullptr || !sound.contains(table)) {
            continue;
        }
        const QVariant last = rows.first().value(0);
        const QVariant highest = db.rows("SELECT max(" + quotedName(def->columns[0].name) +
                                         ") FROM " + quotedName(table))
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
void checkUnits(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    if (!sound.contains("Alapegységek")) {
        return;
    }
    if (db.rows("SELECT count(*) FROM Alapegységek").first().value(0).toInt() == 0) {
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
        const QString t = quotedName(u.table), k = quotedName(u.key), c = quotedName(u.column);
        const QString n = quotedName(nameColumn(u.table));
        const auto rows =
            db.rows("SELECT " + k + ", " + c + ", " + n + " FROM " + t + " WHERE " + c +
                    " IS NULL OR " + c + " NOT IN (SELECT E_ID FROM Alapegységek) ORDER BY " + k);
        for (const QVariantList& row : rows) {
            lines << capitalized(QString("%1 '%2' tábla %3 sorának %4 oszlopa (%5) nem "
                                         "létező mértékegységre mutat.")
                                     .arg(article(u.table), u.table, rowByName(row[0], row[2]),
                                          u.column, row[1].isNull() ? "Null" : row[1].toString()));
        }
    }
    appendCapped(problems, lines, kMoreProblems);
}

// The bill of materials' rows that refer to a row that is not there, named
// by the product and the component they join.
void checkReferences(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    QStringList lines;
    // A missing parent table is reported already.
    for (const data::BrokenReference& r : db.brokenReferences()) {
        if (!sound.contains(r.target)) {
            continue;
        }
        QString joins;
        const QString component = r.table == "KésztermékAlapanyag"   ? "Alapanyag"
                                  : r.table == "KésztermékCsomagoló" ? "Csomagoló"
                                                                     : QString();
        const data::TableDef* def = data::schemaTable(r.table);
        if (!component.isEmpty() && def != nullptr) {
            const QString componentKey = def->columns[2].name;
            const QList<QVariantList> rows = db.rows(
                "SELECT K_ID, " + quotedName(componentKey) + " FROM " + quotedName(r.table) +
                    " WHERE " + quotedName(def->columns[0].name) + " = ?",
                {r.row});
            if (!rows.isEmpty()) {
                joins = QString(" (késztermék: %1, %2: %3)")
                            .arg(namedRowOf(db, "Késztermék", rows.first().value(0)),
                                 component == "Alapanyag" ? "alapanyag" : "csomagoló",
                                 namedRowOf(db, component, rows.first().value(1)));
            }
        }
        lines << capitalized(
            QString("%1 '%2' tábla %3 kulcsú sora%4 nem létező '%5' rekordra hivatkozik.")
                .arg(article(r.table), r.table, r.row, joins, r.target));
    }
    appendCapped(problems, lines, kMoreProblems);
}

// Rows that the look-up "one row per pair" or "already among the
// components" should have kept out: COLUMNS give the group's two keys, its
// two names, then the row's own key, ordered by group. One line per group,
// made by LINE from the group's first row and its keys.
void reportGroups(data::Database& db, const QString& sql, QStringList& problems,
                  const std::function<QString(const QVariantList&, const QStringList&)>& line) {
    QStringList lines;
    const QList<QVariantList> rows = db.rows(sql);
    for (int i = 0; i < rows.size();) {
        int end = i;
        QStringList keys;
        while (end < rows.size() && rows[end][0] == rows[i][0] && rows[end][1] == rows[i][1]) {
            keys << rows[end][4].toString();
            ++end;
        }
        lines << line(rows[i], keys);
        i = end;
    }
    appendCapped(problems, lines, kMoreProblems);
}

// Two prices of one raw material from one supplier: the price window shows
// and changes only one of them.
void checkPricePairs(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    if (!sound.contains("AlapanyagÁrak") || !sound.contains("Alapanyag") ||
        !sound.contains("Beszállítók")) {
        return;
    }
    reportGroups(
        db,
        "SELECT p.A_ID, p.B_ID, a.NEV, b.B_NEV, p.AR_ID FROM AlapanyagÁrak p "
        "LEFT JOIN Alapanyag a ON a.A_ID = p.A_ID LEFT JOIN Beszállítók b ON b.B_ID = p.B_ID "
        "WHERE EXISTS (SELECT 1 FROM AlapanyagÁrak q WHERE q.A_ID = p.A_ID AND q.B_ID = p.B_ID "
        "AND q.AR_ID <> p.AR_ID) ORDER BY p.A_ID, p.B_ID, p.AR_ID",
        problems, [](const QVariantList& row, const QStringList& keys) {
            // One pass over the text: a name's own "%1" stays as it is.
            return QString(
                       "Az 'AlapanyagÁrak' táblában %1 alapanyagnak %2 beszállítótól %3 ára van "
                       "(%4 kulcsú sorok), pedig egy párnak egy ára lehet: az \"Alapanyag árak "
                       "megadása\" ablak csak az egyiket mutatja és módosítja.")
                .arg(named(row[0], row[2]), named(row[1], row[3]), QString::number(keys.size()),
                     keys.join(", "));
        });
}

// One item twice in one product's bill of materials: the window lists it
// twice and cost counts it twice.
void checkComponentPairs(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    const struct {
        const char* table;
        const char* key;
        const char* item;
        const char* itemTable;
        const char* itemName;
        const char* what;
    } lists[] = {
        {"KésztermékAlapanyag", "KA_ID", "A_ID", "Alapanyag", "NEV", "alapanyag"},
        {"KésztermékCsomagoló", "KCS_ID", "CS_ID", "Csomagoló", "DESCRIPTION", "csomagoló anyag"},
    };
    for (const auto& l : lists) {
        if (!sound.contains(l.table) || !sound.contains(l.itemTable) ||
            !sound.contains("Késztermék")) {
            continue;
        }
        const QString t = quotedName(l.table), key = quotedName(l.key), item = quotedName(l.item);
        const QString table = l.table, what = l.what;
        reportGroups(
            db,
            "SELECT x.K_ID, x." + item + ", k.NEV, i." + quotedName(l.itemName) + ", x." + key +
                " FROM " + t + " x LEFT JOIN Késztermék k ON k.K_ID = x.K_ID LEFT JOIN " +
                quotedName(l.itemTable) + " i ON i." + item + " = x." + item +
                " WHERE EXISTS (SELECT 1 FROM " + t + " y WHERE y.K_ID = x.K_ID AND y." + item +
                " = x." + item + " AND y." + key + " <> x." + key + ") ORDER BY x.K_ID, x." + item +
                ", x." + key,
            problems, [&](const QVariantList& row, const QStringList& keys) {
                return capitalized(
                    QString("%1 '%2' táblában %3 késztermék összetevői között %4 %5 %6 sorban "
                            "szerepel (%7 kulcsú sorok), pedig egy tétel egyszer lehet "
                            "összetevő. A fölösleges sort az összetevők ablakában lehet "
                            "törölni.")
                        .arg(article(table), table, named(row[0], row[2]), named(row[1], row[3]),
                             what, QString::number(keys.size()), keys.join(", ")));
            });
    }
}

// Prices left behind by a supplier or raw material deleted without them:
// they price nothing, and check --repair deletes them.
void checkOrphanPrices(data::Database& db, const QSet<QString>& sound, bool repairRuns,
                       QStringList& problems) {
    if (!sound.contains("AlapanyagÁrak") || !sound.contains("Alapanyag") ||
        !sound.contains("Beszállítók")) {
        return;
    }
    QStringList lines;
    for (const QVariantList& r : orphanPriceRows(db)) {
        const bool noItem = r[5].toBool(), noSupplier = r[6].toBool();
        const QString item =
            "alapanyagra (A_ID " + (r[1].isNull() ? "Null" : r[1].toString()) + ")";
        const QString supplier =
            "beszállítóra (B_ID " + (r[2].isNull() ? "Null" : r[2].toString()) + ")";
        QString text =
            QString("Az 'AlapanyagÁrak' tábla %1 kulcsú sora nem létező ").arg(r[0].toString());
        if (noItem && noSupplier) {
            text += item + " és nem létező " + supplier + " mutat.";
        } else if (noItem) {
            text += item + " mutat; beszállítója " + named(r[2], r[4]) + ".";
        } else {
            text += supplier + " mutat; alapanyaga " + named(r[1], r[3]) + ".";
        }
        lines << (repairRuns ? text + " Helyreállítás: zendor-db check --repair (törli a sort)."
                             : text);
    }
    appendCapped(problems, lines, kMoreProblems);
}

}  // namespace

// Every item's stock is the sum of its moves; where another program wrote
// KESZLET, the item is named.
void checkStocks(data::Database& db, const QSet<QString>& sound, bool repairRuns,
                 QStringList& problems) {
    for (const char* table : {"Alapanyag", "Csomagoló", "Késztermék", "Készletmozgás"}) {
        if (!sound.contains(table)) {
            return;
        }
    }
    QStringList lines;
    for (const app::ledger::StockDifference& d : app::ledger::stockDifferences(db)) {
        lines << app::ledger::differenceText(d) +
                     (repairRuns ? " Helyreállítás: zendor-db check --repair (a különbözetet "
                                   "külső módosításként helyesbítő bizonylatra veszi)."
                                 : QString());
    }
    appendCapped(problems, lines, "hasonló eltérés.");
}

QList<QVariantList> orphanPriceRows(data::Database& db) {
    return db.rows(
        "SELECT p.AR_ID, p.A_ID, p.B_ID, a.NEV, b.B_NEV, a.A_ID IS NULL, b.B_ID IS NULL "
        "FROM AlapanyagÁrak p LEFT JOIN Alapanyag a ON a.A_ID = p.A_ID "
        "LEFT JOIN Beszállítók b ON b.B_ID = p.B_ID WHERE a.A_ID IS NULL OR b.B_ID IS NULL "
        "ORDER BY p.AR_ID");
}

QString rowByName(const QVariant& key, const QVariant& name) {
    return name.toString().isEmpty() ? (key.isNull() ? "Null" : key.toString()) + " kulcsú"
                                     : named(key, name);
}

QString withControlsEscaped(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 and C1 controls, DEL, the line and paragraph separators, and
        // the bidirectional embeddings, overrides and isolates.
        const bool control = u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029 ||
                             (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) ||
                             u == 0x200e || u == 0x200f || u == 0x061c;
        if (!control) {
            shown += c;
        } else if (u == 0) {
            shown += "\\0";
        } else if (u == '\n') {
            shown += "\\n";
        } else if (u == '\r') {
            shown += "\\r";
        } else if (u == '\t') {
            shown += "\\t";
        } else {
            const int digits = u < 0x100 ? 2 : 4;
            shown += (u < 0x100 ? "\\x" : "\\u") +
                     QString::number(uint(u), 16).toUpper().rightJustified(digits, '0');
        }
    }
    return shown;
}

// mid() returns the whole list when it is shorter than the limit. Exactly 20 lines get no closing
// line; 25 lines give the first 20 and "... és még 5 hasonló hiba.".
void appendCapped(QStringList& out, const QStringList& lines, const QString& more) {
    out << lines.mid(0, kMaxLinesPerKind);
    if (lines.size() > kMaxLinesPerKind) {
        out << "... és még " + QString::number(lines.size() - kMaxLinesPerKind) + " " + more;
    }
}

QStringList checkDatabase(data::Database& db, CheckFor what) {
    // On a server, a role without the rights the program needs may not read
    // on: without them, the tables would look missing or unreadable.
    if (const QString rights = db.rightsProblem(); !rights.isEmpty()) {
        return {rights};
    }
    // The structure first: what damaged pages hold reads as anything, or
    // stops the reading, so no other check can be trusted on them.
    Damage damage;
    try {
        damage = sortedDamage(db.damage(data::StructureCheck::Full));
    } catch (const data::DbError& e) {
        if ((e.number() & 0xff) != data::errc::kCorrupt) {
            throw;
        }
        damage.structural = 1;
    }
    if (damage.structural > 0) {
        return {withControlsEscaped(structureLine(db, damage))};
    }
    QStringList problems;
    QSet<QString> sound;
    for (const data::TableDef& t : data::schemaTables()) {
        const QString problem = data::tableProblem(db, t);
        if (problem.isEmpty()) {
            sound << t.name;
        } else {
            problems << problem;
        }
    }
    // The ledger's tables are checked where it is kept: a database made
    // before them lacks them all until zendor-db upgrade.
    if (data::holdsLedger(db) || !db.columnNames("Bizonylat").isEmpty()) {
        for (const data::TableDef& t : data::ledgerTables()) {
            const QString problem = data::tableProblem(db, t);
            if (problem.isEmpty()) {
                sound << t.name;
            } else {
                problems << problem;
            }
        }
    }
    if (sound.contains("KésztermékAlapanyag") && sound.contains("KésztermékCsomagoló")) {
        const QString problem = data::referenceProblem(db);
        if (!problem.isEmpty()) {
            problems << problem;
        }
    }
    // Only what the repair will run on is offered to it.
    const bool repairRuns = repairCanRun(db);
    checkSeq(db, sound, repairRuns, problems);
    checkUnits(db, sound, problems);
    checkPricePairs(db, sound, problems);
    checkOrphanPrices(db, sound, repairRuns, problems);
    checkComponentPairs(db, sound, problems);
    problems << data::nameIndexProblems(db, repairRuns);
    appendCapped(problems, indexLines(db, damage), kMoreProblems);
    checkReferences(db, sound, problems);
    if (what == CheckFor::Everything) {
        checkStocks(db, sound, repairRuns, problems);
    }
    if (const QString order = db.orderProblem(); !order.isEmpty()) {
        problems << order;
    }
    for (QString& line : problems) {
        line = withControlsEscaped(line);
    }
    return problems;
}

QStringList roleWarnings(data::Database& db) {
    if (!db.isServer()) {
        return {};
    }
    QStringList tables;
    for (const data::TableDef& t : data::schemaTables()) {
        tables << quotedName(t.name);
    }
    const QVariantList role =
        db.rows(
              "SELECT current_user, (SELECT rolsuper FROM pg_roles WHERE rolname = "
              "current_user), (SELECT count(*) FROM unnest(string_to_array(?, ',')) t(name) "
              "JOIN pg_class c ON c.oid = to_regclass(t.name) WHERE pg_has_role(c.relowner, "
              "'MEMBER'))",
              {tables.join(',')})
            .value(0);
    const QString advice =
        " A munkaállomások a saját szerepkörükkel kapcsolódjanak, amely csak SELECT, INSERT, "
        "UPDATE és DELETE jogot kap a táblákon (zendor-db init CÍM --grant SZEREPKÖR).";
    if (role.value(1).toBool()) {
        return {QString("A(z) '%1' szerepkör, amellyel az ellenőrzés kapcsolódott, a kiszolgáló "
                        "rendszergazdája (superuser): a program vele bármelyik táblát "
                        "törölhetné.")
                    .arg(role.value(0).toString()) +
                advice};
    }
    if (role.value(2).toLongLong() > 0) {
        return {QString("A(z) '%1' szerepkör, amellyel az ellenőrzés kapcsolódott, a táblák "
                        "tulajdonosa: a program vele a táblákat törölhetné vagy átalakíthatná.")
                    .arg(role.value(0).toString()) +
                advice};
    }
    return {};
}

QStringList checkDatabaseFile(const QString& path, CheckFor what) {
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
            data::Database::open(absolute, data::Access::ReadWrite);
        } catch (const data::DbError& e) {
            return {QString("Az adatbázisfájl utolsó mentése félbeszakadt (a napló: %1). A "
                            "program a következő megnyitáskor visszavonja a félbehagyott "
                            "módosítást; az ellenőrzés most nem teheti meg: %2")
                        .arg(QDir::toNativeSeparators(absolute + "-journal"), e.description())};
        }
    }
    try {
        const auto db = data::Database::open(absolute, data::Access::ReadOnly);
        // One snapshot: a counter and its table's largest key are read at
        // the same moment while another program adds rows.
        data::Transaction snapshot(*db, data::TransactionKind::Read);
        problems << checkDatabase(*db, what);
    } catch (const data::DbError& e) {
        problems << e.description() + ((e.number() & 0xff) == data::errc::kCorrupt
                                           ? ". " + kDamageAdvice
                                           : QString());
    }
    return problems;
}

QStringList checkServerDatabase(const QString& address) {
    try {
        return checkDatabase(*data::Database::open(address, data::Access::ReadOnly));
    } catch (const data::DbError& e) {
        return {e.description()};
    }
}

}  // namespace zendor::tools
