// zendor-db: prepares, checks, copies, exports and converts ZENDOR database
// files.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "data/DbError.h"
#include "data/Schema.h"
#include "tools/Backup.h"
#include "tools/Cost.h"
#include "tools/Csv.h"
#include "tools/Export.h"
#include "tools/Import.h"
#include "tools/JetSource.h"
#include "tools/Report.h"
#include "tools/ToolError.h"
#include "tools/UserConfig.h"

namespace {

using zendor::tools::ToolError;

void print(FILE* stream, const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stream);
}

QString usageText() {
    return "Használat:\n"
           "  zendor-db init FÁJL [--demo] [--config]\n"
           "      új adatbázisfájl a táblákkal, a mértékegységekkel, a számlálókkal és a saját\n"
           "      cég sorával; --demo: bemutató adatokkal; --config: a programot az új fájlra\n"
           "      irányító felhasználói zendor.ini is elkészül:\n"
           "      " +
           QDir::toNativeSeparators(zendor::tools::userConfigFile()) +
           "\n"
           "  zendor-db check FÁJL\n"
           "      az adatbázisfájl ellenőrzése\n"
           "  zendor-db backup FÁJL CÉL\n"
           "      biztonsági másolat a CÉL új fájlba, akkor is, ha a program éppen használja\n"
           "  zendor-db export FÁJL MIT [--out ÚTVONAL] [--decimal-point]\n"
           "      CSV táblázatkezelőhöz (UTF-8, \";\" elválasztó, tizedesvessző); MIT:\n"
           "      " +
           zendor::tools::exportNames().join(", ") +
           "\n"
           "      --out nélkül a szabványos kimenetre; --decimal-point: tizedespont\n"
           "  zendor-db cost FÁJL [--product K_ID] [--csv] [--decimal-point]\n"
           "      1000 doboz késztermék alapanyagköltsége a legolcsóbb beszállítói árakkal\n"
           "  zendor-db report FÁJL MIT --pdf KIMENET.pdf [--product K_ID]\n"
           "      nyomtatható jelentés PDF-ben (A4, álló), ahogy az ablak nyomtatja; MIT:\n"
           "      " +
           zendor::tools::reportNames().join(", ") +
           "\n"
           "      (az osszetevok egy késztermék anyagjegyzéke: --product K_ID)\n"
           "  zendor-db import-mdb RÉGI.mdb ÚJ\n"
           "      a régi (Jet, .mdb) adatbázis átvitele új adatbázisfájlba\n"
           "  zendor-db --help\n"
           "      ez a leírás\n"
           "A meglévő fájlokat a zendor-db soha nem írja felül.";
}

int usage() {
    print(stderr, usageText());
    return 2;
}

// With config, the user's zendor.ini is written too, naming the new file; an
// existing one is refused before anything is made, and when it cannot be
// written the new file is taken away again.
int init(const QString& file, bool demo, bool config) {
    if (config) {
        zendor::tools::refuseExistingUserConfig();
    }
    try {
        zendor::data::createDatabaseFile(file, demo);
    } catch (const zendor::data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
    QString written;
    if (config) {
        try {
            written = zendor::tools::writeUserConfig(file);
        } catch (const ToolError&) {
            QFile::remove(file);
            throw;
        }
    }
    print(stdout, QString("Az adatbázisfájl elkészült%1: %2")
                      .arg(demo ? " bemutató adatokkal" : "", QDir::toNativeSeparators(file)));
    if (config) {
        print(stdout, "A beállításfájl elkészült: " + QDir::toNativeSeparators(written));
    }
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

// The options after the positional arguments: names that take a value, and
// flags. nullopt when an option is unknown, repeated or lacks its value.
struct Options {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
};

std::optional<Options> parse(const QStringList& args, const QStringList& valued,
                             const QStringList& flags) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("--")) {
            o.positional << a;
        } else if (valued.contains(a) && i + 1 < args.size() && !o.values.contains(a)) {
            o.values[a] = args[++i];
        } else if (flags.contains(a) && !o.flags.contains(a)) {
            o.flags << a;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// The K_ID after --product, when given.
std::optional<qlonglong> productOption(const Options& o) {
    if (!o.values.contains("--product")) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong product = o.values["--product"].toLongLong(&ok);
    if (!ok) {
        throw zendor::tools::ToolError(
            "A --product után egy késztermék azonosítója (K_ID) kell, nem: " +
                o.values["--product"],
            2);
    }
    return product;
}

void writeOut(const QByteArray& bytes, const QString& outPath) {
    if (outPath.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    } else {
        zendor::tools::writeNewFile(outPath, bytes);
        print(stderr, "Elkészült: " + QDir::toNativeSeparators(outPath));
    }
}

int run(const QStringList& args) {
    using namespace zendor::tools;
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    if (command == "init") {
        const auto o = parse(rest, {}, {"--demo", "--config"});
        if (!o || o->positional.size() != 1) {
            return usage();
        }
        return init(o->positional[0], o->flags.contains("--demo"), o->flags.contains("--config"));
    }
    if (command == "backup") {
        const auto o = parse(rest, {}, {});
        if (!o || o->positional.size() != 2) {
            return usage();
        }
        backupDatabase(o->positional[0], o->positional[1]);
        print(stdout,
              "A biztonsági másolat elkészült: " + QDir::toNativeSeparators(o->positional[1]));
        return 0;
    }
    if (command == "export") {
        const auto o = parse(rest, {"--out"}, {"--decimal-point"});
        if (!o || o->positional.size() != 2) {
            return usage();
        }
        const QString out = o->values.value("--out");
        if (!out.isEmpty()) {
            refuseExisting(out);
        }
        NumberStyle style;
        style.decimal = o->flags.contains("--decimal-point") ? '.' : ',';
        writeOut(exportCsv(o->positional[0], o->positional[1], style), out);
        return 0;
    }
    if (command == "cost") {
        const auto o = parse(rest, {"--product"}, {"--csv", "--decimal-point"});
        if (!o || o->positional.size() != 1) {
            return usage();
        }
        const std::optional<qlonglong> product = productOption(*o);
        NumberStyle style;
        style.decimal = o->flags.contains("--decimal-point") ? '.' : ',';
        const QList<ProductCost> costs = productCosts(o->positional[0], product);
        writeOut(
            o->flags.contains("--csv") ? costCsv(costs, style) : costText(costs, style).toUtf8(),
            {});
        return 0;
    }
    if (command == "report") {
        const auto o = parse(rest, {"--pdf", "--product"}, {});
        if (!o || o->positional.size() != 2 || !o->values.contains("--pdf")) {
            return usage();
        }
        const std::optional<qlonglong> product = productOption(*o);
        const QString out = o->values["--pdf"];
        refuseExisting(out);
        writeOut(reportPdf(o->positional[0], o->positional[1], product, QDate::currentDate()), out);
        return 0;
    }
    if (command == "import-mdb") {
        const auto o = parse(rest, {}, {});
        if (!o || o->positional.size() != 2) {
            return usage();
        }
        refuseExisting(o->positional[1]);
        const auto source = openJetFile(o->positional[0]);
        const ImportSummary summary = importDatabase(*source, o->positional[1]);
        for (const auto& [table, count] : summary.rows) {
            print(stdout, QString("%1: %2 sor").arg(table).arg(count));
        }
        for (const QString& note : summary.counters) {
            print(stdout, note);
        }
        print(stdout,
              "Az új adatbázisfájl elkészült: " + QDir::toNativeSeparators(o->positional[1]));
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = zendor::tools::makeToolApplication(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        print(stdout, usageText());
        return 0;
    }
    if (args.size() == 2 && args[0] == "check" && !args[1].startsWith("--")) {
        return check(args[1]);
    }
    try {
        return run(args);
    } catch (const ToolError& e) {
        print(stderr, "Hiba: " + e.message());
        return e.exitCode();
    }
}
