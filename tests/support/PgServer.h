#pragma once

// The PostgreSQL server of the tests: a throwaway cluster (initdb in a
// temporary folder, a Unix socket there and nothing else), and a fresh
// database in it for each test that needs one.

#include <QString>
#include <QStringList>
#include <QVariantList>

struct pg_conn;

namespace zendor::test {

// The libpq connection string of the test cluster's maintenance database.
// CTest's fixture starts one cluster for the whole run and passes it in
// ZENDOR_TEST_SERVER; a test program run by hand starts a cluster of its
// own at the first call and stops it when it exits.
QString testServer();

// Runs SQL with PARAMS ("$1"...) on ADDRESS as the cluster's superuser and
// gives its rows, each row's values joined by "|" (Null as "NULL"); a
// failure fails the test and gives the server's message as the only row.
QStringList serverRows(const QString& address, const QString& sql, const QVariantList& params = {});
// The same rows as values, typed as a file's plain connection gives them:
// qlonglong, double, QString, QByteArray, a null QVariant for Null.
QList<QVariantList> serverValues(const QString& address, const QString& sql,
                                 const QVariantList& params = {});

// A connection of its own to a server database, kept open across
// statements, as another workstation holds one (inside a transaction, say).
class ServerSession {
  public:
    explicit ServerSession(const QString& address);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;
    // Runs SQL; a failure fails the test.
    void run(const QString& sql);

  private:
    ::pg_conn* m_conn = nullptr;
};

// A fresh, empty database on the test cluster, and the roles a test makes
// in it; all dropped again with the object.
class PgDatabase {
  public:
    PgDatabase();
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    QString name() const { return m_name; }
    // Its libpq connection string, as the superuser, or as ROLE.
    QString address(const QString& role = QString()) const;
    QStringList rows(const QString& sql, const QVariantList& params = {}) const;
    QString scalar(const QString& sql, const QVariantList& params = {}) const;

    // A login role of this test, named after the database plus SUFFIX; with
    // a password, the cluster asks for it (pg_hba.conf of the cluster).
    QString createRole(const QString& suffix, const QString& password = QString());

  private:
    QString m_name;
    QStringList m_roles;
};

// A cluster of one test's own, for a test that stops the server; stopped
// and removed with the object (also when the test fails).
class PgCluster {
  public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    QString address(const QString& database = "postgres") const;
    void stop();   // fast shutdown: sessions are ended as a restart ends them
    void start();  // again, on the same folder and socket

  private:
    QString m_dir;
};

}  // namespace zendor::test
