/*
 * Makes and alters the databases the tests run on, hiding whether one is a file or lives on the
 * PostgreSQL server. makeDatabase picks the store from the environment and returns a path or an
 * address; the other functions look at that string to choose the SQL and the connection. Server
 * databases belong to the TempDir they were made with, so it must outlive their use.
 */
#include <gtest/gtest.h>

#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

TempDir::TempDir() {
    EXPECT_TRUE(m_dir.isValid());
}

// Defined here, where PgDatabase is a complete type, as the unique_ptrs need to delete it. The
// databases go before the folder, in reverse order of the members.
TempDir::~TempDir() = default;

PgDatabase& TempDir::serverDatabase() const {
    // Held by pointer, so references given out earlier stay valid when the vector grows.
    m_databases.push_back(std::make_unique<PgDatabase>());
    return *m_databases.back();
}

bool onServer() {
    // Read anew at each call, because main sets the variable from the command line after start-up.
    return qEnvironmentVariable("ZENDOR_TEST_STORE") == "server";
}

bool isServerAddress(const QString& database) {
    return data::isServerAddress(database);
}

void refuse(const QString& database, const QString& name, const QString& event,
            const QString& table, const QString& message, const QString& when) {
    // The texts are the tests' own: no quote in them.
    if (!isServerAddress(database)) {
        // All the texts go in through one arg() call, which replaces in a single pass, so a
        // percent sign in MESSAGE or WHEN is not taken for a place marker.
        runSql(database,
               QString("create trigger %1 before %2 on %3 %4 begin select raise(abort, "
                       "'%5'); end")
                   .arg(name, event, table, when.isEmpty() ? "" : "when " + when, message));
        return;
    }
    // PostgreSQL triggers call a function, so one of the same name is made first. The
    // check_violation code makes the refusal look like a failed constraint.
    serverRows(database, QString("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                                 "BEGIN RAISE EXCEPTION USING MESSAGE = '%2', ERRCODE = "
                                 "'check_violation'; END; $f$")
                             .arg(name, message));
    // FOR EACH ROW lets the condition see old and new; PostgreSQL also wants the parentheses
    // around it, which SQLite does not need.
    serverRows(database, QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE "
                                 "FUNCTION %1()")
                             .arg(name, event, table, when.isEmpty() ? "" : "WHEN (" + when + ")"));
}

void allow(const QString& database, const QString& name, const QString& table) {
    if (!isServerAddress(database)) {
        runSql(database, "drop trigger " + name);
        return;
    }
    // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still depends
    // on.
    serverRows(database, QString("DROP TRIGGER %1 ON %2").arg(name, table));
    serverRows(database, QString("DROP FUNCTION %1()").arg(name));
}

void dropLotColumns(const QString& database) {
    for (const QString& table :
         {QString("Alapanyag"), QString("Csomagoló"), QString("Késztermék")}) {
        for (const data::ColumnDef& c : data::lotColumns(table)) {
            // One statement per column, since SQLite's ALTER TABLE drops a single column at a
            // time.
            const QString statement = "ALTER TABLE " + table + " DROP COLUMN " + c.name;
            if (isServerAddress(database)) {
                serverRows(database, statement);
            } else {
                runSql(database, statement);
            }
        }
    }
}

void dropPlanColumn(const QString& database) {
    const QString statement =
        QString("ALTER TABLE BizonylatTétel DROP COLUMN %1").arg(data::kPlanColumn);
    if (isServerAddress(database)) {
        serverRows(database, statement);
    } else {
        runSql(database, statement);
    }
}

QString storedType(const QString& database, const QString& column) {
    if (!isServerAddress(database)) {
        return "typeof(" + column + ")";
    }
    // Null is tested first because pg_typeof gives the declared type even for a Null: a bigint
    // column gives integer for 5 and null for Null. Types not listed, numeric among them, come out
    // as text.
    return QString(
               "CASE WHEN %1 IS NULL THEN 'null' WHEN pg_typeof(%1) IN ('double "
               "precision'::regtype, 'real'::regtype) THEN 'real' WHEN pg_typeof(%1) IN "
               "('integer'::regtype, 'bigint'::regtype) THEN 'integer' WHEN pg_typeof(%1) = "
               "'bytea'::regtype THEN 'blob' ELSE 'text' END")
        .arg(column);
}

QString makeDatabaseOn(Store store, const TempDir& dir, bool demo, const QString& name) {
    if (store == Store::Server) {
        // The address is only a string; the database behind it is dropped with DIR. NAME has no
        // effect on this branch.
        const QString address = dir.serverDatabase().address();
        data::createServerDatabase(address, demo);
        return address;
    }
    const QString path = dir.file(name);
    data::createDatabaseFile(path, demo);
    return path;
}

QString makeDatabase(const TempDir& dir, bool demo, const QString& name) {
    return makeDatabaseOn(onServer() ? Store::Server : Store::File, dir, demo, name);
}

std::unique_ptr<data::Database> openDatabase(data::Workspace& ws, const QString& database) {
    // Decided by the string itself and not by onServer(), so a database from makeDatabaseOn opens
    // correctly whichever store the run is on.
    return isServerAddress(database) ? ws.openServer(database) : ws.openDatabase(database);
}

}  // namespace zendor::test
