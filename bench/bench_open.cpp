// Opening a database file of 30,000 raw materials as start-up does: the URI
// open, the schema checks and the structure check of every page.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/Database.h"
#include "data/Schema.h"

namespace {

using namespace zendor;

constexpr int kOpenRows = 30000;

void BM_OpenDatabase30000Rows(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZENDOR.mdb");
    data::createDatabaseFile(path, false);
    data::Workspace workspace("ZENDOR", "admin", "");
    {
        auto db = workspace.openDatabase(path);
        db->execute("BEGIN");
        for (int i = 1; i <= kOpenRows; ++i) {
            db->execute(
                "INSERT INTO Alapanyag VALUES (?, ?, 'extra', 1, 0, 10, '1701 99 10', 0.25, ?)",
                {i, QString("Alapanyag %1").arg(i * 7919 % kOpenRows),
                 QString("Megjegyzés a(z) %1. tételhez").arg(i)});
        }
        db->execute("COMMIT");
    }
    for (auto _ : state) {
        auto db = workspace.openDatabase(path);
        benchmark::DoNotOptimize(db->isOpen());
    }
}
BENCHMARK(BM_OpenDatabase30000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
