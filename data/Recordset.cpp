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

struct Recordset::Impl {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Session> session;
    QString sql;
    QVariantList params;
    RecordsetMode openMode = RecordsetMode::ReadRows;
    QString table;        // empty: read-only
    QStringList names;    // the fields' names, as the statement gives them
    QStringList columns;  // of an updatable set: each field's column in table
    RowStore rows;
    int pos = -1;
    bool deleted = false;  // the row at pos-1..pos was deleted: no current row
    bool noMatch = false;
    bool open = true;
    Mode mode = Mode::None;
    QVariantList buffer;
    QList<bool> changed;

    void requireOpen() const {
        if (!open) {
            throw misuse("A rekordhalmaz le van zárva.");
        }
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
        if (deleted || (pos < 0 && !rows.isEmpty())) {
            throw misuse("Nincs aktuális rekord.");
        }
        endEdit();
        const int first = qMax(0, pos);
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
        pos = static_cast<int>(qBound<qint64>(qint64(-1), target, qint64(rows.size())));
    }

    void load() {
        engine::Connection& c = session->engine();
        const std::unique_ptr<engine::Statement> stmt = c.prepare(sql, Operation::Read, true);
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
        const int before = rows.size();
        stmt->run(&rows);
        if (rows.size() == before) {
            return false;
        }
        if (at >= 0) {
            rows.moveLastTo(at);
        }
        return true;
    }

    // The row at POS as it was read: each field's column holds the value
    // read (engine::Connection::sameValue), PARAMS receiving the values.
    QString asRead(QVariantList& params) const {
        const engine::Connection& c = session->engine();
        QStringList same;
        rows.forEachValue(pos, static_cast<int>(names.size()), [&](int i, QVariant&& value) {
            same << c.sameValue(quoted(columns[i]));
            params << std::move(value);
        });
        return same.join(" AND ");
    }

    void writeUpdate() {
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                sets << quoted(columns[i]) + " = ?";
                values << buffer[i];
            }
        }
        if (sets.isEmpty()) {
            endEdit();
            return;
        }
        const QVariant key = rows.value(pos, 0);
        const QString where = asRead(values);
        if (detail::execute(
                session->engine(),
                "UPDATE " + quoted(table) + " SET " + sets.join(", ") + " WHERE " + where, values,
                Operation::Update) == 0) {
            throw detail::rowChanged();
        }
        // The buffer stands in when the row cannot be read back.
        bool stored = false;
        try {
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
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                written << quoted(columns[i]);
                values << buffer[i];
            }
        }
        QString statement = "INSERT INTO " + quoted(table);
        if (written.isEmpty()) {
            statement += " DEFAULT VALUES";
        } else {
            statement += " (" + written.join(", ") + ") VALUES (" +
                         QStringList(QList<QString>(written.size(), "?")).join(", ") + ")";
        }
        // The key as the table stored it, to read the row back by.
        statement += " RETURNING " + quoted(columns[0]);
        const std::unique_ptr<engine::Statement> insert =
            session->engine().prepare(statement, Operation::Insert);
        insert->bind(values);
        RowStore key;
        insert->run(&key);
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

Recordset::Recordset(std::shared_ptr<Session> session, QString sql, QVariantList params,
                     RecordsetMode mode)
    : d(std::make_unique<Impl>()) {
    d->session = std::move(session);
    d->sql = std::move(sql);
    d->params = std::move(params);
    d->openMode = mode;
    d->load();
}

Recordset::~Recordset() = default;

int Recordset::recordCount() const {
    d->requireOpen();
    return d->rows.size();
}

bool Recordset::bof() const {
    d->requireOpen();
    return d->rows.isEmpty() || d->pos < 0;
}

bool Recordset::eof() const {
    d->requireOpen();
    return d->rows.isEmpty() || d->pos >= d->rows.size();
}

bool Recordset::isUpdatable() const {
    d->requireOpen();
    return !d->table.isEmpty();
}

QString Recordset::tableName() const {
    d->requireOpen();
    return d->table;
}

void Recordset::moveFirst() {
    d->requireOpen();
    if (!d->rows.isEmpty()) {
        d->moveTo(0);
    }
}

void Recordset::moveLast() {
    d->requireOpen();
    if (!d->rows.isEmpty()) {
        d->moveTo(d->rows.size() - 1);
    }
}

void Recordset::moveNext() {
    d->requireOpen();
    if (d->deleted) {
        d->moveTo(d->pos);  // the row after the deleted one took its place
        return;
    }
    if (eof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz végén nincs következő rekord.");
    }
    d->moveTo(d->pos + 1);
}

void Recordset::movePrevious() {
    d->requireOpen();
    if (!d->deleted && bof()) {
        throw misuse("Nincs aktuális rekord: a rekordhalmaz elején nincs előző rekord.");
    }
    d->moveTo(d->pos - 1);
}

void Recordset::move(int offset) {
    d->requireOpen();
    // After a deletion the position lies between the rows around the gap.
    const qint64 base = d->deleted && offset > 0 ? d->pos - 1 : d->pos;
    d->moveTo(base + offset);
}

int Recordset::fieldCount() const {
    d->requireOpen();
    return d->names.size();
}

QString Recordset::fieldName(int pos) const {
    d->requireOpen();
    d->requireField(pos);
    return d->names[pos];
}

QVariant Recordset::field(int pos) const {
    d->requireOpen();
    d->requireField(pos);
    if (d->mode != Impl::Mode::None) {
        return d->buffer[pos];
    }
    d->requireCurrent();
    return d->rows.value(d->pos, pos);
}

void Recordset::setField(int pos, const QVariant& value) {
    d->requireOpen();
    d->requireField(pos);
    if (d->mode == Impl::Mode::None) {
        throw misuse("Mező csak szerkesztés közben (edit vagy addNew után) írható.");
    }
    d->buffer[pos] = value.isNull() ? QVariant() : value;
    d->changed[pos] = true;
}

void Recordset::findFirst(const QString& criteria) {
    d->requireOpen();
    static const QRegularExpression form(R"(^\s*\[?(\w+)\]?\s*=\s*([+-]?\d+)\s*$)",
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = form.match(criteria);
    bool ok = false;
    const qint64 wanted = m.hasMatch() ? m.captured(2).toLongLong(&ok) : 0;
    if (!ok) {
        throw DbError(errc::kGeneric, "Hibás keresési feltétel: " + criteria);
    }
    int column = -1;
    for (int i = 0; i < d->names.size() && column < 0; ++i) {
        if (d->names[i].compare(m.captured(1), Qt::CaseInsensitive) == 0) {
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
        return v.typeId() == QMetaType::Double ? isNumber && asDouble == static_cast<double>(wanted)
                                               : v.toLongLong(&isNumber) == wanted && isNumber;
    };
    for (int r = 0; r < d->rows.size(); ++r) {
        if (d->rows.matches(r, column, wanted, isKey)) {
            d->moveTo(r);
            d->noMatch = false;
            return;
        }
    }
    d->noMatch = true;
}

bool Recordset::noMatch() const {
    d->requireOpen();
    return d->noMatch;
}

void Recordset::addNew() {
    d->requireOpen();
    d->requireUpdatable();
    d->mode = Impl::Mode::Add;
    d->buffer = QVariantList(d->names.size());
    d->changed = QList<bool>(d->names.size(), false);
}

void Recordset::edit() {
    d->requireOpen();
    d->requireUpdatable();
    d->requireCurrent();
    d->mode = Impl::Mode::Edit;
    d->buffer = d->rows.row(d->pos, static_cast<int>(d->names.size()));
    d->changed = QList<bool>(d->names.size(), false);
}

void Recordset::update() {
    d->requireOpen();
    switch (d->mode) {
        case Impl::Mode::None:
            throw misuse("Nincs mit menteni: az update előtt edit vagy addNew szükséges.");
        case Impl::Mode::Edit:
            d->writeUpdate();
            break;
        case Impl::Mode::Add:
            d->writeInsert();
            break;
    }
}

void Recordset::cancelUpdate() {
    d->requireOpen();
    d->endEdit();
}

void Recordset::deleteCurrent() {
    d->requireOpen();
    d->requireUpdatable();
    d->requireCurrent();
    QVariantList values;
    const QString where = d->asRead(values);
    if (detail::execute(d->session->engine(), "DELETE FROM " + quoted(d->table) + " WHERE " + where,
                        values, Operation::Delete) == 0) {
        throw detail::rowChanged();
    }
    d->endEdit();
    d->rows.removeAt(d->pos);
    d->deleted = true;
}

void Recordset::requery() {
    d->requireOpen();
    d->load();
}

void Recordset::close() {
    d->open = false;
    d->endEdit();
    d->rows.clear();
}

bool Recordset::isOpen() const {
    return d->open && d->session->isOpen();
}

QVector<QStringList> Recordset::getRowTexts(int n, ValueText other) {
    QVector<QStringList> result;
    d->readRows(n, [&](int first, int count, int fields) {
        std::vector<TextCache> cache(fields);
        result.resize(count);
        for (int r = 0; r < count; ++r) {
            QStringList& row = result[r];
            row.reserve(fields);
            d->rows.forEachText(first + r, fields, other, cache,
                                [&](int, QString&& text) { row.append(std::move(text)); });
        }
    });
    return result;
}

QVector<QVector<QVariant>> Recordset::getRows(int n) {
    QVector<QVector<QVariant>> result;
    d->readRows(n, [&](int first, int count, int fields) {
        // Each column allocated once on its own (a copied column would be
        // copied again when written to).
        result.resize(fields);
        std::vector<QVariant*> columns;
        for (QVector<QVariant>& column : result) {
            column.resize(count);
            columns.push_back(column.data());
        }
        for (int r = 0; r < count; ++r) {
            d->rows.forEachValue(first + r, fields, [&](int f, QVariant&& value) {
                columns[f][r] = std::move(value);
            });
        }
    });
    return result;
}

}  // namespace zendor::data
