#include "data/JetFile.h"

#include <QFile>

namespace zendor::data {

bool looksLikeJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(4 + 15);
    const QByteArray signature = head.mid(4);
    return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

}  // namespace zendor::data
