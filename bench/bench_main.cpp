// Benchmarks at scale: the windows' lists with tens of thousands of entries.
// The engine layer's own benchmarks are in bench_data.cpp.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Global.h"
#include "data/Schema.h"
#include "forms/Forms.h"
#include "forms/frmAlapanyagok.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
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

// The raw-material editor opened on kRows raw materials and left again: the
// units, the sorted record set, the list filled and the first row shown.
void BM_OpenRawMaterialEditor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZENDOR.mdb");
    data::createDatabaseFile(path, false);
    app::AppWorkspace = std::make_unique<data::Workspace>("ZENDOR", "admin", "");
    app::AppDatabase = app::AppWorkspace->openDatabase(path);
    app::AppDatabase->execute("begin");
    for (int i = 1; i <= kRows; ++i) {
        app::AppDatabase->execute(
            "insert into Alapanyag values (?, ?, '', 1, 0, 10, '1701', 0.25, null)",
            {i, QString("Alapanyag %1").arg(i * 7919 % kRows)});
    }
    app::AppDatabase->execute("commit");

    ui::MessageScript quiet;
    forms::Forms windows;
    auto& editor = windows.alapanyagok();
    for (auto _ : state) {
        QTimer::singleShot(0, [&editor] { editor.cmdKilep->click(); });
        editor.Show(nullptr);
    }
    app::AppDatabase->close();
    app::AppDatabase.reset();
    app::AppWorkspace.reset();
}
BENCHMARK(BM_OpenRawMaterialEditor)->Unit(benchmark::kMillisecond);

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
