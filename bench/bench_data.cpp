// The engine layer at the scale the windows must stay quick at: 50,000 raw
// materials read into a record set, in stored and in Hungarian name order,
// fetched with getRows and searched with findFirst.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/Database.h"
#include "data/Schema.h"

namespace {

using namespace zendor;

constexpr int kRows = 50000;

// One file of kRows raw materials for the whole run.
class BigDatabase {
  public:
    // Built on the first call, which each benchmark makes before its timed loop, so filling the
    // file is not measured.
    static BigDatabase& instance() {
        static BigDatabase big;
        return big;
    }
    data::Database& db() { return *m_db; }

  private:
    BigDatabase() {
        const QString path = m_dir.filePath("ZENDOR.mdb");
        data::createDatabaseFile(path, false);
        m_db = m_workspace.openDatabase(path);
        // Capitals and accents are mixed so that byte order and Hungarian order differ: by bytes
        // "Zab" comes before "cukor" and "ábécé" after "olaj".
        const QStringList stems = {"Alma",  "Őrlemény", "Csoki", "cukor",
                                   "ábécé", "Zab",      "öntet", "olaj"};
        // One transaction around the inserts; without it each of the 50,000 would commit on its
        // own.
        m_db->execute("BEGIN");
        for (int i = 1; i <= kRows; ++i) {
            // 7919 shares no factor with 50,000, so the numbers are a shuffled run without
            // repeats: row 7 gives 55433 % 50000, "olaj 5433". The product must fit an int, which
            // holds up to about 271,000 rows.
            m_db->execute(
                "INSERT INTO Alapanyag VALUES (?, ?, '', 1, ?, ?, '1701 99 10', 0.12, "
                "NULL)",
                {i, stems[i % stems.size()] + ' ' + QString::number(i * 7919 % kRows),
                 double(i % 500), 100.0});
        }
        m_db->execute("COMMIT");
    }
    // Declared first so that it is destroyed last: the database closes before its folder is
    // removed.
    QTemporaryDir m_dir;
    data::Workspace m_workspace{"ZENDOR", "admin", ""};
    std::unique_ptr<data::Database> m_db;
};

void BM_OpenRecordset(benchmark::State& state) {
    auto& db = BigDatabase::instance().db();
    for (auto _ : state) {
        auto rs = db.openRecordset("select * from Alapanyag");
        benchmark::DoNotOptimize(rs->recordCount());
    }
}
BENCHMARK(BM_OpenRecordset)->Unit(benchmark::kMillisecond);

void BM_OpenRecordsetInHungarianOrder(benchmark::State& state) {
    auto& db = BigDatabase::instance().db();
    for (auto _ : state) {
        auto rs = db.openRecordset("select * from Alapanyag order by nev");
        benchmark::DoNotOptimize(rs->recordCount());
    }
}
BENCHMARK(BM_OpenRecordsetInHungarianOrder)->Unit(benchmark::kMillisecond);

void BM_GetRows(benchmark::State& state) {
    // Opened outside the loop, so only the fetch is timed.
    auto rs = BigDatabase::instance().db().openRecordset("select * from Alapanyag");
    for (auto _ : state) {
        // Starts every pass at the first row, so that each asks for the same rows.
        rs->moveFirst();
        benchmark::DoNotOptimize(rs->getRows(kRows));
    }
}
BENCHMARK(BM_GetRows)->Unit(benchmark::kMillisecond);

void BM_FindFirstLastKey(benchmark::State& state) {
    auto rs = BigDatabase::instance().db().openRecordset("select * from Alapanyag");
    for (auto _ : state) {
        // The highest key, inserted last, so a search from the front has the longest way to go.
        rs->findFirst(QString("A_ID =%1").arg(kRows));
        benchmark::DoNotOptimize(rs->noMatch());
    }
}
BENCHMARK(BM_FindFirstLastKey)->Unit(benchmark::kMillisecond);

}  // namespace
