#pragma once

// Another program on a database file: a plain SQLite connection of its own
// (foreign keys off, SQLite's own NOCASE), as any other SQLite tool opens the
// file. The tests reach the engine itself here alone, to tamper with a file
// behind the engine layer's back, to hold it locked and to see what is
// stored.

#include <QString>

struct sqlite3;

namespace zendor::test {

class OtherProgram {
  public:
    // Opens PATH read-write; the file must exist.
    explicit OtherProgram(const QString& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs SQL (one or more statements); a failure fails the test.
    void run(const QString& sql);

  private:
    sqlite3* m_db = nullptr;
};

// Runs SQL (one or more statements) on PATH, the file, which must exist; or,
// for a server address as makeDatabase gives it, on a session of its own to
// that server database, as another workstation would.
void runSql(const QString& path, const QString& sql);

}  // namespace zendor::test
