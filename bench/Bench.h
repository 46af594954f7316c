#pragma once

// The benchmark harness: one table of figures, each the program's time (or
// memory) for a piece of work against the engine's or a bare Qt program's
// share of the same work, measured in the same run.

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace zendor::forms {
class MasterEditor;
}

namespace zendor::bench {

struct Figure {
    QString id;    // for the targets: "open Alapanyag", ...
    QString name;  // as printed
    int rows = 0;  // 0: not a row count figure
    double value = 0;
    double engine = 0;
    QString unit = "ms";
};

class Table {
  public:
    void add(Figure figure);
    const Figure* find(const QString& id, int rows) const;
    void print() const;
    // Each target: what it asks, the figures it compares and whether it holds.
    void printTargets() const;

  private:
    // The figures against the engine alone, or (SERVER) those of the server
    // against the file ("server ..." ids).
    void printRows(bool server) const;
    QVector<Figure> m_figures;
};

// A figure group: measures its figures and adds them to the table.
using FigureGroup = void (*)(Table&);

// --- measuring ---
double elapsedMs(const std::function<void()>& work);
double median(QVector<double> samples);
double percentile(QVector<double> samples, double p);
// Runs both N times, alternating, and gives their medians.
std::pair<double, double> pairedMedians(int n, const std::function<double()>& program,
                                        const std::function<double()>& engine);

// --- the files measured ---
// The row counts every table-size figure is measured at.
inline const QVector<int> kRowCounts = {3000, 30000};
// The row count of the server's figures at ten times the largest.
inline constexpr int kBigRows = 300000;

// A prepared database file with ROWS raw materials, packaging materials and
// finished products, their names in mixed case with accented letters, in no
// order; a copy for every figure that writes.
class BenchFile {
  public:
    explicit BenchFile(int rows);
    QString path() const { return m_path; }
    int rows() const { return m_rows; }
    // A fresh copy of the file, kept until the BenchFile goes.
    QString copy();

  private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_rows;
    int m_copies = 0;
};
BenchFile& benchFile(int rows);

// The name of the generated row I of a table.
QString benchName(int i);

// --- the engine alone: the SQLite C API, no Qt ---
class PlainConnection {
  public:
    // hungarian: with the engine layer's collation in place of NOCASE.
    explicit PlainConnection(const QString& path, bool hungarian = false);
    ~PlainConnection();
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;
    sqlite3* handle() const { return m_db; }
    // Runs SQL and reads every column of every row; gives the row count.
    int readAll(const QString& sql);
    void exec(const char* sql);

  private:
    sqlite3* m_db = nullptr;
};

// --- the program in this process ---
// Opens the program's connection on PATH, a file or a server's address
// (AppWorkspace, AppDatabase), for the scope's life.
class ProgramDatabase {
  public:
    explicit ProgramDatabase(const QString& path);
    ~ProgramDatabase();
};

// Shows EDITOR modally and runs WORK once it is up; gives the time from the
// Show call until it was up.
double withEditorShown(forms::MasterEditor& editor, const std::function<void()>& work);
// COUNT new raw materials through the editor's "Új", the fields and OK, one
// by one (names from benchName(FIRSTNAME) on), on the program's database;
// each save's time.
QVector<double> saveThroughEditor(int firstName, int count);

// The peak resident memory of this process in KiB (VmHWM).
long peakResidentKiB();

// Runs one seeding insert of a bench file and makes STATEMENT ready for the
// next; a failed insert stops the bench, as the figures would otherwise
// measure a smaller table than they name.
void insertRow(sqlite3* db, sqlite3_stmt* statement);

}  // namespace zendor::bench
