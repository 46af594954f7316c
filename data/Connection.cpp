// Connections: opening a file by URI (never creating it), the checks every
// connection passes before its first use, and the statement helpers on it.

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <atomic>

#include "data/Internal.h"

namespace zendor::data::detail {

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

}  // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) {
        return *static_cast<sqlite3* const*>(v.constData());
    }
    return nullptr;
}

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace('"', "\"\"");
    return '"' + s + '"';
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

void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (const QVariant& p : params) {
        q.addBindValue(bindable(p));
    }
}

}  // namespace zendor::data::detail

namespace zendor::data {

Connection::Connection(QString n, QString p) : name(std::move(n)), path(std::move(p)) {}

void Connection::close() {
    if (open) {
        open = false;
        detail::closeConnection(name);
    }
}

void Connection::requireOpen() const {
    if (!open) {
        throw DbError(errc::kMisuse, "Az adatbázis le van zárva.");
    }
}

}  // namespace zendor::data
