// zendor-db check: everything that is wrong with a database file, each
// problem on a line of its own.

#include "tools/Check.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <functional>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Wording.h"

namespace zendor::tools {

namespace {

using data::article;
using data::capitalized;
using data::quotedName;

constexpr int kMaxLinesPerKind = 20;
const QString kMoreProblems = "hasonló hiba.";

void checkSeq(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    if (!sound.contains("Seq")) {
        return;
    }
    for (const QString& key : data::seqKeys()) {
        const QList<QVariantList> rows =
            db.rows("SELECT LAST_ID FROM Seq WHERE \"table\" = ?", {key});
        const QString table = data::seqKeyTable(key);
        if (rows.isEmpty()) {
            problems << QString(
                            "A 'Seq' táblából hiányzik %1 '%2' számláló sora: a program addig "
                            "nem vehet fel új sort %3 '%4' táblába. Helyreállítás: zendor-db "
                            "check --repair (a számlálót a tábla legnagyobb kulcsából állítja "
                            "vissza).")
                            .arg(article(key), key, article(table), table);
            continue;
        }
        const data::TableDef* def = data::schemaTable(table);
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
        const auto rows =
            db.rows("SELECT " + k + ", " + c + " FROM " + t + " WHERE " + c + " IS NULL OR " + c +
                    " NOT IN (SELECT E_ID FROM Alapegységek) ORDER BY " + k);
        for (const QVariantList& row : rows) {
            lines << capitalized(QString("%1 '%2' tábla %3 kulcsú sorának %4 oszlopa (%5) nem "
                                         "létező mértékegységre mutat.")
                                     .arg(article(u.table), u.table, row[0].toString(), u.column,
                                          row[1].isNull() ? "Null" : row[1].toString()));
        }
    }
    appendCapped(problems, lines, kMoreProblems);
}

void checkIntegrity(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
    QStringList lines;
    for (const QString& line : db.damage(data::StructureCheck::Full)) {
        lines << "Az adatbázis sérült: " + line;
    }
    appendCapped(problems, lines, kMoreProblems);
    lines.clear();
    // A missing parent table is reported already.
    for (const data::BrokenReference& r : db.brokenReferences()) {
        if (!sound.contains(r.target)) {
            continue;
        }
        lines << capitalized(
            QString("%1 '%2' tábla %3 kulcsú sora nem létező '%4' rekordra hivatkozik.")
                .arg(article(r.table), r.table, r.row, r.target));
    }
    appendCapped(problems, lines, kMoreProblems);
}

// A price or component row's item or partner: its name and key, as the
// windows show the name ("Liszt (3)"); the key alone when it names nothing.
QString nameAndKey(const QVariant& name, const QVariant& key) {
    const QString k = key.isNull() ? QString("Null") : key.toString();
    return name.isNull() || name.toString().isEmpty() ? "(" + k + ")"
                                                      : name.toString() + " (" + k + ")";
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
                .arg(nameAndKey(row[2], row[0]), nameAndKey(row[3], row[1]),
                     QString::number(keys.size()), keys.join(", "));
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
                        .arg(article(table), table, nameAndKey(row[2], row[0]),
                             nameAndKey(row[3], row[1]), what, QString::number(keys.size()),
                             keys.join(", ")));
            });
    }
}

// Prices left behind by a supplier or raw material deleted without them:
// they price nothing, and check --repair deletes them.
void checkOrphanPrices(data::Database& db, const QSet<QString>& sound, QStringList& problems) {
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
            text += item + " mutat; beszállítója " + nameAndKey(r[4], r[2]) + ".";
        } else {
            text += supplier + " mutat; alapanyaga " + nameAndKey(r[3], r[1]) + ".";
        }
        lines << text + " Helyreállítás: zendor-db check --repair (törli a sort).";
    }
    appendCapped(problems, lines, kMoreProblems);
}

}  // namespace

QList<QVariantList> orphanPriceRows(data::Database& db) {
    return db.rows(
        "SELECT p.AR_ID, p.A_ID, p.B_ID, a.NEV, b.B_NEV, a.A_ID IS NULL, b.B_ID IS NULL "
        "FROM AlapanyagÁrak p LEFT JOIN Alapanyag a ON a.A_ID = p.A_ID "
        "LEFT JOIN Beszállítók b ON b.B_ID = p.B_ID WHERE a.A_ID IS NULL OR b.B_ID IS NULL "
        "ORDER BY p.AR_ID");
}

void appendCapped(QStringList& out, const QStringList& lines, const QString& more) {
    out << lines.mid(0, kMaxLinesPerKind);
    if (lines.size() > kMaxLinesPerKind) {
        out << "... és még " + QString::number(lines.size() - kMaxLinesPerKind) + " " + more;
    }
}

QStringList checkDatabase(data::Database& db) {
    // On a server, a role without the rights the program needs may not read
    // on: without them, the tables would look missing or unreadable.
    if (const QString rights = db.rightsProblem(); !rights.isEmpty()) {
        return {rights};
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
    if (sound.contains("KésztermékAlapanyag") && sound.contains("KésztermékCsomagoló")) {
        const QString problem = data::referenceProblem(db);
        if (!problem.isEmpty()) {
            problems << problem;
        }
    }
    checkSeq(db, sound, problems);
    checkUnits(db, sound, problems);
    checkPricePairs(db, sound, problems);
    checkOrphanPrices(db, sound, problems);
    checkComponentPairs(db, sound, problems);
    problems << data::nameIndexProblems(db);
    checkIntegrity(db, sound, problems);
    if (const QString order = db.orderProblem(); !order.isEmpty()) {
        problems << order;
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
            data::Database::openFile(absolute, data::Access::ReadWrite);
        } catch (const data::DbError& e) {
            return {QString("Az adatbázisfájl utolsó mentése félbeszakadt (a napló: %1). A "
                            "program a következő megnyitáskor visszavonja a félbehagyott "
                            "módosítást; az ellenőrzés most nem teheti meg: %2")
                        .arg(QDir::toNativeSeparators(absolute + "-journal"), e.description())};
        }
    }
    try {
        const auto db = data::Database::openFile(absolute, data::Access::ReadOnly);
        // One snapshot: a counter and its table's largest key are read at
        // the same moment while another program adds rows.
        data::Transaction snapshot(*db, data::TransactionKind::Read);
        problems << checkDatabase(*db);
    } catch (const data::DbError& e) {
        problems << e.description();
    }
    return problems;
}

QStringList checkServerDatabase(const QString& address) {
    try {
        return checkDatabase(*data::Database::openServer(address, data::Access::ReadOnly));
    } catch (const data::DbError& e) {
        return {e.description()};
    }
}

}  // namespace zendor::tools
