#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include "data/Schema.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

TempDir::TempDir() {
    EXPECT_TRUE(m_dir.isValid());
}

QString makeDatabase(const TempDir& dir, bool demo, const QString& name) {
    QString path = dir.file(name);
    data::createDatabaseFile(path, demo);
    return path;
}

namespace {

// Runs fn on a connection of its own to path, closed again afterwards.
template <typename F>
auto withConnection(const QString& path, F&& fn) {
    QString name = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    struct Remover {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{name};
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    // By URI, so that reading a file that is not there never creates it.
    db.setConnectOptions("QSQLITE_OPEN_URI");
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=rw");
    EXPECT_TRUE(db.open());
    auto result = fn(db);
    db.close();
    db = QSqlDatabase();
    return result;
}

}  // namespace

QVariant queryScalar(const QString& path, const QString& sql) {
    return withConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QVariant v = q.next() ? q.value(0) : QVariant();
        return v;
    });
}

QStringList queryRows(const QString& path, const QString& sql) {
    return withConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
            }
            rows << values.join('|');
        }
        return rows;
    });
}

}  // namespace zendor::test
