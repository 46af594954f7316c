// Benchmarks at scale: the windows' lists with tens of thousands of entries.
// The engine layer's own benchmarks are in bench_data.cpp.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/Controls.h"
#include "ui/Toolkit.h"

using namespace zendor;

namespace {

constexpr int kRows = 50000;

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
