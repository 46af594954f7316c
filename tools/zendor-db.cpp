// zendor-db: prepares, checks, copies, exports and converts ZENDOR database
// files. Its commands are the rows of tools/commands/Commands.cpp.

#include <unistd.h>

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>

#include "data/DbError.h"
#include "tools/JetReader.h"
#include "tools/ToolError.h"
#include "tools/commands/Application.h"
#include "tools/commands/Commands.h"
#include "tools/commands/Output.h"

namespace {

using zendor::tools::print;
using zendor::tools::ToolError;

int usage() {
    print(stderr, zendor::tools::usageText());
    return 2;
}

int run(const QStringList& args) {
    const QString name = args.value(0);
    if (args.size() == 1 && (name == "--help" || name == "-h" || name == "help")) {
        print(stdout, zendor::tools::usageText());
        return 0;
    }
    if (args.size() == 1 && name == "--version") {
        print(stdout, QString("zendor-db ") + ZENDOR_VERSION);
        return 0;
    }
    const zendor::tools::Command* command = zendor::tools::findCommand(name);
    if (command == nullptr) {
        if (!name.isEmpty()) {
            print(stderr, "Hiba: Ismeretlen parancs: " + name);
        }
        return usage();
    }
    const auto given = zendor::tools::parseArguments(*command, args.mid(1));
    if (!given) {
        return usage();
    }
    return command->run(*given);
}

// Qt reads the command line as UTF-8: a name in another encoding would turn
// into another name, which init would create and the others would not find.
// Such a name is refused as it stands.
bool refuseNonUtf8(int argc, char** argv) {
    const auto invalid = [](const char* bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(QByteArrayView(bytes));
        return utf8.hasError() ? std::optional<QString>(text) : std::nullopt;
    };
    std::optional<QString> bad;
    bool relative = false;
    for (int i = 1; i < argc && !bad; ++i) {
        bad = invalid(argv[i]);
        relative = relative || (argv[i][0] != '/' && argv[i][0] != '-');
    }
    if (bad) {
        print(stderr, "Hiba: A parancssor egyik fájlneve nem UTF-8 kódolású: " + *bad +
                          "\nA zendor-db csak UTF-8 fájlneveket kezel; nevezze át a fájlt.");
        return true;
    }
    char cwd[4096];
    if (relative && ::getcwd(cwd, sizeof cwd) != nullptr) {
        if (const auto folder = invalid(cwd)) {
            print(stderr, "Hiba: Az aktuális mappa neve nem UTF-8 kódolású: " + *folder +
                              "\nA zendor-db csak UTF-8 fájlneveket kezel; adja meg a teljes "
                              "útvonalat, vagy nevezze át a mappát.");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], zendor::tools::jet::kChildMode) == 0) {
        return zendor::tools::jet::runChild(argc, argv);
    }
    if (refuseNonUtf8(argc, argv)) {
        return 2;
    }
    const auto app = zendor::tools::makeToolApplication(argc, argv);
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const ToolError& e) {
        print(stderr, "Hiba: " + e.message());
        return e.exitCode();
    } catch (const zendor::data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
}
