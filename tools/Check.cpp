// zendor-db check: everything that is wrong with a database file, each
// problem on a line of its own.

#include "tools/Check.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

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

}  // namespace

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
    problems << data::nameIndexProblems(db);
    checkIntegrity(db, sound, problems);
    if (const QString order = db.orderProblem(); !order.isEmpty()) {
        problems << order;
    }
    return problems;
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
