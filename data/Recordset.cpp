// Record sets: the selected rows in memory with a current row; an updatable
// set writes its edits and new rows back to its one table.

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlResult>

#include "data/Internal.h"
#include "data/Recordset.h"

namespace zendor::data {

using detail::bindable;
using detail::fromEngine;
using detail::misuse;
using detail::Op;

namespace {

// What a statement reads, as SQLite's authorizer reports it while preparing:
// each select (subqueries, views and the parts of a compound count) and each
// table a column is read from (a join reads several).
struct ReadLog {
    int selects = 0;
    QSet<QString> tables;  // "database.table"
};

int logReads(void* log, int action, const char* a, const char*, const char* database, const char*) {
    auto* reads = static_cast<ReadLog*>(log);
    if (action == SQLITE_SELECT) {
        ++reads->selects;
    } else if (action == SQLITE_READ && a != nullptr) {
        reads->tables << QString::fromUtf8(database ? database : "") + '.' + QString::fromUtf8(a);
    }
    return SQLITE_OK;
}

// Logs into LOG what the statements prepared during its life read.
class AuthorizerScope {
  public:
    AuthorizerScope(sqlite3* handle, ReadLog* log) : m_handle(handle) {
        if (m_handle != nullptr) {
            sqlite3_set_authorizer(m_handle, logReads, log);
        }
    }
    ~AuthorizerScope() {
        if (m_handle != nullptr) {
            sqlite3_set_authorizer(m_handle, nullptr, nullptr);
        }
    }
    AuthorizerScope(const AuthorizerScope&) = delete;
    AuthorizerScope& operator=(const AuthorizerScope&) = delete;

  private:
    sqlite3* m_handle;
};

struct Shape {
    QStringList names;
    QStringList columns;
    QString table;  // empty: read-only
};

// The fields of a prepared statement and, when every field comes straight
// from one table whose key is field 0 and nothing else is read, that table.
Shape shapeOf(sqlite3* handle, sqlite3_stmt* stmt, const ReadLog& log) {
    Shape shape;
    const int n = sqlite3_column_count(stmt);
    QString table;
    QString database;
    bool oneTable = true;
    for (int i = 0; i < n; ++i) {
        // As Qt's SQLite driver names a field: no quotes, no qualifier.
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, i)).remove('"');
        shape.names << name.mid(name.lastIndexOf('.') + 1);
        const char* t = sqlite3_column_table_name(stmt, i);
        const char* db = sqlite3_column_database_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (t == nullptr || db == nullptr || origin == nullptr) {
            oneTable = false;
            continue;
        }
        if (i == 0) {
            table = QString::fromUtf8(t);
            database = QString::fromUtf8(db);
        } else if (table != QString::fromUtf8(t) || database != QString::fromUtf8(db)) {
            oneTable = false;
        }
        shape.columns << QString::fromUtf8(origin);
    }
    const QSet<QString> distinct(shape.columns.begin(), shape.columns.end());
    int primaryKey = 0;
    const bool updatable =
        oneTable && log.selects == 1 && log.tables == QSet<QString>{database + '.' + table} &&
        distinct.size() == shape.columns.size() &&
        sqlite3_table_column_metadata(handle, database.toUtf8().constData(),
                                      table.toUtf8().constData(),
                                      shape.columns[0].toUtf8().constData(), nullptr, nullptr,
                                      nullptr, &primaryKey, nullptr) == SQLITE_OK &&
        primaryKey != 0;
    if (updatable) {
        shape.table = table;
    } else {
        shape.columns.clear();
    }
    return shape;
}

}  // namespace

struct Recordset::Impl {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Connection> connection;
    QString sql;
    QVariantList params;
    RecordsetMode openMode = RecordsetMode::ReadRows;
    QString table;        // empty: read-only
    QStringList names;    // the fields' names, as the statement gives them
    QStringList columns;  // of an updatable set: each field's column in table
    QList<QVariantList> rows;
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
        if (!connection->open) {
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
    // Moves to an absolute position, clamped to BOF (-1) and EOF (count).
    void moveTo(qint64 target) {
        endEdit();
        deleted = false;
        pos = static_cast<int>(qBound<qint64>(-1, target, rows.size()));
    }

    void load() {
        QSqlQuery q(connection->db());
        q.setForwardOnly(true);
        sqlite3* handle = detail::sqliteHandle(connection->db());
        ReadLog log;
        {
            const AuthorizerScope logging(handle, &log);
            if (!q.prepare(sql)) {
                throw detail::toDbError(q.lastError(), connection->path, Op::Read);
            }
        }
        const QVariant handleOfStatement = q.result()->handle();
        sqlite3_stmt* stmt = handleOfStatement.isValid() &&
                                     qstrcmp(handleOfStatement.typeName(), "sqlite3_stmt*") == 0
                                 ? *static_cast<sqlite3_stmt* const*>(handleOfStatement.constData())
                                 : nullptr;
        if (stmt == nullptr || sqlite3_column_count(stmt) == 0) {
            throw misuse("Rekordhalmaz csak sorokat adó (SELECT) utasításból nyitható: " + sql);
        }
        const Shape shape = shapeOf(handle, stmt, log);
        if (openMode == RecordsetMode::AppendOnly && shape.table.isEmpty()) {
            throw misuse(
                "Hozzáfűzésre csak módosítható rekordhalmaz nyitható; ez az utasítás "
                "csak olvasható rekordhalmazt ad: " +
                sql);
        }
        QList<QVariantList> newRows;
        if (openMode == RecordsetMode::ReadRows) {
            detail::bindAll(q, params);
            if (!q.exec()) {
                throw detail::toDbError(q.lastError(), connection->path, Op::Read);
            }
            const int n = static_cast<int>(shape.names.size());
            while (q.next()) {
                QVariantList row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) {
                    row << fromEngine(q.value(i));
                }
                newRows << std::move(row);
            }
            if (q.lastError().isValid()) {
                throw detail::toDbError(q.lastError(), connection->path, Op::Read);
            }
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

    // The stored row whose column COLUMN equals KEY, read back after a write
    // so the set holds what the table holds; empty when it is not found.
    QVariantList reread(const QString& column, const QVariant& key) const {
        QSqlQuery q(connection->db());
        q.setForwardOnly(true);
        QStringList selected;
        for (const QString& c : columns) {
            selected << detail::quoted(c);
        }
        q.prepare("SELECT " + selected.join(", ") + " FROM " + detail::quoted(table) + " WHERE " +
                  detail::quoted(column) + " = ?");
        q.addBindValue(key);
        if (!q.exec() || !q.next()) {
            return {};
        }
        QVariantList row;
        for (int i = 0; i < names.size(); ++i) {
            row << fromEngine(q.value(i));
        }
        return row;
    }

    void writeUpdate() {
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                sets << detail::quoted(columns[i]) + " = ?";
                values << bindable(buffer[i]);
            }
        }
        if (sets.isEmpty()) {
            endEdit();
            return;
        }
        const QVariant key = rows[pos][0];
        QSqlQuery q(connection->db());
        q.prepare("UPDATE " + detail::quoted(table) + " SET " + sets.join(", ") + " WHERE " +
                  detail::quoted(columns[0]) + " = ?");
        detail::bindAll(q, values);
        q.addBindValue(key);
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Update);
        }
        // Another program may have deleted the row meanwhile: an update that
        // reaches no row is a failure, never a silent success.
        if (q.numRowsAffected() == 0) {
            throw DbError(errc::kNotFound,
                          "A rekord nem menthető, mert időközben törölték az adatbázisból.");
        }
        const QVariantList stored = reread(columns[0], changed[0] ? buffer[0] : key);
        rows[pos] = stored.isEmpty() ? buffer : stored;
        endEdit();
    }

    void writeInsert() {
        QStringList written;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                written << detail::quoted(columns[i]);
                values << bindable(buffer[i]);
            }
        }
        QString statement = "INSERT INTO " + detail::quoted(table);
        if (written.isEmpty()) {
            statement += " DEFAULT VALUES";
        } else {
            statement += " (" + written.join(", ") + ") VALUES (" +
                         QStringList(QList<QString>(written.size(), "?")).join(", ") + ")";
        }
        QSqlQuery q(connection->db());
        q.prepare(statement);
        detail::bindAll(q, values);
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Insert);
        }
        const qint64 rowid = sqlite3_last_insert_rowid(detail::sqliteHandle(connection->db()));
        const QVariantList stored = reread("rowid", rowid);
        const bool atEof = !deleted && pos >= rows.size();
        rows << (stored.isEmpty() ? buffer : stored);
        if (atEof) {
            pos = rows.size();
        }
        endEdit();
    }
};

Recordset::Recordset(std::shared_ptr<Connection> connection, QString sql, QVariantList params,
                     RecordsetMode mode)
    : d(std::make_unique<Impl>()) {
    d->connection = std::move(connection);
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
    return d->rows[d->pos][pos];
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
    for (int r = 0; r < d->rows.size(); ++r) {
        const QVariant& v = d->rows[r][column];
        if (v.isNull()) {
            continue;
        }
        bool isNumber = false;
        const double asDouble = v.toDouble(&isNumber);
        const bool equal = v.typeId() == QMetaType::Double
                               ? isNumber && asDouble == static_cast<double>(wanted)
                               : v.toLongLong(&isNumber) == wanted && isNumber;
        if (equal) {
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
    d->buffer = d->rows[d->pos];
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
    QSqlQuery q(d->connection->db());
    q.prepare("DELETE FROM " + detail::quoted(d->table) + " WHERE " +
              detail::quoted(d->columns[0]) + " = ?");
    q.addBindValue(d->rows[d->pos][0]);
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), d->connection->path, Op::Delete);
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
    return d->open && d->connection->open;
}

QVector<QVector<QVariant>> Recordset::getRows(int n) {
    d->requireOpen();
    if (d->deleted || (d->pos < 0 && !d->rows.isEmpty())) {
        throw misuse("Nincs aktuális rekord.");
    }
    d->endEdit();
    const int first = qMax(0, d->pos);
    const int count = qBound(0, n, static_cast<int>(d->rows.size()) - first);
    const int fields = static_cast<int>(d->names.size());
    QVector<QVector<QVariant>> result(fields, QVector<QVariant>(count));
    const QList<QVariantList>& rows = d->rows;  // const: no detach checks
    for (int r = 0; r < count; ++r) {
        const QVariantList& row = rows[first + r];
        for (int f = 0; f < fields; ++f) {
            result[f][r] = row[f];
        }
    }
    if (!d->rows.isEmpty()) {
        d->pos = first + count;
    }
    return result;
}

}  // namespace zendor::data
