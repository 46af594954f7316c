// zendor-db: prepares, checks, copies, exports and converts ZENDOR database
// files.

#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "tools/Backup.h"
#include "tools/Check.h"
#include "tools/Copy.h"
#include "tools/Cost.h"
#include "tools/Csv.h"
#include "tools/Export.h"
#include "tools/Import.h"
#include "tools/JetReader.h"
#include "tools/JetSource.h"
#include "tools/NumberChecks.h"
#include "tools/ReceiptTools.h"
#include "tools/Repair.h"
#include "tools/Report.h"
#include "tools/Stocktake.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"
#include "tools/Upgrade.h"
#include "tools/UserConfig.h"
#include "tools/Xlsx.h"

namespace {

using zendor::tools::ToolError;

// Maps a command line to one call into the database tools, and the outcome to printed lines and an
// exit code. main answers a child-mode start first, refuses arguments that are not UTF-8, creates
// the application object and passes the arguments to run. run picks a branch by the first word,
// has parseCommand sort the rest, and calls the tool. Failures travel up as ToolError, which
// carries its own exit code, or as DbError, which ends with 1; a command line that does not fit
// prints the help and gives 2. Exported bytes without a target path go to stdout, while the note
// that a file was written goes to stderr, so piped output stays pure data.
void print(FILE* stream, const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stream);
}

// The names of exports, receipt statements and reports, and the path of the user's zendor.ini, are
// asked from the tools when the text is built, so the help follows those lists without an edit
// here. The rest is fixed text and has to be changed together with the branches of run.
QString usageText() {
    return "Használat:\n"
           "  zendor-db init FÁJL [--demo] [--config]\n"
           "      új adatbázisfájl a táblákkal, a mértékegységekkel, a számlálókkal és a saját\n"
           "      cég sorával; --demo: bemutató adatokkal; --config: a programot az új fájlra\n"
           "      irányító felhasználói zendor.ini is elkészül:\n"
           "      " +
           QDir::toNativeSeparators(zendor::tools::userConfigFile()) +
           "\n"
           "  zendor-db init CÍM [--demo] [--grant SZEREPKÖR] [--config]\n"
           "      ugyanez egy PostgreSQL-kiszolgáló üres adatbázisában (CÍM: libpq-kapcsolódási\n"
           "      szöveg vagy service=NÉV); --grant: a munkaállomások szerepköre SELECT,\n"
           "      INSERT, UPDATE és DELETE jogot kap a táblákon, mást nem; --config (csak\n"
           "      --grant mellett): a zendor.ini a munkaállomások szerepkörének címét kapja\n"
           "  zendor-db check FÁJL [--repair]\n"
           "      az adatbázisfájl ellenőrzése; --repair (csak fájlon): a hiányzó számlálósorok\n"
           "      és a névoszlopok indexeinek javítása, a nem létező alapanyagra vagy\n"
           "      beszállítóra mutató árak törlése, előtte másolat a fájl mellé\n"
           "  zendor-db backup FÁJL CÉL\n"
           "      biztonsági másolat a CÉL új fájlba, akkor is, ha a program éppen használja\n"
           "  zendor-db copy FORRÁS CÉL [--grant SZEREPKÖR]\n"
           "      az adatbázis átmásolása egy pillanatfelvételből: fájlból kiszolgálóra vagy\n"
           "      vissza (a CÉL új fájl, vagy üres adatbázis a kiszolgálón), ellenőrzéssel\n"
           "  zendor-db export FÁJL MIT [--out ÚTVONAL] [--decimal-point]\n"
           "      CSV táblázatkezelőhöz (UTF-8, \";\" elválasztó, tizedesvessző); MIT:\n"
           "      " +
           zendor::tools::exportNames().join(", ") +
           "\n"
           "      --out nélkül a szabványos kimenetre; --decimal-point: tizedespont;\n"
           "      --out NÉV.xlsx: munkafüzet, MIT lehet minden is (minden tábla külön lapon)\n"
           "  zendor-db export FÁJL KIMUTATÁS --from DÁTUM --to DÁTUM [--out ÚTVONAL]\n"
           "      az alapanyag-bevételezések időszakos kimutatása (CSV vagy .xlsx); KIMUTATÁS:\n"
           "      " +
           zendor::tools::receiptExportNames().join(", ") +
           "\n"
           "  zendor-db cost FÁJL [--product K_ID] [--csv] [--decimal-point]\n"
           "      1000 doboz késztermék alapanyagköltsége a legolcsóbb beszállítói árakkal\n"
           "  zendor-db report FÁJL MIT --pdf KIMENET.pdf [--product K_ID]\n"
           "      nyomtatható jelentés PDF-ben (A4, álló), ahogy az ablak nyomtatja; MIT:\n"
           "      " +
           zendor::tools::reportNames().join(", ") +
           "\n"
           "      (az osszetevok egy késztermék anyagjegyzéke: --product K_ID)\n"
           "  zendor-db report FÁJL bevetelezes --number BE-ÉÉÉÉ/NNNNN --pdf KIMENET.pdf\n"
           "      egy bevételezési bizonylat nyomtatása; a második nyomtatás már másolat\n"
           "  zendor-db stocktake FÁJL LELTÁR.csv [--dry-run]\n"
           "      leltár: a raktar-... export CSV-jének készlet oszlopa a fájlba, előtte\n"
           "      másolat a fájl mellé; --dry-run: csak kiírja, mi változna\n"
           "  zendor-db upgrade FÁJL|CÍM [--grant SZEREPKÖR]\n"
           "      a korábban készült adatbázis kiegészítése a bizonylatok és a\n"
           "      készletmozgások tábláival, előtte másolat; a mostani készletek egy\n"
           "      nyitókészlet-bizonylatra kerülnek; --grant (csak kiszolgálón): a\n"
           "      munkaállomások szerepköre megkapja a jogait az új táblákon\n"
           "  zendor-db import-mdb RÉGI.mdb ÚJ\n"
           "      a régi (Jet, .mdb) adatbázis átvitele új adatbázisfájlba\n"
           "  zendor-db --help\n"
           "      ez a leírás\n"
           "  zendor-db --version\n"
           "      a változat száma\n"
           "A FÁJL helyén (a check --repair kivételével) állhat egy PostgreSQL-kiszolgáló\n"
           "adatbázisának CÍME (\"host=... dbname=... user=...\", service=NÉV vagy\n"
           "postgresql://...). A CÍM jelszót nem tartalmazhat: a libpq a ~/.pgpass fájlból,\n"
           "a PGPASSFILE fájlból, a szolgáltatásfájlból vagy a PGPASSWORD változóból veszi.\n"
           "A meglévő fájlokat a zendor-db soha nem írja felül.";
}

// Returns the exit code for a malformed command line, so a branch can end with "return usage();".
// The same text asked for with --help goes to stdout with code 0 instead.
int usage() {
    print(stderr, usageText());
    return 2;
}

// A path or a server's address as a line may show it: never a password.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(zendor::data::shownDatabase(path));
}

// What is left for a server's administrator after init or copy.
void printNotes(const QStringList& notes) {
    for (const QString& note : notes) {
        print(stderr, "Figyelmeztetés: " + note);
    }
}

// With config, the user's zendor.ini is written too, naming the new file; an
// existing one is refused before anything is made, and when it cannot be
// written the new file is taken away again.
// On a server, GRANT names the workstations' role, and the user's
// zendor.ini gets its address: the program never runs as the tables' owner.
int init(const QString& file, bool demo, bool config, const QString& grant) {
    // This one test decides every later branch: how the database is created, which address the
    // settings file receives and whether a failure may delete anything.
    const bool server = zendor::data::isServerAddress(file);
    // Tested before anything is created, because addressOfRole below needs a role to put into the
    // settings file. A plain file has no roles, so there --config stands alone.
    if (config && server && grant.isEmpty()) {
        throw ToolError(
            "A --config a kiszolgálón csak a --grant SZEREPKÖR mellett használható: a "
            "beállításfájl a munkaállomások szerepkörének címét kapja, nem a táblák "
            "tulajdonosáét, mert azzal a program bármelyik táblát törölhetné.",
            2);
    }
    if (config) {
        zendor::tools::refuseExistingUserConfig();
    }
    QStringList notes;
    // A DbError ends the command here with 1, so no settings file is written for a database that
    // was not completed. A ToolError is not caught and goes on to main.
    try {
        if (server) {
            notes = zendor::data::createServerDatabase(file, demo, grant);
        } else {
            zendor::data::createDatabaseFile(file, demo);
        }
    } catch (const zendor::data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
    QString written;
    if (config) {
        try {
            // A file is named by the path as given on the command line; a server's address is
            // rewritten for the role in grant first.
            written = zendor::tools::writeUserConfig(
                server ? zendor::data::addressOfRole(file, grant) : file);
        } catch (const ToolError&) {
            // Only a file made by this very run is deleted. On a server the tables created above
            // stay in place.
            if (!server) {
                QFile::remove(file);
            }
            // The bare throw passes on the same ToolError, so main still prints its message and
            // returns its exit code.
            throw;
        }
    }
    // The QString around the first choice is needed: both arms are plain character pointers, and +
    // joins text only once one side is a QString.
    print(stdout,
          QString(server ? "Az adatbázis elkészült a kiszolgálón" : "Az adatbázisfájl elkészült") +
              (demo ? " bemutató adatokkal" : "") + ": " + shown(file));
    if (!grant.isEmpty()) {
        print(stdout, "A(z) '" + grant +
                          "' szerepkör SELECT, INSERT, UPDATE és DELETE jogot kapott a táblákon; a "
                          "véglegesített bizonylatokon és a készletmozgásokon csak SELECT és "
                          "INSERT jogot.");
    }
    if (config) {
        // The empty QString in the second arm gives the choice a string for a file too, where
        // there is no role to name.
        print(stdout, "A beállításfájl elkészült: " + shown(written) +
                          (server ? " (szerepkör: '" + grant + "')" : QString()));
    }
    printNotes(notes);
    return 0;
}

// What READ finds in FILE opened read-only; nothing (an empty result) when
// it does not open or cannot be read for it: the schema check says why.
template <typename Read>
auto whenReadable(const QString& file, Read read)
    -> decltype(read(std::declval<zendor::data::Database&>())) {
    try {
        // The result has READ's own type, so the {} of the handlers below is 0 for a count and an
        // empty set of findings for the others. What openReadOnly returns is a temporary that
        // lasts until read has returned, so READ has to hand back values and nothing that points
        // into the database.
        return read(*zendor::tools::openReadOnly(file));
    } catch (const ToolError&) {
        return {};
    } catch (const zendor::data::DbError&) {
        return {};
    }
}

// How many of the problems `check --repair` repairs; 0 when the file cannot
// be read for it, or the repair would refuse it (a damaged file, tables
// missing).
int repairable(const QString& file) {
    return whenReadable(file, [](zendor::data::Database& db) {
        // The plan is looked for only where the repair would run. Since check calls repairDatabase
        // only for a count above 0, this 0 also keeps it from starting a repair that would be
        // refused.
        if (!zendor::tools::repairCanRun(db)) {
            return 0;
        }
        const zendor::tools::RepairPlan plan = zendor::tools::findRepairs(db);
        // Two missing counters, one name index, three orphan prices and four stock differences
        // give 2 + 1 + 3 + 4 = 10. The lists' sizes are wider than int, and the two returns of a
        // lambda must agree on one type, hence the cast.
        return int(plan.missingCounters.size() + plan.nameIndexes.size() +
                   plan.orphanPrices.size()) +
               plan.stockDifferences;
    });
}

int check(const QString& file, bool repair) {
    // The check runs in stages that share the problems list: the path, the structure, the repair
    // if asked for, then the numbers. Everything found is printed, and the exit code depends on
    // whether problems is empty at the end.
    const bool server = zendor::data::isServerAddress(file);
    if (server && repair) {
        throw ToolError("A --repair csak adatbázisfájlt javít, kiszolgálón lévő adatbázist nem.",
                        2);
    }
    QStringList problems;
    QStringList warnings;
    // An address is not a path, so this test is left out for a server. When it does find
    // something, that is the only problem listed, and none of the later stages tries to open the
    // file.
    const QString problem = server ? QString() : zendor::tools::databasePathProblem(file);
    if (!problem.isEmpty()) {
        problems << problem;
    } else {
        if (server) {
            problems = zendor::tools::checkServerDatabase(file);
        } else {
            const QString journal = file + "-journal";
            // Read before the check, because opening the file can make the journal disappear.
            // size() is 0 for a missing file, so an absent and an empty journal both count as no
            // interruption.
            const bool interrupted = QFileInfo(journal).size() > 0;
            problems = zendor::tools::checkDatabaseFile(file);
            // A journal that had content before the check and is gone after it was rolled back
            // while the file was open. If it is still there, nothing is claimed.
            if (interrupted && !QFileInfo::exists(journal)) {
                print(stdout,
                      "Az utolsó mentés félbeszakadt; a félbehagyott módosítást az ellenőrzés "
                      "visszavonta, a fájl az utolsó teljes mentés állapotában van.");
            }
        }
        // A sound file is never repaired, and one where nothing can be repaired is left alone as
        // well: repairable opens the file again, read-only, and its 0 skips the call.
        if (repair && !problems.isEmpty() && repairable(file) > 0) {
            const zendor::tools::RepairResult result = zendor::tools::repairDatabase(file);
            // An empty backup path is taken to mean that nothing was changed; then the findings of
            // the first check stand as they are.
            if (!result.backup.isEmpty()) {
                print(stdout, "A javítás előtti állapot másolata: " + shown(result.backup));
                for (const QString& line : result.done) {
                    print(stdout, line);
                }
                // Assigned, not appended: what the repair has put right must drop out of the list,
                // so that the final count covers only what is left.
                problems = zendor::tools::checkDatabaseFile(file);
            }
        }
        // The partners' and items' numbers of a file that opens.
        const zendor::tools::NumberFindings numbers =
            whenReadable(file, zendor::tools::checkNumbers);
        // Added after the repair, because the second check replaces the whole list and would
        // discard errors put in earlier; the numbers are also read from the file as repaired.
        // Errors decide the exit code, warnings do not.
        problems << numbers.errors;
        warnings = numbers.warnings;
        if (server) {
            // Roles exist only on a server, so a file gets just the warnings about its numbers.
            warnings << whenReadable(file, zendor::tools::roleWarnings);
        }
    }
    for (const QString& p : problems) {
        print(stdout, p);
    }
    for (const QString& w : warnings) {
        print(stdout, "Figyelmeztetés: " + w);
    }
    // Warnings alone still give the good result: three warnings and no problem end with 0.
    if (problems.isEmpty()) {
        print(stdout,
              QString(server ? "Az adatbázis rendben van: " : "Az adatbázisfájl rendben van: ") +
                  shown(file));
        return 0;
    }
    // The findings themselves went to stdout. Their count goes to stderr with the hint, so a
    // redirected list holds no summary.
    QString summary = "Hibák száma: " + QString::number(problems.size()) + " (" + shown(file) + ")";
    if (repair) {
        // After a repair the list holds what the second check still found plus the errors in the
        // numbers, so no second run is suggested.
        summary += "\nEzeket a --repair nem javítja.";
    } else if (const int n = server ? 0 : repairable(file); n > 0) {
        // Reached only for a file with something to repair: n is set to 0 for a server, where
        // --repair is refused.
        summary += "\nJavítható közülük " + QString::number(n) + ": zendor-db check --repair " +
                   shown(file);
    }
    print(stderr, summary);
    return 1;
}

// A command's arguments: the positional ones, and among them the options,
// names that take a value and flags. nullopt when an option is unknown,
// repeated or lacks its value.
struct Options {
    // Kept in the order given; the branches of run read them by position, after parseCommand has
    // checked how many there are.
    QStringList positional;
    // Keyed by the option's name with its dashes, such as "--out". An option that was not given
    // has no entry, which is how an absent option differs from an empty value.
    QMap<QString, QString> values;
    QSet<QString> flags;
};

std::optional<Options> parse(const QStringList& args, const QStringList& valued,
                             const QStringList& flags) {
    // With --out among the valued options, the arguments a.db, raktar, --out, x.csv give two
    // positional ones and values["--out"] = "x.csv". Options may stand before, between or after
    // the positional arguments.
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Only two dashes mark an option. An argument with a single dash and an empty one both
        // count as positional; refuseEmpty deals with the empty ones later.
        if (!a.startsWith("--")) {
            o.positional << a;
        } else if (valued.contains(a) && i + 1 < args.size() && !o.values.contains(a)) {
            // The increment steps over the value, so the loop does not look at it again. The
            // condition above has made sure that a next argument exists.
            o.values[a] = args[++i];
        } else if (flags.contains(a) && !o.flags.contains(a)) {
            // A flag given twice fails this condition and falls through to the refusal, just as an
            // unknown one does.
            o.flags << a;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// The K_ID after --product, when given.
std::optional<qlonglong> productOption(const Options& o) {
    // nullopt means that no product was named, which is different from a value that is not a
    // number: that one is thrown as an error with exit code 2.
    if (!o.values.contains("--product")) {
        return std::nullopt;
    }
    // toLongLong returns 0 both for "0" and for text it cannot read; only ok tells them apart. An
    // empty value is not a number either and is refused.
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

// --grant names a role, and only for a database on a server: TARGET.
bool grantMisused(const Options& o, const QString& target) {
    // False when --grant is absent. The caller passes the database that would receive the rights:
    // the only argument of init and upgrade, but the second one, the destination, of copy.
    return o.values.contains("--grant") &&
           (o.values["--grant"].isEmpty() || !zendor::data::isServerAddress(target));
}

zendor::tools::NumberStyle numberStyle(const Options& o) {
    zendor::tools::NumberStyle style;
    // The comma is the default, as the help promises for spreadsheets; the flag only switches the
    // decimal sign.
    style.decimal = o.flags.contains("--decimal-point") ? '.' : ',';
    return style;
}

// Each table of a new database and its rows, a line each.
template <typename Count>
void printRows(const QList<QPair<QString, Count>>& rows) {
    for (const auto& [table, count] : rows) {
        print(stdout, table + ": " + QString::number(count) + " sor");
    }
}

void writeOut(const QByteArray& bytes, const QString& outPath) {
    // An empty path means stdout. fwrite takes the length from the array, so the bytes pass
    // through unchanged, and the flush pushes them out before any later line on stderr.
    if (outPath.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    } else {
        zendor::tools::writeNewFile(outPath, bytes);
        print(stderr, "Elkészült: " + shown(outPath));
    }
}

// Positional arguments, --out and --pdf name files (and one export): none may be
// empty.
void refuseEmpty(const Options& o) {
    // Qt compares a null string equal to an empty one, so looking for QString() also finds an
    // argument given as "". For --out and --pdf the test needs contains first: a missing option is
    // allowed, an empty name is not.
    if (o.positional.contains(QString()) ||
        (o.values.contains("--out") && o.values["--out"].isEmpty()) ||
        (o.values.contains("--pdf") && o.values["--pdf"].isEmpty())) {
        throw ToolError("Üres fájlnév a parancssorban: adja meg a fájl nevét.", 2);
    }
}

std::optional<Options> parseCommand(const QStringList& args, const QStringList& valued,
                                    const QStringList& flags, int positional) {
    // There are two ways to fail. Unknown options or a wrong number of arguments give nullopt, and
    // the caller shows the help; an empty name throws, because the shape is right and a short
    // message says more than the whole help.
    auto o = parse(args, valued, flags);
    if (o && o->positional.size() == positional) {
        refuseEmpty(*o);
        return o;
    }
    return std::nullopt;
}

// export of a receipts' statement: its period is required.
int exportReceipts(const Options& o, const QString& out) {
    using namespace zendor::tools;
    // value() hands over an empty string for an option that was not given, so receiptPeriod sees a
    // missing date as an empty one.
    const ReceiptPeriod period = receiptPeriod(o.values.value("--from"), o.values.value("--to"));
    if (isWorkbookPath(out)) {
        // The flag is refused rather than silently ignored, since it would have no effect on a
        // workbook.
        if (o.flags.contains("--decimal-point")) {
            throw ToolError(
                "A --decimal-point csak a CSV-re vonatkozik: a munkafüzet számait a "
                "táblázatkezelő a saját beállítása szerint mutatja.",
                2);
        }
        writeReceiptWorkbook(out, o.positional[0], o.positional[1], period);
        print(stderr, "Elkészült: " + shown(out));
        return 0;
    }
    writeOut(receiptExportCsv(o.positional[0], o.positional[1], period, numberStyle(o)), out);
    return 0;
}

// report of one receipt, named by its number.
int reportReceipt(const Options& o) {
    using namespace zendor::tools;
    // run comes here when either the receipt report or --number was given, so this is where half a
    // pair is turned away: the report without a number, or a number with some other report.
    // --product has no meaning for a receipt.
    if (o.positional[1] != kReceiptReport || o.values.value("--number").isEmpty() ||
        o.values.contains("--product")) {
        throw ToolError("Egy bevételezés nyomtatása: zendor-db report FÁJL " + kReceiptReport +
                            " --number BE-ÉÉÉÉ/NNNNN --pdf KIMENET.pdf",
                        2);
    }
    const QString out = o.values["--pdf"];
    // Tested before receiptReportPdf runs, so a name already taken stops the command before any
    // printing. The help says that a second printing comes out as a copy.
    refuseExisting(out);
    writeOut(receiptReportPdf(o.positional[0], o.values["--number"], QDate::currentDate()), out);
    return 0;
}

int run(const QStringList& args) {
    using namespace zendor::tools;
    // value(0) gives an empty string when there are no arguments at all; that case matches no
    // command and reaches the test for an empty command at the end.
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    // Recognised only when it stands alone. With further arguments it is treated as a command name
    // and ends as an unknown one.
    if (args.size() == 1 && (command == "--help" || command == "-h" || command == "help")) {
        print(stdout, usageText());
        return 0;
    }
    if (args.size() == 1 && command == "--version") {
        print(stdout, QString("zendor-db ") + ZENDOR_VERSION);
        return 0;
    }
    if (command == "init") {
        const auto o = parseCommand(rest, {"--grant"}, {"--demo", "--config"}, 1);
        // The order of the two tests matters: o may be dereferenced only once it is known to hold
        // a value. The other branches keep to the same pattern.
        if (!o || grantMisused(*o, o->positional[0])) {
            return usage();
        }
        return init(o->positional[0], o->flags.contains("--demo"), o->flags.contains("--config"),
                    o->values.value("--grant"));
    }
    if (command == "check") {
        const auto o = parseCommand(rest, {}, {"--repair"}, 1);
        if (!o) {
            return usage();
        }
        return check(o->positional[0], o->flags.contains("--repair"));
    }
    if (command == "backup") {
        const auto o = parseCommand(rest, {}, {}, 2);
        if (!o) {
            return usage();
        }
        // A failure leaves by an exception, so the line below is printed only for a finished copy.
        backupDatabase(o->positional[0], o->positional[1]);
        print(stdout, "A biztonsági másolat elkészült: " + shown(o->positional[1]));
        return 0;
    }
    if (command == "copy") {
        const auto o = parseCommand(rest, {"--grant"}, {}, 2);
        // The rights belong to the destination, so the second argument is the one that must be a
        // server's address.
        if (!o || grantMisused(*o, o->positional[1])) {
            return usage();
        }
        const CopySummary summary =
            copyDatabase(o->positional[0], o->positional[1], o->values.value("--grant"));
        printRows(summary.rows);
        print(stdout, "Az adatbázis átmásolva, az ellenőrzés rendben: " + shown(o->positional[1]));
        printNotes(summary.notes);
        return 0;
    }
    if (command == "export") {
        const auto o = parseCommand(rest, {"--out", "--from", "--to"}, {"--decimal-point"}, 2);
        if (!o) {
            return usage();
        }
        const QString out = o->values.value("--out");
        // An existing target is refused before the database is read. Without --out there is
        // nothing to test, because the output goes to stdout.
        if (!out.isEmpty()) {
            refuseExisting(out);
        }
        // Has to come before the test of --from and --to below: these statements need the period
        // that the table exports refuse.
        if (receiptExportNames().contains(o->positional[1])) {
            return exportReceipts(*o, out);
        }
        if (o->values.contains("--from") || o->values.contains("--to")) {
            throw ToolError("A --from és a --to csak a bevételezések kimutatásaihoz adható meg: " +
                                receiptExportNames().join(", "),
                            2);
        }
        // The target's name alone chooses between a workbook and CSV; there is no option for it.
        if (isWorkbookPath(out)) {
            if (o->flags.contains("--decimal-point")) {
                throw ToolError(
                    "A --decimal-point csak a CSV-re vonatkozik: a munkafüzet számait a "
                    "táblázatkezelő a saját beállítása szerint mutatja.",
                    2);
            }
            writeWorkbook(out, o->positional[0], o->positional[1]);
            print(stderr, "Elkészült: " + shown(out));
            return 0;
        }
        writeOut(exportCsv(o->positional[0], o->positional[1], numberStyle(*o)), out);
        return 0;
    }
    if (command == "cost") {
        const auto o = parseCommand(rest, {"--product"}, {"--csv", "--decimal-point"}, 1);
        if (!o) {
            return usage();
        }
        const std::optional<qlonglong> product = productOption(*o);
        const NumberStyle style = numberStyle(*o);
        const QList<ProductCost> costs = productCosts(o->positional[0], product);
        // The empty second argument is the output path, so the cost table goes to stdout in both
        // forms.
        writeOut(
            o->flags.contains("--csv") ? costCsv(costs, style) : costText(costs, style).toUtf8(),
            {});
        // The costs are printed first and the gaps reported afterwards on stderr: an incomplete
        // table is still shown, but the exit code marks it.
        const int missing = missingItems(costs);
        if (missing > 0) {
            print(stderr, "Hiba: " + QString::number(missing) +
                              " összetevő nem létező tételre hivatkozik, a költség hiányos. "
                              "Ellenőrzés: zendor-db check " +
                              shown(o->positional[0]));
        }
        const int unpriced = unpricedByUnknownSuppliers(costs);
        if (unpriced > 0) {
            print(stderr, "Hiba: " + QString::number(unpriced) +
                              " alapanyagnak csak nem létező beszállítónál van ára, a költség "
                              "hiányos. Ellenőrzés: zendor-db check " +
                              shown(o->positional[0]));
        }
        // Either kind of gap is enough: no missing item but two without a usable price gives 1,
        // and only 0 and 0 gives success.
        return missing > 0 || unpriced > 0 ? 1 : 0;
    }
    if (command == "report") {
        const auto o = parseCommand(rest, {"--pdf", "--product", "--number"}, {}, 2);
        // --pdf is required here, and refuseEmpty has already turned away an empty value, so
        // writeOut below writes a file and does not fall back to stdout.
        if (!o || !o->values.contains("--pdf")) {
            return usage();
        }
        // Either sign of a receipt leads there, so that a mismatched pair gets the specific
        // message of reportReceipt instead of failing as an ordinary report.
        if (o->positional[1] == kReceiptReport || o->values.contains("--number")) {
            return reportReceipt(*o);
        }
        const std::optional<qlonglong> product = productOption(*o);
        const QString out = o->values["--pdf"];
        refuseExisting(out);
        writeOut(reportPdf(o->positional[0], o->positional[1], product, QDate::currentDate()), out);
        return 0;
    }
    if (command == "stocktake") {
        const auto o = parseCommand(rest, {}, {"--dry-run"}, 2);
        if (!o) {
            return usage();
        }
        const bool dryRun = o->flags.contains("--dry-run");
        // takeStock hands its plan to the callback, which prints it in both modes; dryRun is
        // passed on to stocktakeText as well, so the wording can follow the mode. The returned
        // string is the path of the copy made beforehand.
        const QString backup =
            takeStock(o->positional[0], o->positional[1], dryRun, [dryRun](const StocktakePlan& p) {
                for (const QString& line : stocktakeText(p, dryRun)) {
                    print(stdout, line);
                }
            });
        // An empty path is taken to mean that no stock was written, and then neither line may be
        // printed.
        if (!backup.isEmpty()) {
            print(stdout, "A leltár előtti állapot másolata: " + shown(backup));
            print(stdout, "A készletek beírva: " + shown(o->positional[0]));
        }
        return 0;
    }
    if (command == "upgrade") {
        const auto o = parseCommand(rest, {"--grant"}, {}, 1);
        if (!o || grantMisused(*o, o->positional[0])) {
            return usage();
        }
        const QString grant = o->values.value("--grant");
        const UpgradeResult r = upgradeDatabase(o->positional[0], grant);
        print(stdout, "A frissítés előtti állapot másolata: " + shown(r.backup));
        print(stdout, QString("A bizonylatok és a készletmozgások táblái elkészültek; a "
                              "nyitókészlet bizonylata: %1 (%2 tétel).")
                          .arg(r.opening)
                          .arg(r.openingLines));
        if (!grant.isEmpty()) {
            print(stdout, "A(z) '" + grant +
                              "' szerepkör a véglegesített bizonylatokon és a készletmozgásokon "
                              "SELECT és INSERT jogot kapott, a tervezeteken és a sorszámokon "
                              "a módosításhoz szükségeseket.");
        }
        return 0;
    }
    if (command == "import-mdb") {
        const auto o = parseCommand(rest, {}, {}, 2);
        if (!o) {
            return usage();
        }
        // The target is tested before the old database is opened, so a name already in use costs
        // no reading.
        refuseExisting(o->positional[1]);
        // The path of this very program goes along with the file's; main answers a start whose
        // first argument is the child mode by running jet::runChild. source is read by
        // importDatabase and has to stay alive until that call returns.
        const auto source = openJetFile(o->positional[0], QCoreApplication::applicationFilePath());
        const ImportSummary summary = importDatabase(*source, o->positional[1]);
        printRows(summary.rows);
        for (const QString& note : summary.counters) {
            print(stdout, note);
        }
        print(stdout, "Az új adatbázisfájl elkészült: " + shown(o->positional[1]));
        return 0;
    }
    // No command at all gets just the help, without the line about an unknown command.
    if (command.isEmpty()) {
        return usage();
    }
    print(stderr, "Hiba: Ismeretlen parancs: " + command);
    return usage();
}

// Qt reads the command line as UTF-8: a name in another encoding would turn
// into another name, which init would create and the others would not find.
// Such a name is refused as it stands.
bool refuseNonUtf8(int argc, char** argv) {
    // Returns the decoded text when the bytes are not valid UTF-8, and nullopt when they are. The
    // text can be shown because Qt puts a replacement character where it could not decode.
    const auto invalid = [](const char* bytes) {
        // Stateless makes a sequence cut off at the end count as an error. A decoder that keeps
        // state would hold the lone byte C3 at the end of a name back for a next call and report
        // nothing.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder, so hasError may be asked only after
        // this line.
        const QString text = utf8.decode(QByteArrayView(bytes));
        return utf8.hasError() ? std::optional<QString>(text) : std::nullopt;
    };
    std::optional<QString> bad;
    bool relative = false;
    // Starts at 1 to leave out the program's own name, and stops at the first bad argument, the
    // one the message shows.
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
    // Comes before everything else, so a child start goes through neither the UTF-8 test nor the
    // application object below. The test of argc protects the access to argv[1].
    if (argc > 1 && std::strcmp(argv[1], zendor::tools::jet::kChildMode) == 0) {
        return zendor::tools::jet::runChild(argc, argv);
    }
    // Works on the raw bytes of argv, because after Qt's conversion an invalid name can no longer
    // be told from a valid one.
    if (refuseNonUtf8(argc, argv)) {
        return 2;
    }
    // Must exist before run and outlive it: the arguments and the program's own path are asked
    // from QCoreApplication.
    const auto app = zendor::tools::makeToolApplication(argc, argv);
    try {
        // mid(1) drops the program's name, so run finds the command at index 0.
        return run(QCoreApplication::arguments().mid(1));
    } catch (const ToolError& e) {
        // The thrower chooses the code: the errors of usage thrown in this file carry 2, as
        // usage() returns. A DbError has no code of its own and ends with 1.
        print(stderr, "Hiba: " + e.message());
        return e.exitCode();
    } catch (const zendor::data::DbError& e) {
        print(stderr, "Hiba: " + e.description());
        return 1;
    }
}
