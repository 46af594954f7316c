#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "data/Database.h"

class QWidget;

// GoogleTest prints QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zendor::test {

class PgDatabase;

// A temp folder that lives for one test, and the server databases made for
// the test, dropped with it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // A fresh, empty database on the test cluster, alive as long as the folder.
    PgDatabase& serverDatabase() const;

  private:
    QTemporaryDir m_dir;
    mutable std::vector<std::unique_ptr<PgDatabase>> m_databases;
};

// True when this run's tests stand on the PostgreSQL server rather than on a
// file (ZENDOR_TEST_STORE=server, which CTest sets for the second run of the
// windows' tests).
bool onServer();
// True for the address of a server database as makeDatabase gives it.
bool isServerAddress(const QString& database);

// A test of the file's own behaviour (its locks, its folder, its bytes) ends
// here on the server, saying so.
#define ZENDOR_FILE_ONLY(why)                                  \
    if (::zendor::test::onServer()) {                          \
        GTEST_SKIP() << "the file's own behaviour: " << (why); \
    }

// Creates a fresh database (tables, units, Seq rows, own company; with demo
// the sample data too) and gives where it is: a file in DIR, or on the
// server (onServer()) a database of the test cluster, as its libpq address.
QString makeDatabase(const TempDir& dir, bool demo = false, const QString& name = "ZENDOR.mdb");

// The same on the store a test names itself, whichever store the run is on
// (NAME: the file's, in DIR).
enum class Store { File, Server };
QString makeDatabaseOn(Store store, const TempDir& dir, bool demo = false,
                       const QString& name = "ZENDOR.mdb");

// Takes the lots' columns off the items' tables of DATABASE (as
// makeDatabase gives it): a database as made before them, or by other tools.
void dropLotColumns(const QString& database);
// Takes the productions' plan off BizonylatTétel of DATABASE: a ledger as
// made before it.
void dropPlanColumn(const QString& database);

// Opens DATABASE (a file or a server address, as makeDatabase gives it) in
// WS as the program opens it, with every check of opening.
std::unique_ptr<data::Database> openDatabase(data::Workspace& ws, const QString& database);

// Reads one value from a database (a file or a server address, as
// makeDatabase gives it) with a connection of its own.
QVariant queryScalar(const QString& database, const QString& sql);
// All rows of a statement, each row's values joined by "|" (Null as "NULL").
QStringList queryRows(const QString& database, const QString& sql);

// Makes the store refuse EVENT ("insert", "update" or "delete") on TABLE of
// DATABASE, with WHEN (a condition on old or new) when given, as a broken
// store would: the engine's constraint refusal with MESSAGE. A trigger named
// NAME does it, on the file and on the server alike.
void refuse(const QString& database, const QString& name, const QString& event,
            const QString& table, const QString& message, const QString& when = {});

// Takes the refusal NAME on TABLE away again.
void allow(const QString& database, const QString& name, const QString& table);

// An expression that names the kind of value COLUMN holds, as SQLite's
// typeof() does ("integer", "real", "text", "blob", "null"), on either store.
QString storedType(const QString& database, const QString& column);

// Runs fn on the next modal window shown after this call (the caller then
// opens it, for example with a click); fn must close that window. Waits at
// most timeoutMs; fails the test when no such window appears.
void onNextModal(std::function<void(QWidget*)> fn, int timeoutMs = 5000);

// The visible top-level window with this objectName, or nullptr.
QWidget* findWindow(const QString& objectName);

}  // namespace zendor::test
