// zendor-bench: the program's figures at scale, each against the engine's
// (or a bare Qt program's) share of the same work, printed as one table.
// Run it through `make bench` (a release build); README.md says what each
// figure measures.

#include <QApplication>
#include <cstdio>

#include "Bench.h"
#include "Figures.h"
#include "ui/Toolkit.h"

using namespace zendor::bench;

namespace {

// One entry a figure group, in the order of the table. A window joins the
// table with one group function of its own (see EditorFigures.cpp for the
// pattern: open it on benchFile(rows) for each of kRowCounts, time it
// against its statements through PlainConnection, table.add).
const struct {
    const char* name;  // zendor-bench NAME... runs only the groups named
    FigureGroup group;
} kGroups[] = {
    {"startup", startupFigures},
    {"file", fileOpenFigures},
    {"open", editorOpenFigures},
    {"reports", reportFigures},
    {"bom", bomFigures},
    {"prices", priceFigures},
    {"delete", editorDeleteFigures},
    {"save", saveFigures},
    {"order", orderFigures},
    {"memory", memoryFigures},
    {"workbook", workbookFigures},
    {"post", postingFigures},
    {"server", serverFigures},
    {"receipts", receiptFigures},
    {"production", productionFigures},
    {"production-run", productionRunFigures},
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zendor::ui::setupApplication(app);
    if (argc == 4 && qstrcmp(argv[1], "--save-child") == 0) {
        return saveChild(QString::fromLocal8Bit(argv[2]), QString(argv[3]).toInt());
    }
    Table table;
    const QStringList wanted = app.arguments().mid(1);
    for (const auto& [name, group] : kGroups) {
        if (wanted.isEmpty() || wanted.contains(name)) {
            group(table);
        }
    }
    std::printf("\n");
    table.print();
    table.printTargets();
    return 0;
}
