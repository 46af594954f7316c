#include "tools/commands/Application.h"

#include <QByteArray>
#include <QGuiApplication>

#include "tools/commands/Commands.h"

namespace zendor::tools {

namespace {

// Whether the command on the command line lays out text. Asked before Qt
// reads the command line: the bytes are taken as UTF-8, as Qt takes them.
bool drawsText(int argc, char** argv) {
    const Command* command = argc > 1 ? findCommand(QString::fromUtf8(argv[1])) : nullptr;
    return command != nullptr && command->drawsText;
}

}  // namespace

std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv) {
    if (drawsText(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's note that no runtime folder is set (none is used)
        // is no news for the user.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (!message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) {
                    previous(type, context, message);
                }
            });
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace zendor::tools
