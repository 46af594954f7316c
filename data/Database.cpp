#include "data/Database.h"

#include <sqlite3.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <atomic>

#include "data/Internal.h"
#include "data/Schema.h"

namespace zendor::data {

using detail::Op;

// ---------------------------------------------------------------------------
// Connections

namespace detail {

namespace {

QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QString("zendor-%1").arg(++counter);
}

// A SQLite URI for an absolute path: every byte of the UTF-8 path but the
// unreserved characters and "/" is percent-encoded, so blanks, "?", "#", "%"
// and accented letters reach the file system unchanged.
QString uriFor(const QString& path, const QString& mode) {
    const QByteArray encoded = QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding("/");
    return "file:" + QString::fromLatin1(encoded) + "?mode=" + mode;
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) {
        return *static_cast<sqlite3* const*>(v.constData());
    }
    return nullptr;
}

// SQLite hands the collation UTF-8 (the file's encoding, where the built-in
// NOCASE lives) or UTF-16; both are compared as UTF-16 by the collator.
int compareHungarianUtf16(void* collator, int len1, const void* s1, int len2, const void* s2) {
    return static_cast<const QCollator*>(collator)->compare(
        QStringView(static_cast<const QChar*>(s1), len1 / 2),
        QStringView(static_cast<const QChar*>(s2), len2 / 2));
}

// Decodes UTF-8 into buffer. Names are short and almost all of their
// characters take one to three bytes, which are decoded here directly; any
// other sequence goes to Qt's decoder.
QStringView decodeUtf8(QVarLengthArray<QChar, 256>& buffer, const void* s, int len) {
    const auto* p = static_cast<const unsigned char*>(s);
    buffer.resize(len);
    int n = 0;
    for (int i = 0; i < len;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            buffer[n++] = QChar(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < len && (p[i + 1] & 0xC0) == 0x80) {
            buffer[n++] = QChar(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < len && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80) {
            buffer[n++] = QChar(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            buffer.resize(decoder.requiredSpace(len));
            const QByteArrayView bytes(static_cast<const char*>(s), len);
            buffer.resize(decoder.appendToBuffer(buffer.data(), bytes) - buffer.data());
            return QStringView(buffer.data(), buffer.size());
        }
    }
    return QStringView(buffer.data(), n);
}

int compareHungarianUtf8(void* collator, int len1, const void* s1, int len2, const void* s2) {
    // Decoded into stack buffers: no allocation for names of usual length.
    QVarLengthArray<QChar, 256> a;
    QVarLengthArray<QChar, 256> b;
    return static_cast<const QCollator*>(collator)->compare(decodeUtf8(a, s1, len1),
                                                            decodeUtf8(b, s2, len2));
}

void destroyCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

// The name columns are declared COLLATE NOCASE (Schema.cpp). On our own
// connections NOCASE is replaced by Hungarian alphabetical order, case
// ignored; other SQLite tools read the file with their plain NOCASE.
bool installHungarianCollation(sqlite3* handle) {
    const auto install = [handle](int encoding,
                                  int (*compare)(void*, int, const void*, int, const void*)) {
        auto* collator = new QCollator(QLocale(QLocale::Hungarian, QLocale::Hungary));
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        if (sqlite3_create_collation_v2(handle, "NOCASE", encoding, collator, compare,
                                        destroyCollator) != SQLITE_OK) {
            delete collator;  // SQLite does not call the destructor on failure
            return false;
        }
        return true;
    };
    return install(SQLITE_UTF8, compareHungarianUtf8) &&
           install(SQLITE_UTF16_ALIGNED, compareHungarianUtf16);
}

QString fkDescription(Op op) {
    switch (op) {
        case Op::Delete:
            return "A rekord nem törölhető, mert más rekordok hivatkoznak rá.";
        case Op::Insert:
            return "A rekord nem menthető, mert olyan rekordra hivatkozik, amely nem létezik.";
        default:
            return "A módosítás nem menthető, mert megszakítaná a rekordok közötti "
                   "hivatkozást.";
    }
}

Op opOfStatement(const QString& sql) {
    const QString verb = sql.trimmed().section(QRegularExpression("\\s+"), 0, 0).toLower();
    if (verb == "delete") {
        return Op::Delete;
    }
    if (verb == "insert" || verb == "replace") {
        return Op::Insert;
    }
    if (verb == "update") {
        return Op::Update;
    }
    return Op::Execute;
}

}  // namespace

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

QString article(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

DbError toDbError(const QSqlError& error, const QString& path, Op op) {
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    const QString engineText =
        error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    if (!ok || native == SQLITE_OK) {
        return DbError(errc::kGeneric, engineText.isEmpty() ? QString("Ismeretlen adatbázishiba.")
                                                            : "Adatbázishiba: " + engineText);
    }
    if (native == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return DbError(errc::kReferenced, fkDescription(op));
    }
    const int primary = native & 0xff;
    const QString file = QDir::toNativeSeparators(path);
    QString text;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            text = "Az adatbázisfájlt egy másik program zárolja: " + file;
            break;
        case SQLITE_READONLY:
            text = "Az adatbázisfájl csak olvasható, a módosítás nem menthető: " + file;
            break;
        case SQLITE_IOERR:
            text = "Olvasási vagy írási hiba történt az adatbázisfájlban: " + file;
            break;
        case SQLITE_CORRUPT:
            text = "Az adatbázisfájl sérült: " + file;
            break;
        case SQLITE_FULL:
            text = "Megtelt a lemez, az adatbázisfájlba nem írható több adat: " + file;
            break;
        case SQLITE_CANTOPEN:
            text = QFileInfo::exists(path) ? "Az adatbázisfájl nem nyitható meg: " + file
                                           : "Az adatbázisfájl nem található: " + file;
            break;
        case SQLITE_NOTADB:
            text = "A fájl nem adatbázisfájl: " + file;
            break;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            text = "Nincs jogosultság az adatbázisfájl használatára: " + file;
            break;
        case SQLITE_CONSTRAINT:
            if (native == SQLITE_CONSTRAINT_PRIMARYKEY || native == SQLITE_CONSTRAINT_UNIQUE) {
                text = "Már létezik rekord ezzel az azonosítóval.";
            } else if (native == SQLITE_CONSTRAINT_NOTNULL) {
                text = "Egy kötelező mező nincs kitöltve.";
            } else {
                text = "A módosítás sérti az adatbázis egy szabályát: " + engineText;
            }
            break;
        default:
            text = engineText;
            break;
    }
    return DbError(primary, text);
}

void exec(const QSqlDatabase& db, const QString& sql, const QString& path, Op op) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        throw toDbError(q.lastError(), path, op);
    }
}

void insertRow(const QSqlDatabase& db, const QString& path, const QString& table,
               const QVariantList& values) {
    QSqlQuery q(db);
    q.prepare("INSERT INTO " + quoted(table) + " VALUES (" +
              QStringList(QList<QString>(values.size(), "?")).join(", ") + ")");
    for (const QVariant& v : values) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        throw toDbError(q.lastError(), path, Op::Insert);
    }
}

QString openConnection(const QString& path, const QString& mode, int busyTimeoutMs) {
    const QString name = uniqueConnectionName();
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        if (!db.isValid()) {
            throw DbError(errc::kGeneric,
                          "Az SQLite adatbázis-illesztő (Qt QSQLITE) nem tölthető be.");
        }
        db.setDatabaseName(uriFor(path, mode));
        db.setConnectOptions(
            QString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, busyTimeoutMs)));
        if (!db.open()) {
            throw toDbError(db.lastError(), path, Op::Open);
        }
        sqlite3* handle = sqliteHandle(db);
        // Before any statement: replacing a collation later would expire them.
        if (handle == nullptr || !installHungarianCollation(handle)) {
            throw DbError(errc::kGeneric,
                          "A magyar ábécérend nem állítható be az adatbázis-kapcsolaton.");
        }
        exec(db, "PRAGMA foreign_keys = ON", path, Op::Open);
        // The first read of the file: a text file fails here (26), a file
        // another program holds exclusively after the busy wait (5).
        exec(db, "SELECT count(*) FROM sqlite_master", path, Op::Open);
        if (mode == "rw" && sqlite3_db_readonly(handle, "main") == 1) {
            throw DbError(errc::kReadOnly,
                          "Az adatbázisfájl csak olvasható: " + QDir::toNativeSeparators(path));
        }
    } catch (...) {
        closeConnection(name);  // the locals above are gone by now
        throw;
    }
    return name;
}

QString pathOf(const QSqlDatabase& db) {
    const QString uri = db.databaseName();
    const qsizetype query = uri.lastIndexOf('?');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(uri.mid(5, query - 5).toLatin1()));
}

void closeConnection(const QString& name) {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace detail

struct Connection {
    Connection(QString n, QString p) : name(std::move(n)), path(std::move(p)) {}
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close() {
        if (open) {
            open = false;
            detail::closeConnection(name);
        }
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    void requireOpen() const {
        if (!open) {
            throw DbError(errc::kMisuse, "Az adatbázis le van zárva.");
        }
    }

    QString name;
    QString path;
    bool open = true;
};

namespace {

// Null is a null QVariant both ways; a null QString is text, not Null (Qt
// would bind it as Null, and blank texts are stored as empty strings).
QVariant bindable(const QVariant& v) {
    if (v.isNull()) {
        return QVariant();
    }
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) {
        return QString("");
    }
    return v;
}

QVariant fromEngine(const QVariant& v) {
    return v.isNull() ? QVariant() : v;
}

DbError misuse(const QString& text) {
    return DbError(errc::kMisuse, text);
}

void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (const QVariant& p : params) {
        q.addBindValue(bindable(p));
    }
}

// The table of "select * from TABLE [where ...] [order by ...]", or an empty
// text for any other statement.
QString updatableTable(const QString& sql) {
    static const QRegularExpression form(
        R"(^\s*select\s+\*\s+from\s+("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|\w+))"
        R"((?:\s+(?:where|order\s+by)\b.*?)?\s*;?\s*$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression compound(R"(\b(?:union|intersect|except)\b)",
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch() || compound.match(sql).hasMatch()) {
        return {};
    }
    QString table = m.captured(1);
    if (table.startsWith('"')) {
        table = table.mid(1, table.size() - 2).replace("\"\"", "\"");
    } else if (table.startsWith('[') || table.startsWith('`')) {
        table = table.mid(1, table.size() - 2);
    }
    return table;
}

}  // namespace

// ---------------------------------------------------------------------------
// Recordset

struct Recordset::Impl {
    enum class Mode { None, Edit, Add };

    std::shared_ptr<Connection> connection;
    QString sql;
    QString table;  // empty: read-only
    QStringList names;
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
        if (!q.prepare(sql)) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Read);
        }
        const QVariant stmt = q.result()->handle();
        if (stmt.isValid() && qstrcmp(stmt.typeName(), "sqlite3_stmt*") == 0 &&
            sqlite3_column_count(*static_cast<sqlite3_stmt* const*>(stmt.constData())) == 0) {
            throw misuse("Rekordhalmaz csak sorokat adó (SELECT) utasításból nyitható: " + sql);
        }
        if (!q.exec()) {
            throw detail::toDbError(q.lastError(), connection->path, Op::Read);
        }
        const QSqlRecord record = q.record();
        const int n = record.count();
        QStringList newNames;
        for (int i = 0; i < n; ++i) {
            newNames << record.fieldName(i);
        }
        QList<QVariantList> newRows;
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
        names = std::move(newNames);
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
        q.prepare("SELECT * FROM " + detail::quoted(table) + " WHERE " + detail::quoted(column) +
                  " = ?");
        q.addBindValue(key);
        if (!q.exec() || !q.next() || q.record().count() != names.size()) {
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
        QVariantList params;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                sets << detail::quoted(names[i]) + " = ?";
                params << bindable(buffer[i]);
            }
        }
        if (sets.isEmpty()) {
            endEdit();
            return;
        }
        const QVariant key = rows[pos][0];
        QSqlQuery q(connection->db());
        q.prepare("UPDATE " + detail::quoted(table) + " SET " + sets.join(", ") + " WHERE " +
                  detail::quoted(names[0]) + " = ?");
        bindAll(q, params);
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
        const QVariantList stored = reread(names[0], changed[0] ? buffer[0] : key);
        rows[pos] = stored.isEmpty() ? buffer : stored;
        endEdit();
    }

    void writeInsert() {
        QStringList columns;
        QVariantList params;
        for (int i = 0; i < names.size(); ++i) {
            if (changed[i]) {
                columns << detail::quoted(names[i]);
                params << bindable(buffer[i]);
            }
        }
        QString statement = "INSERT INTO " + detail::quoted(table);
        if (columns.isEmpty()) {
            statement += " DEFAULT VALUES";
        } else {
            statement += " (" + columns.join(", ") + ") VALUES (" +
                         QStringList(QList<QString>(columns.size(), "?")).join(", ") + ")";
        }
        QSqlQuery q(connection->db());
        q.prepare(statement);
        bindAll(q, params);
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

Recordset::Recordset(std::shared_ptr<Connection> connection, QString sql)
    : d(std::make_unique<Impl>()) {
    d->connection = std::move(connection);
    d->sql = std::move(sql);
    d->table = updatableTable(d->sql);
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
    q.prepare("DELETE FROM " + detail::quoted(d->table) + " WHERE " + detail::quoted(d->names[0]) +
              " = ?");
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

// ---------------------------------------------------------------------------
// Database

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

Database::~Database() {
    close();
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql) {
    m_connection->requireOpen();
    return std::unique_ptr<Recordset>(new Recordset(m_connection, sql));
}

void Database::execute(const QString& sql, const QVariantList& params) {
    m_connection->requireOpen();
    QSqlQuery q(m_connection->db());
    if (!q.prepare(sql)) {
        throw detail::toDbError(q.lastError(), m_connection->path, detail::opOfStatement(sql));
    }
    bindAll(q, params);
    if (!q.exec()) {
        throw detail::toDbError(q.lastError(), m_connection->path, detail::opOfStatement(sql));
    }
}

void Database::close() {
    m_connection->close();
}

bool Database::isOpen() const {
    return m_connection->open;
}

QString Database::path() const {
    return m_connection->path;
}

QString Database::connectionName() const {
    return m_connection->name;
}

// ---------------------------------------------------------------------------
// Workspace

Workspace::Workspace(QString name, QString user, QString password)
    : m_name(std::move(name)), m_user(std::move(user)) {
    if (m_user.compare("admin", Qt::CaseInsensitive) != 0 || !password.isEmpty()) {
        throw DbError(errc::kAuth,
                      "Érvénytelen felhasználónév vagy jelszó. Az adatbázist csak az 'admin' "
                      "felhasználó nyithatja meg, üres jelszóval.");
    }
}

Workspace::~Workspace() = default;

std::unique_ptr<Database> Workspace::openDatabase(const QString& path) {
    if (!m_open) {
        throw misuse("A munkaterület le van zárva, rajta adatbázis nem nyitható meg.");
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString name = detail::openConnection(absolute, "rw", m_busyTimeoutMs);
    auto connection = std::make_shared<Connection>(name, absolute);
    const QString problem = schemaProblem(name);
    if (!problem.isEmpty()) {
        throw DbError(errc::kGeneric, problem);  // ~Connection closes it
    }
    return std::unique_ptr<Database>(new Database(std::move(connection)));
}

void Workspace::close() {
    m_open = false;
}

bool Workspace::isOpen() const {
    return m_open;
}

QString Workspace::name() const {
    return m_name;
}

QString Workspace::user() const {
    return m_user;
}

void Workspace::setBusyTimeoutMs(int ms) {
    m_busyTimeoutMs = ms;
}

int Workspace::busyTimeoutMs() const {
    return m_busyTimeoutMs;
}

}  // namespace zendor::data
