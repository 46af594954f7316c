/*
 * Keeps one table of zendor-db's commands, from which command lines are read and the help text is
 * built, so that both follow the same rows. findCommand picks a row by its name, parseArguments
 * sorts the words after that name by the row's options, and the row's run takes the result. A line
 * that does not match its row comes back as nullopt, while an empty file name is thrown as a
 * ToolError with its own message. The table is constant and lasts as long as the program, so a
 * pointer to a row stays good.
 */
#include "tools/commands/Commands.h"

#include <QDir>

#include "tools/Export.h"
#include "tools/ReceiptTools.h"
#include "tools/Report.h"
#include "tools/ToolError.h"
#include "tools/UserConfig.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

namespace {

// The commands, in the order --help lists them. Each form's explanation is
// shown a line for each '\n', indented under its synopsis.
const QList<Command> kCommands = {
    {
        .name = "init",
        .positional = 1,
        .valued = {"--grant"},
        .flags = {"--demo", "--config"},
        .usage = []() -> QList<Form> {
            // The path of the user's zendor.ini is asked for when the help is built, not when the
            // table is set up at start-up. The '\n' before it gives it a line of its own.
            return {
                {"init FÁJL [--demo] [--config]",
                 "új adatbázisfájl a táblákkal, a mértékegységekkel, a számlálókkal és a saját\n"
                 "cég sorával; --demo: bemutató adatokkal; --config: a programot az új fájlra\n"
                 "irányító felhasználói zendor.ini is elkészül:\n" +
                     QDir::toNativeSeparators(userConfigFile())},
                {"init CÍM [--demo] [--grant SZEREPKÖR] [--config]",
                 "ugyanez egy PostgreSQL-kiszolgáló üres adatbázisában (CÍM: libpq-kapcsolódási\n"
                 "szöveg vagy service=NÉV); --grant: a munkaállomások szerepköre SELECT,\n"
                 "INSERT, UPDATE és DELETE jogot kap a táblákon, mást nem; --config (csak\n"
                 "--grant mellett): a zendor.ini a munkaállomások szerepkörének címét kapja"},
            };
        },
        .fits = [](const Arguments& given) { return grantFits(given, given.at(0)); },
        .run = runInit,
    },
    {
        .name = "check",
        .positional = 1,
        .flags = {"--repair"},
        .usage = []() -> QList<Form> {
            // The row has no fits, so --repair with a server's address passes parseArguments;
            // runCheck refuses it with its own message instead of the usage.
            return {
                {"check FÁJL [--repair]",
                 "az adatbázisfájl ellenőrzése; --repair (csak fájlon): a hiányzó számlálósorok\n"
                 "és a névoszlopok indexeinek javítása, a nem létező alapanyagra vagy\n"
                 "beszállítóra mutató árak törlése, előtte másolat a fájl mellé"},
            };
        },
        .run = runCheck,
    },
    {
        .name = "backup",
        .positional = 2,
        .usage = []() -> QList<Form> {
            return {
                {"backup FÁJL CÉL",
                 "biztonsági másolat a CÉL új fájlba, akkor is, ha a program éppen használja"},
            };
        },
        .run = runBackup,
    },
    {
        .name = "copy",
        .positional = 2,
        .valued = {"--grant"},
        .usage = []() -> QList<Form> {
            // --grant is judged by the target, so this row's fits hands grantFits at(1), where
            // init and upgrade hand it at(0).
            return {
                {"copy FORRÁS CÉL [--grant SZEREPKÖR]",
                 "az adatbázis átmásolása egy pillanatfelvételből: fájlból kiszolgálóra vagy\n"
                 "vissza (a CÉL új fájl, vagy üres adatbázis a kiszolgálón), ellenőrzéssel"},
            };
        },
        .fits = [](const Arguments& given) { return grantFits(given, given.at(1)); },
        .run = runCopy,
    },
    {
        .name = "export",
        .positional = 2,
        .valued = {"--out", "--from", "--to"},
        .flags = {"--decimal-point"},
        .usage = []() -> QList<Form> {
            // The names are joined from the exports' own lists, so the help follows those lists.
            // Nothing in this row ties --from and --to to the second form: parseArguments passes
            // them on to runExport with any MIT.
            return {
                {"export FÁJL MIT [--out ÚTVONAL] [--decimal-point]",
                 "CSV táblázatkezelőhöz (UTF-8, \";\" elválasztó, tizedesvessző); MIT:\n" +
                     exportNames().join(", ") +
                     "\n--out nélkül a szabványos kimenetre; --decimal-point: tizedespont;\n"
                     "--out NÉV.xlsx: munkafüzet, MIT lehet minden is (minden tábla külön lapon)"},
                {"export FÁJL KIMUTATÁS --from DÁTUM --to DÁTUM [--out ÚTVONAL]",
                 "az alapanyag- és a késztermék-bevételezések időszakos kimutatásai (CSV vagy "
                 ".xlsx); KIMUTATÁS:\n" +
                     receiptExportNames().join(", ")},
            };
        },
        .run = runExport,
    },
    {
        .name = "cost",
        .positional = 1,
        .valued = {"--product"},
        .flags = {"--csv", "--decimal-point"},
        .usage = []() -> QList<Form> {
            return {
                {"cost FÁJL [--product K_ID] [--csv] [--decimal-point]",
                 "1000 doboz késztermék alapanyagköltsége a legolcsóbb beszállítói árakkal"},
            };
        },
        .run = runCost,
    },
    {
        .name = "report",
        .positional = 2,
        .valued = {"--pdf", "--product", "--number"},
        .required = {"--pdf"},
        .usage = []() -> QList<Form> {
            // Both forms need --pdf, so the row can list it as required. --product and --number
            // depend on MIT, which the row does not express: they reach runReport as given.
            return {
                {"report FÁJL MIT --pdf KIMENET.pdf [--product K_ID]",
                 "nyomtatható jelentés PDF-ben (A4, álló), ahogy az ablak nyomtatja; MIT:\n" +
                     reportNames().join(", ") +
                     "\n(az osszetevok egy késztermék anyagjegyzéke: --product K_ID)"},
                {"report FÁJL " + kReceiptReport + " --number BE-ÉÉÉÉ/NNNNN --pdf KIMENET.pdf",
                 "egy bevételezési bizonylat nyomtatása; a második nyomtatás már másolat"},
            };
        },
        .run = runReport,
        .drawsText = true,
    },
    {
        .name = "stocktake",
        .positional = 2,
        .flags = {"--dry-run"},
        .usage = []() -> QList<Form> {
            return {
                {"stocktake FÁJL LELTÁR.csv [--dry-run]",
                 "leltár: a raktar-... export CSV-jének készlet oszlopa a fájlba, előtte\n"
                 "másolat a fájl mellé; --dry-run: csak kiírja, mi változna"},
            };
        },
        .run = runStocktake,
    },
    {
        .name = "upgrade",
        .positional = 1,
        .valued = {"--grant"},
        .usage = []() -> QList<Form> {
            return {
                {"upgrade FÁJL|CÍM [--grant SZEREPKÖR]",
                 "a korábban készült adatbázis kiegészítése a bizonylatok és a\n"
                 "készletmozgások tábláival, előtte másolat; a mostani készletek egy\n"
                 "nyitókészlet-bizonylatra kerülnek; kiszolgálón a névoszlopok\n"
                 "hiányzó magyar ábécérendű indexei is elkészülnek; --grant (csak\n"
                 "kiszolgálón): a munkaállomások szerepköre megkapja a jogait az új\n"
                 "táblákon"},
            };
        },
        .fits = [](const Arguments& given) { return grantFits(given, given.at(0)); },
        .run = runUpgrade,
    },
    {
        .name = "set",
        .positional = 3,
        .valued = {"--lot-tracked", "--shelf-life"},
        .usage = []() -> QList<Form> {
            // Three positional arguments: in "set a.db keszterm 12 --shelf-life 30" they are a.db,
            // keszterm and 12, and 30 is the option's value. Neither option is in required, so a
            // line without them also reaches runSet.
            return {
                {"set FÁJL|CÍM alapanyag|csomagolo AZONOSÍTÓ --lot-tracked igen|nem",
                 "a tétel sarzskövetett-e: készletét sarzsonként tartja, bevételezéskor\n"
                 "a beszállító sarzsszáma és a minőségmegőrzési idő kötelező"},
                {"set FÁJL|CÍM keszterm AZONOSÍTÓ --shelf-life NAPOK|nincs",
                 "a késztermék eltarthatósága napokban: a gyártási tétel minőségét\n"
                 "megőrzi dátumának javaslata"},
            };
        },
        .run = runSet,
    },
    {
        .name = "trace",
        .positional = 2,
        .valued = {"--pdf"},
        .usage = []() -> QList<Form> {
            // --pdf may be left out here, yet drawsText holds for the whole row:
            // makeToolApplication looks at the command's name alone, before the options are read.
            return {
                {"trace FÁJL|CÍM SARZS [--pdf KIMENET.pdf]",
                 "egy sarzs nyomon követése: a beszállítói sarzstól a felhasználó\n"
                 "gyártási tételekig, a gyártási tételtől a felhasznált sarzsokig, azok\n"
                 "beszállítóiig és bevételezési bizonylataiig"},
            };
        },
        .run = runTrace,
        .drawsText = true,
    },
    {
        .name = "import-mdb",
        .positional = 2,
        .usage = []() -> QList<Form> {
            return {
                {"import-mdb RÉGI.mdb ÚJ",
                 "a régi (Jet, .mdb) adatbázis átvitele új adatbázisfájlba"},
            };
        },
        .run = runImportMdb,
    },
};

// The options whose value names a file, like the positional arguments.
const QStringList kFileOptions = {"--out", "--pdf"};

// Positional arguments and the file options name files: none may be empty.
void refuseEmpty(const Arguments& given) {
    // A null QString equals an empty one, so this finds an argument given as "" too. Positional
    // arguments that are no file names, such as the identifier of set, are held to the same rule.
    bool empty = given.positional.contains(QString());
    for (const QString& option : kFileOptions) {
        // has() comes first because value() gives an empty string for an option that was not
        // given, which would refuse every line without --out or --pdf.
        empty = empty || (given.has(option) && given.value(option).isEmpty());
    }
    if (empty) {
        throw ToolError("Üres fájlnév a parancssorban: adja meg a fájl nevét.", 2);
    }
}

// The form {"--help", "ez a leírás"} becomes "  zendor-db --help" and, six spaces in, "ez a
// leírás", each ended by '\n', so that forms can be put one after another.
QString formText(const Form& form) {
    QString text = "  zendor-db " + form.synopsis + '\n';
    for (const QString& line : form.explanation.split('\n')) {
        text += "      " + line + '\n';
    }
    return text;
}

}  // namespace

// Returned by reference: findCommand hands out pointers to the rows, which would dangle if this
// gave a copy.
const QList<Command>& commands() {
    return kCommands;
}

// The name must match exactly, case included. Options such as --help have no row and give nullptr.
const Command* findCommand(const QString& name) {
    for (const Command& c : commands()) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::optional<Arguments> parseArguments(const Command& command, const QStringList& args) {
    Arguments given;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Only "--" marks an option; a word with a single dash counts as positional.
        if (!a.startsWith("--")) {
            given.positional << a;
        } else if (command.valued.contains(a) && i + 1 < args.size() && !given.has(a)) {
            // The next word is taken whatever it looks like: "--out --csv" stores "--csv" as the
            // value. Stepping i keeps the loop from reading it again, and the reference a still
            // names the option.
            given.values[a] = args[++i];
        } else if (command.flags.contains(a) && !given.flag(a)) {
            given.flags << a;
        } else {
            // Besides unknown options, a repeated one ends here, and so does a valued one standing
            // last on the line.
            return std::nullopt;
        }
    }
    // Must come before fits, which reads at(0) or at(1) without checking that they exist.
    if (given.positional.size() != command.positional) {
        return std::nullopt;
    }
    // Comes after the count, so a line with too many or too few arguments gets the usage even if
    // one of them is empty.
    refuseEmpty(given);
    for (const QString& option : command.required) {
        if (!given.has(option)) {
            return std::nullopt;
        }
    }
    // Asked last, so a row's fits can rely on the number of arguments and on the required options.
    if (command.fits != nullptr && !command.fits(given)) {
        return std::nullopt;
    }
    return given;
}

QString usageText() {
    QString text = "Használat:\n";
    for (const Command& c : commands()) {
        // Called without a null check, so every row of the table must set usage.
        for (const Form& form : c.usage()) {
            text += formText(form);
        }
    }
    // The program's own options, which zendor-db answers before the table.
    return text + formText({"--help", "ez a leírás"}) +
           formText({"--version", "a változat száma"}) +
           "A FÁJL helyén (a check --repair kivételével) állhat egy PostgreSQL-kiszolgáló\n"
           "adatbázisának CÍME (\"host=... dbname=... user=...\", service=NÉV vagy\n"
           "postgresql://...). A CÍM jelszót nem tartalmazhat: a libpq a ~/.pgpass fájlból,\n"
           "a PGPASSFILE fájlból, a szolgáltatásfájlból vagy a PGPASSWORD változóból veszi.\n"
           "A meglévő fájlokat a zendor-db soha nem írja felül.";
}

}  // namespace zendor::tools
