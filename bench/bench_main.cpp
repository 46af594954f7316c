// Benchmarks at scale: filling an editor's list and sorting names the
// Hungarian way with tens of thousands of rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/Global.h"
#include "data/Schema.h"
#include "ui/Controls.h"
#include "ui/Toolkit.h"

using namespace zendor;

namespace {

constexpr int kRows = 50000;

QString g_path;

void prepare() {
    static QTemporaryDir dir;
    g_path = dir.filePath("bench.mdb");
    data::createDatabaseFile(g_path, false);
    data::Workspace ws("ZENDOR", "admin", "");
    auto db = ws.openDatabase(g_path);
    db->execute("begin");
    const QStringList stems = {"Árpa", "alma", "Cukor", "csoki", "Őrlemény", "olaj", "Zab"};
    for (int i = 0; i < kRows; ++i) {
        db->execute(
            "insert into Alapanyag values (?, ?, '', 1, 0, 0, '1701', 0.25, null)",
            {i + 1, stems[i % stems.size()] + QString::number(i)});
    }
    db->execute("commit");
}

void BM_OpenSortedRecordset(benchmark::State& state) {
    data::Workspace ws("ZENDOR", "admin", "");
    auto db = ws.openDatabase(g_path);
    for (auto _ : state) {
        auto rs = db->openRecordset("select * from Alapanyag order by nev");
        benchmark::DoNotOptimize(rs->recordCount());
    }
}
BENCHMARK(BM_OpenSortedRecordset)->Unit(benchmark::kMillisecond);

void BM_FillListBox(benchmark::State& state) {
    QStringList names;
    QVector<qint32> ids;
    for (int i = 0; i < kRows; ++i) {
        names << QString("Alapanyag %1").arg(i);
        ids << i;
    }
    for (auto _ : state) {
        ui::ListBox list(nullptr, "lst");
        list.addItems(names, ids);
        list.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FillListBox)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ui::setupApplication(app);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
