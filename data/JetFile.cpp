/*
 * Recognises an old Jet or ACE database by the signature in its header, and words the Hungarian
 * message that refuses it and names the converting command.
 */
#include "data/JetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zendor::data {

bool looksLikeJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(4 + 15);
    // A file shorter than 19 bytes leaves a cut signature that equals neither name.
    const QByteArray signature = head.mid(4);
    return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

QString jetFileDescription(const QString& path) {
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return "A fájl a régi (Jet, .mdb) formátumú adatbázis: " + file +
           "\nÁtalakítás új adatbázisfájlba: zendor-db import-mdb " + file + " ÚJFÁJL";
}

}  // namespace zendor::data
