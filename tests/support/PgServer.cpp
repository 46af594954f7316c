/*
 * Provides PostgreSQL servers, databases and sessions to tests, and types query results as a
 * file's connection does. A shell script starts and stops the clusters; testServer() takes the
 * server named in the environment or starts one for this process. PgDatabase creates a database of
 * its own there and drops it at the end, together with its roles. The query helpers connect anew
 * for each call, so session state such as an open transaction needs a ServerSession.
 */
#include "tests/support/PgServer.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <atomic>
#include <cstdio>
#include <memory>

namespace zendor::test {

namespace {

const char* const kScript = ZENDOR_SOURCE_DIR "/scripts/pg-test-cluster";

// Runs the cluster script with ARGS; its first line of output.
QString runScript(const QStringList& args, bool* ok = nullptr) {
    QByteArray command = QByteArray("'") + kScript + "'";
    for (const QString& a : args) {
        command += " '" + a.toUtf8() + "'";  // folders and numbers of our own: no quotes in them
    }
    QByteArray output;
    FILE* p = popen(command.constData(), "r");
    if (p != nullptr) {
        char buffer[512];
        // Read to the end although only the first line is used: closing the pipe early could break
        // the script's later output and so its exit status.
        while (fgets(buffer, sizeof buffer, p) != nullptr) {
            output += buffer;
        }
    }
    const int status = p == nullptr ? -1 : pclose(p);
    if (ok != nullptr) {
        *ok = status == 0;
    }
    return QString::fromUtf8(output).section('\n', 0, 0).trimmed();
}

QString uniqueFolder() {
    static std::atomic<int> counter{0};
    // The process id separates programs running side by side, the counter the clusters within one:
    // process 4711 gets zendor-pg-4711-1, then zendor-pg-4711-2.
    return QString("/tmp/zendor-pg-%1-%2").arg(getpid()).arg(++counter);
}

// The cluster a test program run by hand starts for itself.
struct OwnCluster {
    QString dir = uniqueFolder();
    QString address;
    OwnCluster() {
        bool ok = false;
        address = runScript({"start", dir, QString::number(getpid())}, &ok);
        // A failed start may still have printed a line, which must not be returned as an address.
        if (!ok) {
            address.clear();
        }
    }
    ~OwnCluster() { runScript({"stop", dir}); }
};

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

}  // namespace

QString testServer() {
    const QString given = qEnvironmentVariable("ZENDOR_TEST_SERVER");
    if (!given.isEmpty()) {
        return given;
    }
    // Built once, on the first call that finds no given server; its destructor stops the cluster
    // when the process exits normally.
    static OwnCluster own;
    return own.address;
}

namespace {

// The value of a result's cell as a file's plain connection types it.
QVariant typed(PGresult* r, int row, int column) {
    // Must come first: PQgetvalue gives an empty string for a null, which would turn into 0 or an
    // empty text.
    if (PQgetisnull(r, row, column)) {
        return QVariant();
    }
    const QByteArray text(PQgetvalue(r, row, column), PQgetlength(r, row, column));
    switch (PQftype(r, column)) {
        case 16:  // bool
            return QVariant(qlonglong(text == "t" ? 1 : 0));
        case 20:  // int8
        case 21:  // int2
        case 23:  // int4
            return QVariant(text.toLongLong());
        case 1700:  // numeric: an integer when it is whole, as a sum is on a file
            // The text keeps the number's scale, so 12 becomes an integer but 12.00 a double.
            if (!text.contains('.')) {
                return QVariant(text.toLongLong());
            }
            return QVariant(text.toDouble());
        case 700:  // float4
        case 701:  // float8
            return QVariant(text.toDouble());
        case 17: {  // bytea
            size_t length = 0;
            // The text form of a bytea is escaped. The decoded bytes are allocated by libpq, so
            // they are copied before PQfreemem.
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length);
            const QByteArray b(reinterpret_cast<const char*>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return QVariant(b);
        }
        default:
            return QVariant(QString::fromUtf8(text));
    }
}

}  // namespace

QList<QVariantList> serverValues(const QString& address, const QString& sql,
                                 const QVariantList& params) {
    // A failed connection needs PQfinish too; the unique_ptr runs it on both return paths.
    Connection conn(PQconnectdb(address.toUtf8().constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        ADD_FAILURE() << "no connection to " << address.toStdString() << ": "
                      << PQerrorMessage(conn.get());
        // The message stands as the only cell, so a failure is not mistaken for an empty result.
        return {{QString::fromUtf8(PQerrorMessage(conn.get()))}};
    }
    // Doubles in their shortest exact digits, as the program's sessions read them.
    PQclear(PQexec(conn.get(), "SET extra_float_digits = 3"));
    QVector<QByteArray> bytes;
    QVector<const char*> values;
    for (const QVariant& p : params) {
        bytes << p.toString().toUtf8();
    }
    for (qsizetype i = 0; i < params.size(); ++i) {
        // These are bare pointers into bytes, which must stay unchanged until the statement has
        // run. A null pointer is sent as SQL NULL.
        values << (params[i].isNull() ? nullptr : bytes[i].constData());
    }
    // The last 0 asks for results as text, which typed() parses. The server infers the parameter
    // types, and the text may hold one statement only.
    PGresult* r =
        PQexecParams(conn.get(), sql.toUtf8().constData(), static_cast<int>(values.size()), nullptr,
                     values.data(), nullptr, nullptr, 0);
    QList<QVariantList> rows;
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(r);
        rows << QVariantList{QString::fromUtf8(PQresultErrorMessage(r))};
    }
    // An error result has no tuples, so the message row stays alone; a command that returns no
    // rows gives an empty list.
    for (int i = 0; i < PQntuples(r); ++i) {
        QVariantList cells;
        for (int j = 0; j < PQnfields(r); ++j) {
            cells << typed(r, i, j);
        }
        rows << cells;
    }
    PQclear(r);
    return rows;
}

QStringList serverRows(const QString& address, const QString& sql, const QVariantList& params) {
    QStringList rows;
    for (const QVariantList& row : serverValues(address, sql, params)) {
        QStringList cells;
        for (const QVariant& v : row) {
            // The same form as in queryRows(), so one expected list can serve a file and a server.
            cells << (v.isNull() ? QString("NULL") : v.toString());
        }
        rows << cells.join('|');
    }
    return rows;
}

// The connection lasts as long as the object, so a transaction begun in one run() still holds its
// locks in the next.
ServerSession::ServerSession(const QString& address)
    : m_conn(PQconnectdb(address.toUtf8().constData())) {
    EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
}

ServerSession::~ServerSession() {
    PQfinish(m_conn);
}

void ServerSession::run(const QString& sql) {
    // Unlike PQexecParams, this accepts several statements in one text.
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql.toStdString() << ": " << PQresultErrorMessage(r);
    PQclear(r);
}

PgDatabase::PgDatabase() {
    static std::atomic<int> counter{0};
    m_name = QString("zt_%1_%2").arg(getpid()).arg(++counter);
    serverRows(testServer(), "CREATE DATABASE " + m_name);
}

PgDatabase::~PgDatabase() {
    // The database goes before the roles, because a role that owns objects or holds rights in it
    // cannot be dropped. FORCE ends sessions still connected, which would otherwise block the
    // drop.
    serverRows(testServer(), "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    for (const QString& role : m_roles) {
        serverRows(testServer(), "DROP ROLE IF EXISTS " + role);
    }
}

QString PgDatabase::address(const QString& role) const {
    // Works by replacing text, so the server's address must contain dbname=postgres and, for a
    // role, user=postgres.
    QString a = testServer().replace("dbname=postgres", "dbname=" + m_name);
    return role.isEmpty() ? a : a.replace("user=postgres", "user=" + role);
}

QStringList PgDatabase::rows(const QString& sql, const QVariantList& params) const {
    return serverRows(address(), sql, params);
}

QString PgDatabase::scalar(const QString& sql, const QVariantList& params) const {
    // Cells of the first row come joined, so the query should select one column; without rows the
    // result is empty.
    return rows(sql, params).value(0);
}

QString PgDatabase::createRole(const QString& suffix, const QString& password) {
    // Roles belong to the whole server, so the database's unique name keeps those of parallel
    // tests apart.
    const QString role = m_name + "_" + suffix;
    m_roles << role;
    serverRows(testServer(), "CREATE ROLE " + role + " LOGIN");
    if (!password.isEmpty()) {
        // The group role must already exist on the server.
        serverRows(testServer(), "GRANT zendor_jelszavas TO " + role);
        // ALTER ROLE takes no parameter: the server quotes the password into
        // the statement (format's %L), which then runs.
        const QString alter = serverRows(testServer(),
                                         "SELECT format('ALTER ROLE %I PASSWORD %L', "
                                         "$1::text, $2::text)",
                                         {role, password})
                                  .value(0);
        serverRows(testServer(), alter);
    }
    return role;
}

// A cluster apart from the shared one, so a test can stop it without disturbing others.
PgCluster::PgCluster() : m_dir(uniqueFolder()) {
    bool ok = false;
    runScript({"start", m_dir, QString::number(getpid())}, &ok);
    EXPECT_TRUE(ok) << "the cluster in " << m_dir.toStdString() << " did not start";
}

PgCluster::~PgCluster() {
    runScript({"stop", m_dir});
}

QString PgCluster::address(const QString& database) const {
    // libpq takes a host that begins with a slash as a Unix socket folder, so clusters in
    // different folders can all use port 5432. The address depends on the folder alone and stays
    // the same across stop() and start().
    return QString("host=%1 port=5432 user=postgres dbname=%2").arg(m_dir, database);
}

void PgCluster::stop() {
    bool ok = false;
    runScript({"pause", m_dir}, &ok);
    EXPECT_TRUE(ok);
}

void PgCluster::start() {
    bool ok = false;
    runScript({"resume", m_dir}, &ok);
    EXPECT_TRUE(ok);
}

}  // namespace zendor::test
