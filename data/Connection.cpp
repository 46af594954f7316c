// Connections: opening a file by URI (never creating it), the checks every
// connection passes before its first use, and the statement helpers on it.

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cstdint>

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

// Waits for another program's lock up to the given milliseconds (ARG), in
// short steps; between them the window keeps repainting, while input waits,
// so nothing the user does can run in the middle of a statement.
int waitWhileBusy(void* arg, int count) {
    const qint64 limitMs = static_cast<qint64>(reinterpret_cast<std::intptr_t>(arg));
    thread_local QElapsedTimer started;
    if (count == 0 || !started.isValid()) {
        started.start();
    }
    const qint64 left = limitMs - started.elapsed();
    if (left <= 0) {
        return 0;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
    QThread::msleep(static_cast<unsigned long>(qBound(qint64(1), left, qint64(10))));
    return 1;
}

// The journal of a save is written beside the file, so a folder the
// program may not write to makes every save fail. Checked with the
// program's effective rights (AT_EACCESS), as the journal will be created.
bool folderWritable(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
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
        db.setConnectOptions("QSQLITE_OPEN_URI");
        if (!db.open()) {
            throw toDbError(db.lastError(), path, Op::Open);
        }
        sqlite3* handle = sqliteHandle(db);
        // Before any statement: replacing a collation later would expire them.
        if (handle == nullptr || !installHungarianCollation(handle)) {
            throw DbError(errc::kGeneric,
                          "A magyar ábécérend nem állítható be az adatbázis-kapcsolaton.");
        }
        sqlite3_busy_handler(
            handle, waitWhileBusy,
            reinterpret_cast<void*>(static_cast<std::intptr_t>(qMax(0, busyTimeoutMs))));
        exec(db, "PRAGMA foreign_keys = ON", path, Op::Open);
        // The first read of the file: a text file fails here (26), a file
        // another program holds exclusively after the busy wait (5).
        exec(db, "SELECT count(*) FROM sqlite_master", path, Op::Open);
        if (mode == "rw" && sqlite3_db_readonly(handle, "main") == 1) {
            throw DbError(errc::kReadOnly,
                          "Az adatbázisfájl csak olvasható: " + QDir::toNativeSeparators(path));
        }
        if (mode == "rw" && !folderWritable(path)) {
            throw DbError(errc::kReadOnly,
                          "Az adatbázisfájl mappájába nem lehet írni, ezért a módosítások nem "
                          "menthetők: " +
                              QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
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
