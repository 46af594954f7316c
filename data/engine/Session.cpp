// The shared connection of a Database and its record sets, and the helpers
// of their statements.

#include "data/engine/Session.h"

#include <cmath>
#include <limits>

#include "data/LedgerSchema.h"
#include "data/Schema.h"

#include "data/Wording.h"
#include "data/engine/Engine.h"
#include "data/engine/LedgerTables.h"
#include "data/engine/RowStore.h"

namespace zendor::data {

// The reference points into m_engine, so it dies when close() resets that pointer and must not be
// kept across it.
engine::Connection& Session::engine() const {
    if (!m_engine) {
        throw detail::misuse("Az adatbázis le van zárva.");
    }
    return *m_engine;
}

namespace detail {

DbError rowChanged() {
    return DbError(errc::kRowChanged,
                   "A sort időközben egy másik program módosította vagy törölte. A módosítás nem "
                   "menthető.");
}

qint64 execute(engine::Connection& connection, const QString& sql, const QVariantList& params,
               Operation op) {
    // bind() comes before run(), and the statement is released on return, also when either of them
    // throws.
    const std::unique_ptr<engine::Statement> stmt = connection.prepare(sql, op);
    stmt->bind(params);
    return stmt->run();
}

QString largestKey(const TableDef& table) {
    // max() over an empty table gives one row holding Null, which coalesce turns into 0; keys 3
    // and 7 give 7. The key is taken to be the first column.
    return "(SELECT coalesce(max(" + quoted(table.columns[0].name) + "), 0) FROM " +
           quoted(table.name) + ")";
}

QString placeholders(qsizetype n) {
    // 3 gives "?, ?, ?", and 0 gives an empty text.
    return QStringList(QList<QString>(n, "?")).join(", ");
}

namespace {

// The statement that inserts a row of COLUMNS values into TABLE.
QString insertStatement(const QString& table, qsizetype columns) {
    // Without a column list, the values must cover every column in the table's own order.
    return "INSERT INTO " + quoted(table) + " VALUES (" + placeholders(columns) + ")";
}

}  // namespace

void insertRow(engine::Connection& connection, const QString& table, const QVariantList& values) {
    execute(connection, insertStatement(table, values.size()), values, Operation::Insert);
}

namespace {

// Why a column declared TYPE (the file's definition) cannot carry VALUE
// between the stores unchanged; empty when it can. A copy runs between a
// file and a server, and each holds what the other does not: the server's
// texts end at a NUL and its integers have 32 bits, the file turns NaN into
// Null, and the file's loose column types hold any value in any column.
QString uncopyable(const QString& type, const QVariant& value) {
    if (value.isNull()) {
        return {};
    }
    const bool integer = type.startsWith("INTEGER");
    const bool real = type == "REAL";
    switch (value.typeId()) {
        case QMetaType::QByteArray:
            return "bináris adatot tartalmaz, az oszlop " +
                   QString(integer || real ? "számot" : "szöveget") + " tárol";
        case QMetaType::Double: {
            const double d = value.toDouble();
            if (std::isnan(d)) {
                return "értéke NaN (nem szám)";
            }
            if (std::isinf(d)) {
                return QString("értéke ") + (d > 0 ? "" : "mínusz ") + "végtelen";
            }
            if (integer) {
                return "értéke (" + QString::number(d, 'g', 17) +
                       ") nem egész szám, az oszlop egész számot tárol";
            }
            return {};
        }
        case QMetaType::LongLong: {
            const qint64 n = value.toLongLong();
            if (integer && (n < std::numeric_limits<qint32>::min() ||
                            n > std::numeric_limits<qint32>::max())) {
                return "értéke (" + QString::number(n) +
                       ") kívül esik a kiszolgáló egész számainak tartományán";
            }
            return {};
        }
        default:
            if (integer || real) {
                return "szöveget tartalmaz, az oszlop számot tárol";
            }
            if (value.toString().contains(QChar(0))) {
                return "NUL karaktert tartalmaz, amelyet a kiszolgáló szövegként nem tárolhat";
            }
            return {};
    }
}

// Refuses (DbError) the first value of ROW of TABLE that uncopyable names.
void requireCopyable(const TableDef& table, const QVariantList& row) {
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const QString why = uncopyable(table.columns[c].type, row.value(c));
        if (!why.isEmpty()) {
            throw DbError(
                errc::kGeneric,
                capitalized(QString("%1 '%2' tábla %3 kulcsú sorának %4 oszlopa %5. "
                                    "Nem készült másolat; javítsa ki az értéket a "
                                    "forrásban, és másolja újra.")
                                .arg(article(table.name), table.name, row.value(0).toString(),
                                     table.columns[c].name, why)));
        }
    }
}

}  // namespace

void copyRows(engine::Connection& from, engine::Connection& to) {
    // The ledger's tables go with the ten where both sides hold them.
    QVector<TableDef> tables = schemaTables();
    if (holdsLedger(from) && holdsLedger(to)) {
        tables += ledgerTables();
    }
    for (const TableDef& t : tables) {
        const std::unique_ptr<engine::Statement> read = from.prepare(
            "SELECT * FROM " + quoted(t.name) + " ORDER BY " + quoted(t.columns[0].name),
            Operation::Read);
        read->bind({});
        engine::RowStore rows;
        read->run(&rows);
        const std::unique_ptr<engine::Statement> write =
            to.prepare(insertStatement(t.name, t.columns.size()), Operation::Insert);
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList values = rows.row(r, static_cast<int>(t.columns.size()));
            requireCopyable(t, values);
            write->bind(values);
            write->run();
        }
    }
}

QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        // QChar::toLower() would also fold "Á", which has to stay; 'K' (75) plus 32 gives 'k'
        // (107).
        if (c >= 'A' && c <= 'Z') {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return folded;
}

QString quoted(const QString& identifier) {
    return '"' + foldedName(identifier).replace('"', "\"\"") + '"';
}

}  // namespace detail

QString article(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    // The first letter is lowered before the search, so "Alma" and "alma" both give "az"; "kenyér"
    // and an empty word give "a".
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}
}  // namespace zendor::data
