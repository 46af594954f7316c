/*
 * Copies the schema's tables from a TableSource into a new database file. importDatabase first
 * matches the source's tables and columns to the schema and stops if one is missing. It then
 * streams the rows through convert into a temporary file, inside one transaction that also holds
 * the new tables and the counters. That file is checked after its connection has closed, and takes
 * the target's name as the last step. A value that does not convert ends the writing but not the
 * reading, so one run can list up to twenty problems. The MemorySource methods serve tables handed
 * over in memory.
 */
#include "tools/Import.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "app/NumberText.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "tools/Check.h"
#include "tools/NewFile.h"
#include "tools/Repair.h"
#include "tools/TempSibling.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

enum class Target { Integer, Real, Text };

// The prefix is tested, so a declaration such as INTEGER NOT NULL still counts as an integer. A
// type that starts with neither word is treated as text.
Target targetOf(const data::ColumnDef& c) {
    if (c.type.startsWith("INTEGER")) {
        return Target::Integer;
    }
    return c.type.startsWith("REAL") ? Target::Real : Target::Text;
}

// An exact match wins over one that differs in case, so in a list holding both 'nev' and 'NEV'
// each name finds its own position. Returns -1 when neither pass finds the name.
int indexOf(const QStringList& names, const QString& name) {
    const int exact = int(names.indexOf(name));
    if (exact >= 0) {
        return exact;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// The range is tested before the cast because casting a double outside qlonglong's range is
// undefined. 3.0 gives 3, while 2.5, 2147483648.0 and NaN give nothing.
std::optional<qlonglong> asInt32(double d) {
    if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<qint32>::min() &&
        d <= std::numeric_limits<qint32>::max()) {
        return qlonglong(d);
    }
    return std::nullopt;
}

// The value in the column's type, or a null optional when it does not convert.
// The value's own type decides, whatever the source declared.
std::optional<QVariant> convert(const QVariant& v, Target target) {
    // A null converts for each target: the optional is filled and the QVariant inside it is null.
    // Callers must keep this apart from an empty optional, which means failure.
    if (v.isNull()) {
        return QVariant();
    }
    const int type = v.typeId();
    const bool integer = type == QMetaType::LongLong || type == QMetaType::Int;
    const bool real = type == QMetaType::Double;
    const bool boolean = type == QMetaType::Bool;
    const bool text = type == QMetaType::QString;
    switch (target) {
        case Target::Integer:
            if (integer || real) {
                if (const auto i = asInt32(v.toDouble())) {
                    return QVariant(*i);
                }
            } else if (boolean) {
                return QVariant(qlonglong(v.toBool() ? -1 : 0));  // Jet's True is -1
            } else if (text) {
                bool ok = false;
                const qlonglong i = v.toString().trimmed().toLongLong(&ok);
                // Text must be a whole number as written: ' 42 ' gives 42, '42.0' does not parse,
                // and '3000000000' parses but lies outside 32 bits.
                if (ok && asInt32(double(i))) {
                    return QVariant(i);
                }
            }
            return std::nullopt;
        case Target::Real:
            if (integer || real) {
                return QVariant(v.toDouble());
            } else if (boolean) {
                return QVariant(v.toBool() ? -1.0 : 0.0);
            } else if (text) {
                bool ok = false;  // QString::toDouble reads a point, whatever the locale
                const double d = v.toString().trimmed().toDouble(&ok);
                if (ok && std::isfinite(d)) {
                    return QVariant(d);
                }
            }
            return std::nullopt;
        case Target::Text:
            if (real) {
                return QVariant(app::PlainText(v.toDouble()));
            } else if (integer) {
                return QVariant(QString::number(v.toLongLong()));
            } else if (text) {
                return v;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// Shortens a value for an error message: 41 characters or more become the first 40 and three dots,
// and binary data is replaced by words.
QString shown(const QVariant& v) {
    const QString text = v.typeId() == QMetaType::QByteArray ? "bináris adat" : v.toString();
    return text.size() > 40 ? text.left(40) + "..." : text;
}

// def points at an entry of schemaTables(), which must outlive the mapping. sourceName keeps the
// source's own spelling, since the source is asked for its columns and rows by it.
struct MappedTable {
    const data::TableDef* def;
    QString sourceName;
    QList<int> sourceColumn;  // per schema column
};

constexpr int kMaxProblems = 20;

// The 21st problem adds the closing line, which brings the size to 21, so neither branch applies
// to later ones.
void addProblem(QStringList& problems, const QString& text) {
    if (problems.size() < kMaxProblems) {
        problems << text;
    } else if (problems.size() == kMaxProblems) {
        problems << "... és további hibák.";
    }
}

void createTables(data::Database& db) {
    for (const data::TableDef& t : data::schemaTables()) {
        db.execute(data::createTableStatement(t));
    }
}

}  // namespace

ImportSummary importDatabase(TableSource& source, const QString& target) {
    refuseExisting(target);
    const QStringList tables = source.tables();
    QList<MappedTable> mapped;
    QStringList missingTables;
    QStringList missingColumns;
    for (const data::TableDef& t : data::schemaTables()) {
        const int found = indexOf(tables, t.name);
        if (found < 0) {
            missingTables << t.name;
            continue;
        }
        MappedTable m{&t, tables[found], {}};
        const QList<SourceColumn> columns = source.columns(m.sourceName);
        QStringList names;
        for (const SourceColumn& c : columns) {
            names << c.name;
        }
        QStringList missing;
        for (const data::ColumnDef& c : t.columns) {
            const int i = indexOf(names, c.name);
            // Stored even when it is -1, so that the list keeps one entry per schema column.
            m.sourceColumn << i;
            if (i < 0) {
                missing << c.name;
            }
        }
        if (!missing.isEmpty()) {
            missingColumns << data::article(t.name) + " '" + t.name +
                                  "' táblából hiányzik: " + missing.join(", ");
        }
        mapped << m;
    }
    if (!missingTables.isEmpty() || !missingColumns.isEmpty()) {
        QStringList text;
        if (!missingTables.isEmpty()) {
            text << "A régi adatbázisból hiányoznak a program táblái: " + missingTables.join(", ") +
                        ".";
        }
        for (const QString& c : missingColumns) {
            text << "Hiányzó oszlopok: " + c + ".";
        }
        throw ToolError(text.join('\n') + "\nNem készült új fájl.");
    }

    // The rows go straight into the new file as they arrive, none held in
    // memory; the file takes its name only when every row converted and the
    // whole passes the check.
    ImportSummary summary;
    TempSibling temp(target);
    QStringList problems;
    {
        // The end of this block ends the transaction and then closes db, so the check and the move
        // below work on a file this function no longer holds open.
        const auto db = openReadWrite(temp.path(), target);
        // The rows go in as the old file holds them; the check below names
        // any that refers to a row that is not there.
        db->checkReferences(false);
        data::Transaction transaction(*db);
        createTables(*db);
        for (const MappedTable& m : mapped) {
            const QList<data::ColumnDef>& defs = m.def->columns;
            QStringList marks;
            for (int i = 0; i < defs.size(); ++i) {
                marks << "?";
            }
            // No columns are named, so the values must stand in the order createTables gave the
            // table. Three columns give VALUES (?, ?, ?).
            const QString insert = "INSERT INTO " + data::quotedName(m.def->name) + " VALUES (" +
                                   marks.join(", ") + ")";
            const QString table =
                data::capitalized(data::article(m.def->name)) + " '" + m.def->name + "'";
            int count = 0;
            source.forEachRow(m.sourceName, [&](const QVariantList& in) {
                QVariantList out;
                bool whole = true;
                for (int c = 0; c < defs.size(); ++c) {
                    // QList::value returns an invalid QVariant past the end, so a row shorter than
                    // expected reads as nulls.
                    const QVariant v = in.value(m.sourceColumn[c]);
                    const std::optional<QVariant> value = convert(v, targetOf(defs[c]));
                    if (!value) {
                        addProblem(problems,
                                   table + " tábla " + in.value(m.sourceColumn[0]).toString() +
                                       " kulcsú sorában " + data::article(defs[c].name) + " '" +
                                       defs[c].name + "' oszlop értéke nem alakítható át: '" +
                                       shown(v) + "'.");
                        whole = false;
                    } else if (c == 0 && value->isNull()) {
                        // The schema's first column is taken as the key. A null converts without a
                        // problem, so it has to be refused separately here.
                        addProblem(problems, table + " tábla egyik sorának nincs kulcsa (" +
                                                 defs[0].name + ").");
                        whole = false;
                    }
                    out << value.value_or(QVariant());
                }
                ++count;
                // Testing problems as well stops the inserts after the first fault, in whichever
                // table it was, while later rows are still converted to find further faults.
                if (!whole || !problems.isEmpty()) {
                    return;  // nothing more is written; the problems are listed at the end
                }
                try {
                    db->execute(insert, out, data::Operation::Insert);
                } catch (const data::DbError&) {
                    throw ToolError(table + " tábla " + out.value(0).toString() +
                                    " kulcsú sora nem vihető át (a kulcs ismétlődik?). Nem "
                                    "készült új fájl.");
                }
            });
            summary.rows << qMakePair(m.def->name, count);
        }
        if (!problems.isEmpty()) {
            throw ToolError(problems.join('\n') + "\nNem készült új fájl.");
        }
        // Settled inside the transaction, so that the rows and the counters are committed
        // together.
        summary.counters = settleCounters(*db, CounterRule::RaiseBehind);
        transaction.commit();
    }
    QStringList check = checkDatabaseFile(temp.path());
    for (QString& line : check) {  // the user knows the file by the name given
        line.replace(QDir::toNativeSeparators(temp.path()), shownPath(target));
    }
    if (!check.isEmpty()) {
        throw ToolError("Az átvitt adatok nem mennek át az ellenőrzésen, nem készült új fájl:\n" +
                        check.join('\n'));
    }
    // Set before the move, so that the file already has these rights when it appears under its
    // final name: the owner may write, group and others may read.
    QFile::setPermissions(
        temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temp.moveTo(target);
    return summary;
}

void MemorySource::addTable(const QString& name, QList<SourceColumn> columns,
                            QList<QVariantList> rows) {
    m_order << name;
    // Adding a name again replaces its contents but also appends it to m_order a second time, so
    // names should be unique.
    m_tables[name] = {std::move(columns), std::move(rows)};
}

// An unknown name gives a default entry, and so an empty list.
QList<SourceColumn> MemorySource::columns(const QString& table) {
    return m_tables.value(table).columns;
}

void MemorySource::forEachRow(const QString& table,
                              const std::function<void(const QVariantList&)>& row) {
    for (const QVariantList& r : m_tables.value(table).rows) {
        row(r);
    }
}

}  // namespace zendor::tools
