/*
 * Creates files that must not exist yet: the path is tested first, the file is opened exclusively,
 * and a failed write removes it again.
 */
#include "tools/NewFile.h"

#include <QFile>
#include <QFileInfo>

#include "tools/ToolError.h"

namespace zendor::tools {

void refuseExisting(const QString& path) {
    const QFileInfo info(path);
    // A dangling link makes exists() false, so links are tested too.
    if (info.exists() || info.isSymLink()) {
        throw ToolError("A fájl már létezik, nem írom felül: " + shownPath(path));
    }
}

void writeNewFile(const QString& path, const QByteArray& bytes) {
    refuseExisting(path);
    const QString file = shownPath(path);
    // Created exclusively, so a file that appeared meanwhile is not touched.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Gives the more exact refusal if the file has appeared since the first test.
        refuseExisting(path);
        throw ToolError("A fájl nem hozható létre: " + file + " (" + f.errorString() + ")");
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString reason = f.errorString();
        f.close();
        f.remove();
        throw ToolError("A fájl nem írható: " + file + " (" + reason + ")");
    }
    f.close();
}

}  // namespace zendor::tools
