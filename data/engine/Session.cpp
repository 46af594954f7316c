// The shared connection of a Database and its record sets, and the helpers
// of their statements.

#include "data/engine/Session.h"

#include "data/Schema.h"

#include "data/Wording.h"
#include "data/engine/Engine.h"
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

void copyRows(engine::Connection& from, engine::Connection& to) {
    for (const TableDef& t : schemaTables()) {
        const std::unique_ptr<engine::Statement> read = from.prepare(
            "SELECT * FROM " + quoted(t.name) + " ORDER BY " + quoted(t.columns[0].name),
            Operation::Read);
        read->bind({});
        // A table's rows are all held in memory before the first of them is written.
        engine::RowStore rows;
        read->run(&rows);
        // One statement serves all rows of a table and is bound anew for each.
        const std::unique_ptr<engine::Statement> write =
            to.prepare(insertStatement(t.name, t.columns.size()), Operation::Insert);
        for (int r = 0; r < rows.size(); ++r) {
            write->bind(rows.row(r, static_cast<int>(t.columns.size())));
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
