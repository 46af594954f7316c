// zendor-db: prepares and checks ZENDOR database files.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "data/DbError.h"
#include "data/Schema.h"

namespace {

void print(FILE* stream, const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stream);
}

int usage() {
    print(stderr,
          "Használat:\n"
          "  zendor-db init FÁJL [--demo]   új adatbázisfájl a táblákkal, a mértékegységekkel,\n"
          "                                 a számlálókkal és a saját cég sorával;\n"
          "                                 --demo: bemutató adatokkal\n"
          "  zendor-db check FÁJL           az adatbázisfájl ellenőrzése");
    return 2;
}

int init(const QString& file, bool demo) {
    try {
        zendor::data::createDatabaseFile(file, demo);
    } catch (const zendor::data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
    print(stdout, QString("Az adatbázisfájl elkészült%1: %2")
                      .arg(demo ? " bemutató adatokkal" : "", QDir::toNativeSeparators(file)));
    return 0;
}

int check(const QString& file) {
    const QString journal = file + "-journal";
    const bool interrupted = QFileInfo(journal).size() > 0;
    const QStringList problems = zendor::data::checkDatabaseFile(file);
    if (interrupted && !QFileInfo::exists(journal)) {
        print(stdout,
              "Az utolsó mentés félbeszakadt; a félbehagyott módosítást az ellenőrzés "
              "visszavonta, a fájl az utolsó teljes mentés állapotában van.");
    }
    if (problems.isEmpty()) {
        print(stdout, "Az adatbázisfájl rendben van: " + QDir::toNativeSeparators(file));
        return 0;
    }
    for (const QString& p : problems) {
        print(stdout, p);
    }
    print(stderr,
          QString("Hibák száma: %1 (%2)").arg(problems.size()).arg(QDir::toNativeSeparators(file)));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == "init" && !args[1].startsWith("--")) {
        if (args.size() == 2) {
            return init(args[1], false);
        }
        if (args.size() == 3 && args[2] == "--demo") {
            return init(args[1], true);
        }
    }
    if (args.size() == 2 && args[0] == "check" && !args[1].startsWith("--")) {
        return check(args[1]);
    }
    return usage();
}
