// zendor-bench-memory: the editor whose peak resident memory the bench
// measures, in a process of its own that links what the program links and
// no more (the bench's own engine-only runs link libpq, whose libraries a
// program on a file never loads).
#include <QApplication>
#include <cstring>

#include "Figures.h"
#include "ui/Toolkit.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zendor::ui::setupApplication(app);
    if (argc != 2 && argc != 3) {
        return 2;
    }
    return zendor::bench::memoryChild(QString::fromLocal8Bit(argv[1]),
                                      argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
}
