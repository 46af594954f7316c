// Record sets: the selected rows in memory with a current row; an updatable
// set writes its edits and new rows back to its one table.

#include "data/Recordset.h"

#include <QRegularExpression>
#include <memory>
#include <vector>

#include "data/engine/RowStore.h"
#include "data/engine/Session.h"

namespace zendor::data {

using detail::misuse;
using detail::quoted;
using engine::RowStore;
using engine::TextCache;

namespace {

// Names equal but for case ("cukor", "Cukor") are equal to the name order,
// and neither store keeps an order among equals: SQLite's sort is not
// stable, and the server's case-blind collation leaves them as its plan
// finds them. A statement that ends in a plain ORDER BY list gets its first
// field (a record set's key) as the last term, so that they come in key
// order on both stores.
QString orderedWholly(const QString& sql) {
    // Only a list of plain, possibly dotted or quoted names at the very end of the statement
    // matches, so one that sorts by an expression or goes on with LIMIT is left as it is. The
    // Unicode option lets \w take the accented letters of column names.
    static const QRegularExpression tail(
        "\\border\\s+by\\s+((?:[\\w.\"]+(?:\\s+(?:asc|desc))?\\s*,\\s*)*[\\w.\"]+(?:\\s+(?:asc|"
        "desc))?)\\s*;?\\s*$",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = tail.match(sql);
    // The term goes in right after the list and ahead of a closing semicolon: "... order by NEV
    // desc;" becomes "... order by NEV desc, 1;".
    return m.hasMatch() ? sql.left(m.capturedEnd(1)) + ", 1" + sql.mid(m.capturedEnd(1)) : sql;
}

}  // namespace

// The state behind a record set. POS is -1 before the first row, an index into ROWS on a row, and
// the row count after the last. BUFFER and CHANGED hold one entry per field while MODE is Edit or
// Add and are empty otherwise. NAMES, COLUMNS and TABLE come from the prepared statement, and an
// empty TABLE makes the set read-only.
struct Recordset::Impl {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Session> session;
    QString sql;
    QVariantList params;
    RecordsetMode openMode = RecordsetMode::ReadRows;
    QString table;        // empty: read-only
    QStringList names;    // the fields' names, as the statement gives them
    // Field 0 is taken as the key throughout: rows are read back by it, and it is part of each
    // write's condition.
    QStringList columns;  // of an updatable set: each field's column in table
    RowStore rows;
    int pos = -1;
    bool deleted = false;  // the row at pos-1..pos was deleted: no current row
    bool noMatch = false;
    bool open = true;
    Mode mode = Mode::None;
    Compare updateCompares = Compare::EveryField;
    QVariantList buffer;
    QList<bool> changed;

    void requireOpen() const {
        if (!open) {
            throw misuse("A rekordhalmaz le van zárva.");
        }
        // The session is shared, so the database can be closed while the set itself is still
        // marked open.
        if (!session->isOpen()) {
            throw misuse("A rekordhalmaz adatbázisa le van zárva.");
        }
    }
    bool hasCurrent() const { return !deleted && pos >= 0 && pos < rows.size(); }
    void requireCurrent() const {
        if (!hasCurrent()) {
            throw misuse("Nincs aktuális rekord.");
        }
    }
    void requireField(int p) const {
        if (p < 0 || p >= names.size()) {
            throw misuse(QString("Nincs %1. sorszámú mező; a rekordhalmaz %2 mezőből áll.")
                             .arg(p)
                             .arg(names.size()));
        }
    }
    void requireUpdatable() const {
        if (table.isEmpty()) {
            throw misuse(
                "A rekordhalmaz csak olvasható, mert nem egyetlen tábla összes oszlopát "
                "adja; nem módosítható.");
        }
    }
    // Drops a pending edit without writing it. Successful moves, get-rows, a requery and close all
    // come through here, so edits not saved by update() before them are lost.
    void endEdit() {
        mode = Mode::None;
        buffer.clear();
        changed.clear();
    }
    // Up to N rows from the current one, for get-rows: READ(first, count,
    // fields) reads them, then the current row moves past them.
    template <class Read>
    void readRows(int n, const Read& read) {
        requireOpen();
        // An empty set passes and gives no rows, while a set standing before its first row, or on
        // a deleted one, is refused.
        if (deleted || (pos < 0 && !rows.isEmpty())) {
            throw misuse("Nincs aktuális rekord.");
        }
        endEdit();
        const int first = qMax(0, pos);
        // With 10 rows, the current one at 8 and N 5, FIRST is 8 and COUNT is 2, and the position
        // becomes 10, which is EOF. A negative N reads nothing.
        const int count = qBound(0, n, static_cast<int>(rows.size()) - first);
        read(first, count, static_cast<int>(names.size()));
        if (!rows.isEmpty()) {
            pos = first + count;
        }
    }
    // Moves to an absolute position, clamped to BOF (-1) and EOF (count).
    void moveTo(qint64 target) {
        endEdit();
        deleted = false;
        // The target is 64 bits wide so that a position plus a large offset cannot overflow before
        // it is clamped.
        pos = static_cast<int>(qBound<qint64>(qint64(-1), target, qint64(rows.size())));
    }

    // Prepares and runs the statement, and only then replaces the set's contents. A failure on the
    // way throws with the old rows, position and pending edit untouched, which is what a failed
    // requery() leaves behind.
    void load() {
        engine::Connection& c = session->engine();
        const std::unique_ptr<engine::Statement> stmt =
            c.prepare(orderedWholly(sql), Operation::Read, true);
        if (stmt->fieldCount() == 0) {
            throw misuse("Rekordhalmaz csak sorokat adó (SELECT) utasításból nyitható: " + sql);
        }
        const engine::Description& shape = stmt->description();
        if (openMode == RecordsetMode::AppendOnly && shape.table.isEmpty()) {
            throw misuse(
                "Hozzáfűzésre csak módosítható rekordhalmaz nyitható; ez az utasítás "
                "csak olvasható rekordhalmazt ad: " +
                sql);
        }
        RowStore newRows;
        // An append-only set needs just the description of the result, so its statement is
        // prepared but not run.
        if (openMode == RecordsetMode::ReadRows) {
            stmt->bind(params);
            stmt->run(&newRows);
        }
        names = shape.names;
        columns = shape.columns;
        table = shape.table;
        rows = std::move(newRows);
        endEdit();
        deleted = false;
        noMatch = false;
        pos = rows.isEmpty() ? -1 : 0;
    }

    // Reads the stored row whose key is KEY back after a write, so the set
    // holds what the table holds: in place of row AT, or appended when AT is
    // -1. False when it is not found.
    bool reread(const QVariant& key, int at) {
        QStringList selected;
        for (const QString& c : columns) {
            selected << quoted(c);
        }
        const std::unique_ptr<engine::Statement> stmt =
            session->engine().prepare("SELECT " + selected.join(", ") + " FROM " + quoted(table) +
                                          " WHERE " + quoted(columns[0]) + " = ?",
                                      Operation::Read);
        stmt->bind({key});
        // The run adds to the rows already held, so an unchanged count means that no row has this
        // key.
        const int before = rows.size();
        stmt->run(&rows);
        if (rows.size() == before) {
            return false;
        }
        // The fresh row was added at the end; an update has to bring it back to the place of the
        // row it edited, or the set would hold both.
        if (at >= 0) {
            rows.moveLastTo(at);
        }
        return true;
    }

    // The row at POS as it was read: each field's column holds the value
    // read (engine::Connection::sameValue), PARAMS receiving the values;
    // with ONLY, the key and the fields ONLY marks alone.
    QString asRead(QVariantList& params, const QList<bool>* only = nullptr) const {
        engine::Connection& c = session->engine();
        QStringList same;
        rows.forEachValue(pos, static_cast<int>(names.size()), [&](int i, QVariant&& value) {
            // The key stays in the condition even if it is not marked, since without it the
            // statement could reach other rows with equal values.
            if (only != nullptr && i != 0 && !(*only)[i]) {
                return;
            }
            same << c.sameValue(table, columns[i]);
            params << std::move(value);
        });
        return same.join(" AND ");
    }

    // Writes the marked fields of the edit buffer to the row as it was read. BUFFER and MODE are
    // cleared only once the write has succeeded, so after an exception the caller can correct the
    // fields and call update() again, or cancel.
    void writeUpdate() {
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                sets << quoted(columns[i]) + " = ?";
                values << buffer[i];
            }
        }
        // An edit that set no field ends here without a statement, so it does not notice a change
        // made by another program either.
        if (sets.isEmpty()) {
            endEdit();
            return;
        }
        const QVariant key = rows.value(pos, 0);
        // VALUES already holds the new values, and asRead adds the old ones behind them, in the
        // order of the placeholders: SET first, then WHERE. The old values come from ROWS, not
        // from the buffer.
        const QString where =
            asRead(values, updateCompares == Compare::WrittenFields ? &changed : nullptr);
        if (detail::execute(
                session->engine(),
                "UPDATE " + quoted(table) + " SET " + sets.join(", ") + " WHERE " + where, values,
                Operation::Update) == 0) {
            throw detail::rowChanged();
        }
        // The buffer stands in when the row cannot be read back.
        bool stored = false;
        try {
            // If the edit changed the key itself, the row is now stored under the new one. An
            // error here is swallowed because the UPDATE has already been done, and reporting it
            // would make a written change look like a failed one.
            stored = reread(changed[0] ? buffer[0] : key, pos);
        } catch (const DbError&) {
        }
        if (!stored) {
            rows.put(buffer, pos);
        }
        endEdit();
    }

    void writeInsert() {
        QStringList written;
        QVariantList values;
        // Fields never set are left out of the statement, so the table's own defaults and key
        // assignment apply to them; a field set to Null is written as Null.
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                written << quoted(columns[i]);
                values << buffer[i];
            }
        }
        QString statement = "INSERT INTO " + quoted(table);
        // SQL has no INSERT with an empty column list, so a row with no field set needs this form.
        if (written.isEmpty()) {
            statement += " DEFAULT VALUES";
        } else {
            statement += " (" + written.join(", ") + ") VALUES (" +
                         detail::placeholders(written.size()) + ")";
        }
        // The key as the table stored it, to read the row back by.
        statement += " RETURNING " + quoted(columns[0]);
        const std::unique_ptr<engine::Statement> insert =
            session->engine().prepare(statement, Operation::Insert);
        insert->bind(values);
        RowStore key;
        insert->run(&key);
        // Taken before the new row is added, because the row count grows with it. At EOF of 3 rows
        // the position is 3; with the fourth row it must become 4, or the new row would silently
        // turn into the current one.
        const bool atEof = !deleted && pos >= rows.size();
        bool stored = false;
        try {
            stored = !key.isEmpty() && reread(key.value(0, 0), -1);
        } catch (const DbError&) {
        }
        if (!stored) {
            rows.put(buffer);
        }
        if (atEof) {
            pos = rows.size();
        }
        endEdit();
    }
};

// The rows are loaded here, so a statement that cannot be opened throws from the constructor and
// no half-open set exists. The fields above load() are what it reads, so they must be set first.
Recordset::Recordset(std::shared_ptr<Session> session, QString sql, QVariantList params,
                     RecordsetMode mode)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->session = std::move(session);
    m_impl->sql = std::move(sql);
    m_impl->params = std::move(params);
    m_impl->openMode = mode;
    m_impl->load();
}

// Defined here because Impl is complete only in this file, and unique_ptr needs the complete type
// to delete it.
Recordset::~Recordset() = default;

int Recordset::recordCount() const {
    m_impl->requireOpen();
    return m_impl->rows.size();
}

bool Recordset::bof() const {
    m_impl->requireOpen();
    // An empty set is at both ends at once, whatever its position says.
    return m_impl->rows.isEmpty() || m_impl->pos < 0;
}

bool Recordset::eof() const {
    m_impl->requireOpen();
    return m_impl->rows.isEmpty() || m_impl->pos >= m_impl->rows.size();
}

bool Recordset::isUpdatable() const {
    m_impl->requireOpen();
    return !m_impl->table.isEmpty();
}

QString Recordset::tableName() const {
    m_impl->requireOpen();
    return m_impl->table;
}

void Recordset::moveFirst() {
    m_impl->requireOpen();
    if (!m_impl->rows.isEmpty()) {
        m_impl->moveTo(0);
    }
}

void Recordset::moveLast() {
    m_impl->requireOpen();
    if (!m_impl->rows.isEmpty()) {
        m_impl->moveTo(m_impl->rows.size() - 1);
    }
}

// Of rows A, B, C with B deleted, the position stays 1, where C now stands, so the next row is
// reached without adding 1. If the last row was deleted, the same step gives EOF instead of an
// error.
void Recordset::moveNext() {
    m_impl->requireOpen();
    if (m_impl->deleted) {
        m_impl->moveTo(m_impl->pos);  // the row after the deleted one took its place
        return;
    }
    if (eof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz végén nincs következő rekord.");
    }
    m_impl->moveTo(m_impl->pos + 1);
}

void Recordset::movePrevious() {
    m_impl->requireOpen();
    // After a deletion the step back is allowed even from position 0 or on a set left empty, and
    // it ends at BOF.
    if (!m_impl->deleted && bof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz elején nincs előző rekord.");
    }
    m_impl->moveTo(m_impl->pos - 1);
}

void Recordset::move(int offset) {
    m_impl->requireOpen();
    // After a deletion the position lies between the rows around the gap.
    const qint64 base = m_impl->deleted && offset > 0 ? m_impl->pos - 1 : m_impl->pos;
    // With B of A, B, C deleted at position 1, an offset of 1 gives 0 + 1, which is C, and an
    // offset of -1 gives 1 - 1, which is A.
    m_impl->moveTo(base + offset);
}

int Recordset::fieldCount() const {
    m_impl->requireOpen();
    return m_impl->names.size();
}

QString Recordset::fieldName(int pos) const {
    m_impl->requireOpen();
    m_impl->requireField(pos);
    return m_impl->names[pos];
}

QVariant Recordset::field(int pos) const {
    m_impl->requireOpen();
    m_impl->requireField(pos);
    // The buffer is read before any check for a current row, so a new row's fields can be read
    // even on an empty set or at EOF.
    if (m_impl->mode != Impl::Mode::None) {
        return m_impl->buffer[pos];
    }
    m_impl->requireCurrent();
    return m_impl->rows.value(m_impl->pos, pos);
}

void Recordset::setField(int pos, const QVariant& value) {
    m_impl->requireOpen();
    m_impl->requireField(pos);
    if (m_impl->mode == Impl::Mode::None) {
        throw misuse("Mező csak szerkesztés közben (edit vagy addNew után) írható.");
    }
    m_impl->buffer[pos] = value.isNull() ? QVariant() : value;
    // Marked even when the value equals the old one, so the field is written and, under
    // WrittenFields, compared too.
    m_impl->changed[pos] = true;
}

void Recordset::findFirst(const QString& criteria) {
    m_impl->requireOpen();
    static const QRegularExpression form(R"(^\s*\[?(\w+)\]?\s*=\s*([+-]?\d+)\s*$)",
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = form.match(criteria);
    bool ok = false;
    const qint64 wanted = m.hasMatch() ? m.captured(2).toLongLong(&ok) : 0;
    // True for criteria of another form and also for an integer too large for 64 bits, since OK
    // stays or becomes false in both cases.
    if (!ok) {
        throw DbError(errc::kGeneric, "Hibás keresési feltétel: " + criteria);
    }
    int column = -1;
    for (int i = 0; i < m_impl->names.size() && column < 0; ++i) {
        if (m_impl->names[i].compare(m.captured(1), Qt::CaseInsensitive) == 0) {
            column = i;
        }
    }
    if (column < 0) {
        throw DbError(errc::kGeneric,
                      "A keresési feltétel ismeretlen mezőt nevez meg: " + m.captured(1));
    }
    const auto isKey = [wanted](const QVariant& v) {
        bool isNumber = false;
        const double asDouble = v.toDouble(&isNumber);
        // A number with decimals is compared as a double because toLongLong rounds: 12.4 would
        // otherwise match 12. In the other branch ISNUMBER keeps Null and non-numeric texts, which
        // convert to 0, from matching a search for 0.
        return v.typeId() == QMetaType::Double ? isNumber && asDouble == static_cast<double>(wanted)
                                               : v.toLongLong(&isNumber) == wanted && isNumber;
    };
    for (int r = 0; r < m_impl->rows.size(); ++r) {
        if (m_impl->rows.matches(r, column, wanted, isKey)) {
            m_impl->moveTo(r);
            m_impl->noMatch = false;
            return;
        }
    }
    // Position and any pending edit stay as they were; a search that succeeds goes through moveTo
    // and drops the edit.
    m_impl->noMatch = true;
}

bool Recordset::noMatch() const {
    m_impl->requireOpen();
    return m_impl->noMatch;
}

// Needs no current row and leaves the position alone. The buffer starts with each field Null and
// unmarked, and any edit under way is discarded.
void Recordset::addNew() {
    m_impl->requireOpen();
    m_impl->requireUpdatable();
    m_impl->mode = Impl::Mode::Add;
    m_impl->buffer = QVariantList(m_impl->names.size());
    m_impl->changed = QList<bool>(m_impl->names.size(), false);
}

void Recordset::edit() {
    m_impl->requireOpen();
    m_impl->requireUpdatable();
    m_impl->requireCurrent();
    m_impl->mode = Impl::Mode::Edit;
    // A copy of the row: the one in ROWS must stay as it was read, since update() compares it with
    // the table.
    m_impl->buffer = m_impl->rows.row(m_impl->pos, static_cast<int>(m_impl->names.size()));
    m_impl->changed = QList<bool>(m_impl->names.size(), false);
}

void Recordset::update() {
    m_impl->requireOpen();
    switch (m_impl->mode) {
        case Impl::Mode::None:
            throw misuse("Nincs mit menteni: az update előtt edit vagy addNew szükséges.");
        case Impl::Mode::Edit:
            m_impl->writeUpdate();
            break;
        case Impl::Mode::Add:
            m_impl->writeInsert();
            break;
    }
}

void Recordset::setUpdateCompares(Compare what) {
    m_impl->updateCompares = what;
}

void Recordset::cancelUpdate() {
    m_impl->requireOpen();
    m_impl->endEdit();
}

void Recordset::deleteCurrent() {
    m_impl->requireOpen();
    m_impl->requireUpdatable();
    m_impl->requireCurrent();
    QVariantList values;
    // Compares the row as read in every field, even while an edit is pending or WrittenFields is
    // set.
    const QString where = m_impl->asRead(values);
    if (detail::execute(m_impl->session->engine(),
                        "DELETE FROM " + quoted(m_impl->table) + " WHERE " + where, values,
                        Operation::Delete) == 0) {
        throw detail::rowChanged();
    }
    m_impl->endEdit();
    // Reached only after the table's row is gone, so a refused deletion leaves the set whole. The
    // position is kept and now names the row that followed, which the DELETED flag hides until the
    // next move.
    m_impl->rows.removeAt(m_impl->pos);
    m_impl->deleted = true;
}

void Recordset::requery() {
    m_impl->requireOpen();
    m_impl->load();
}

// Does not require an open set, so it may be called repeatedly or after the database was closed.
void Recordset::close() {
    m_impl->open = false;
    m_impl->endEdit();
    m_impl->rows.clear();
}

bool Recordset::isOpen() const {
    return m_impl->open && m_impl->session->isOpen();
}

QVector<QStringList> Recordset::getRowTexts(int n, ValueText other) {
    QVector<QStringList> result;
    m_impl->readRows(n, [&](int first, int count, int fields) {
        // One cache per column, kept for all rows of this call, lets equal texts within a column
        // share a string.
        std::vector<TextCache> cache(fields);
        result.resize(count);
        for (int r = 0; r < count; ++r) {
            QStringList& row = result[r];
            row.reserve(fields);
            m_impl->rows.forEachText(first + r, fields, other, cache,
                                     [&](int, QString&& text) { row.append(std::move(text)); });
        }
    });
    return result;
}

QVector<QVector<QVariant>> Recordset::getRows(int n) {
    QVector<QVector<QVariant>> result;
    m_impl->readRows(n, [&](int first, int count, int fields) {
        // Each column allocated once on its own (a copied column would be
        // copied again when written to).
        result.resize(fields);
        // The pointers are taken after each column has its final size; resizing a column later
        // would leave its pointer dangling.
        std::vector<QVariant*> columns;
        for (QVector<QVariant>& column : result) {
            column.resize(count);
            columns.push_back(column.data());
        }
        for (int r = 0; r < count; ++r) {
            m_impl->rows.forEachValue(first + r, fields, [&](int f, QVariant&& value) {
                columns[f][r] = std::move(value);
            });
        }
    });
    return result;
}

}  // namespace zendor::data
