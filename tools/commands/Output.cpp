#include "tools/commands/Output.h"

#include <QDir>

#include "data/Database.h"
#include "tools/NewFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

void print(FILE* stream, const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stream);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(data::shownDatabase(path));
}

void printNotes(const QStringList& notes) {
    for (const QString& note : notes) {
        print(stderr, "Figyelmeztetés: " + note);
    }
}

void writeOut(const QByteArray& bytes, const QString& out) {
    if (out.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    } else {
        writeNewFile(out, bytes);
        print(stderr, "Elkészült: " + shown(out));
    }
}

std::optional<qlonglong> productOption(const Arguments& given) {
    if (!given.has("--product")) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong product = given.value("--product").toLongLong(&ok);
    if (!ok) {
        throw ToolError("A --product után egy késztermék azonosítója (K_ID) kell, nem: " +
                            given.value("--product"),
                        2);
    }
    return product;
}

bool grantFits(const Arguments& given, const QString& target) {
    return !given.has("--grant") ||
           (!given.value("--grant").isEmpty() && data::isServerAddress(target));
}

NumberStyle numberStyle(const Arguments& given) {
    NumberStyle style;
    style.decimal = given.flag("--decimal-point") ? '.' : ',';
    return style;
}

void refuseDecimalPointInWorkbook(const Arguments& given) {
    if (given.flag("--decimal-point")) {
        throw ToolError(
            "A --decimal-point csak a CSV-re vonatkozik: a munkafüzet számait a "
            "táblázatkezelő a saját beállítása szerint mutatja.",
            2);
    }
}

}  // namespace zendor::tools
