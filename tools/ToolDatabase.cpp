/*
 * Opens a database for the tools and judges whether it can be worked with. Both public openers go
 * through one private function, which sends a server address straight to the engine and a file
 * first through the path checks. requireTables and damage then take the opened connection: the
 * first compares its tables with the schema, the second condenses the engine's structure check
 * into one Hungarian phrase.
 */
#include "tools/ToolDatabase.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "data/JetFile.h"
#include "data/Schema.h"
#include "data/Wording.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

std::unique_ptr<data::Database> open(const QString& path, data::Access access,
                                     const QString& shownAs) {
    // A server address names no file, so the existence and type checks below would refuse it;
    // SHOWNAS is not used for it either.
    if (data::isServerAddress(path)) {
        return data::Database::open(path, access);
    }
    if (const QString problem = databasePathProblem(path); !problem.isEmpty()) {
        throw ToolError(problem);
    }
    return data::Database::open(path, access, shownAs);
}

}  // namespace

QString databasePathProblem(const QString& path) {
    const QFileInfo info(path);
    const QString file = shownPath(path);
    if (!info.exists()) {
        return "Az adatbázisfájl nem található: " + file;
    }
    if (info.isDir()) {
        return "Ez nem adatbázisfájl, hanem mappa: " + file;
    }
    if (!info.isFile()) {
        return "Ez nem adatbázisfájl, hanem különleges fájl (cső vagy eszköz): " + file;
    }
    // The look for a Jet file comes last, since it concerns the file's content: folders, pipes and
    // devices have been turned away by then.
    if (data::looksLikeJetFile(path)) {
        return data::jetFileDescription(path);
    }
    return {};
}

std::unique_ptr<data::Database> openReadOnly(const QString& path) {
    return open(path, data::Access::ReadOnly, {});
}

std::unique_ptr<data::Database> openReadWrite(const QString& path, const QString& shownAs) {
    return open(path, data::Access::ReadWrite, shownAs);
}

void requireTables(data::Database& db, const QStringList& tables) {
    QStringList problems;
    for (const data::TableDef& t : data::schemaTables()) {
        if (!tables.contains(t.name)) {
            continue;
        }
        const std::optional<QStringList> found = data::otherColumns(db, t);
        // No value means the table is as the schema wants it, an empty list that it is missing,
        // and a filled list gives the columns actually found.
        if (!found) {
            continue;
        }
        if (found->isEmpty()) {
            problems << "hiányzik " + data::article(t.name) + " '" + t.name + "' tábla";
        } else {
            problems << data::article(t.name) + " '" + t.name +
                            "' tábla oszlopai nem a várt sorrendben vannak (várt: " +
                            t.columnNames().join(", ") +
                            (db.isServer() ? "; az adatbázisban: " : "; a fájlban: ") +
                            found->join(", ") + ")";
        }
    }
    if (!problems.isEmpty()) {
        throw ToolError((db.isServer() ? "Az adatbázis" : "A fájl") +
                        QString(" nem ZENDOR adatbázis: ") + problems.join("; ") + ". (" +
                        (db.isServer() ? db.path() : shownPath(db.path())) + ")");
    }
}

const QStringList& allTables() {
    static const QStringList names = [] {
        QStringList n;
        for (const data::TableDef& t : data::schemaTables()) {
            n << t.name;
        }
        return n;
    }();
    return names;
}

QString damagedPage(const QString& line) {
    static const QRegularExpression page("\\bpage (\\d+)",
                                         QRegularExpression::CaseInsensitiveOption);
    // Without a match captured(1) is empty, which damage takes as no page named; "Page 12: ..."
    // gives "12".
    return page.match(line).captured(1);
}

QString damage(data::Database& db) {
    // SQLite's own report is English and varies with what the damaged pages
    // hold: the first page it names is what the user can pass on.
    const QStringList lines = db.damage(data::StructureCheck::Quick);
    if (lines.isEmpty()) {
        return {};
    }
    // Lines that name no page are passed over; only when none does is the general wording below
    // given.
    for (const QString& line : lines) {
        if (const QString page = damagedPage(line); !page.isEmpty()) {
            return "sérült lap: " + page;
        }
    }
    return "a fájl szerkezete hibás";
}

}  // namespace zendor::tools
