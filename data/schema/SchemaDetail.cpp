// The rows of the program's tables on any store: a new database's, and the
// copy of every row from one store to another.

#include "data/schema/SchemaDetail.h"

#include <cmath>
#include <limits>

#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Wording.h"
#include "data/engine/RowStore.h"
#include "data/engine/Session.h"

namespace zendor::data::detail {

QString largestKey(const TableDef& table) {
    return "(SELECT coalesce(max(" + quoted(table.columns[0].name) + "), 0) FROM " +
           quoted(table.name) + ")";
}

namespace {

// The statement that inserts a row of COLUMNS values into TABLE. A table
// of the program's names its columns, so that the columns appended after
// the table's own columns (the lots') are left Null where not given.
QString insertStatement(const QString& table, qsizetype columns) {
    QString named;
    if (const TableDef* t = knownTable(table); t != nullptr) {
        QStringList names;
        for (const QString& n : t->columnNames() + lotColumnNames(table)) {
            names << quoted(n);
        }
        if (columns <= names.size()) {
            named = " (" + names.mid(0, columns).join(", ") + ")";
        }
    }
    return "INSERT INTO " + quoted(table) + named + " VALUES (" + placeholders(columns) + ")";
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
    // The lots' columns go with the rows: a new target gets them where the
    // source holds them; a target that holds them alone leaves them Null.
    const bool lots = holdsLotColumns(from);
    if (lots && !holdsLotColumns(to)) {
        addLotColumns(to);
    }
    // A source's stored plan needs a target that keeps it; a source made
    // before it leaves the target's Null.
    const bool plans = tables.size() > schemaTables().size() && holdsPlanColumn(from);
    if (plans && !holdsPlanColumn(to)) {
        throw DbError(errc::kGeneric,
                      QString("A célban a 'BizonylatTétel' táblából hiányzik a %1 oszlop, így a "
                              "tervezett mennyiségek elvesznének; frissítse a célt (zendor-db "
                              "upgrade), és másolja újra.")
                          .arg(kPlanColumn));
    }
    for (const TableDef& t : tables) {
        QStringList names;
        for (const QString& n : t.columnNames() + (lots ? lotColumnNames(t.name) : QStringList())) {
            if (!plans && n == kPlanColumn && t.name == "BizonylatTétel") {
                continue;
            }
            names << quoted(n);
        }
        const int columns = static_cast<int>(names.size());
        const std::unique_ptr<engine::Statement> read =
            from.prepare("SELECT " + names.join(", ") + " FROM " + quoted(t.name) + " ORDER BY " +
                             quoted(t.columns[0].name),
                         Operation::Read);
        read->bind({});
        engine::RowStore rows;
        read->run(&rows);
        const std::unique_ptr<engine::Statement> write =
            to.prepare(insertStatement(t.name, columns), Operation::Insert);
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList values = rows.row(r, columns);
            requireCopyable(t, values);
            write->bind(values);
            write->run();
        }
    }
}

}  // namespace zendor::data::detail
