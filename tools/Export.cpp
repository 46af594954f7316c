/*
 * Reads named exports from a database and hands each over as a table whose rows are fetched on
 * demand. Fixed lists describe the exports: master data and ledger sheets by their own SQL, stock
 * reports by the rules in app. readExports picks the entries, checks their tables and calls the
 * receiver inside one read transaction. masterTable and stockTable build the row readers, which
 * keep references to the connection and to the export's description, so both must outlive the
 * reading. exportCsv runs the same path through csvOfTable to get a single document.
 */
#include "tools/Export.h"

#include "app/Reports.h"
#include "app/StockRules.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// The headings also set the width of the export: masterTable keeps as many leading columns of a
// row as there are headings. The statement must therefore select its columns in heading order,
// with any helper columns after them.
struct Export {
    QString name;
    QString title;       // the sheet's name in a workbook
    // Passed to requireTables before a master export is read. The ledger exports leave it empty,
    // since readExports asks holdsLedger instead.
    QStringList tables;  // what the statement reads
    QStringList headings;
    QString sql;
    // Values for the "?" marks of the statement, in the order they stand there.
    QVariantList params = {};
};

// Shared by suppliers and customers, whose tables use the same column names. Each statement puts
// its own key in front, so these eleven columns match the twelve headings below.
const QString kPartnerColumns =
    "B_NEV, B_IRSZAM, B_CIM, B_IRSZAM2, B_CIM2, B_ADOSZAM, B_BANK, B_BANKSZAMLASZAM, B_TELEFON, "
    "B_FAX, B_KAPCSOLATTARTO";
const QStringList kPartnerHeadings = {"Azonosító",
                                      "Név",
                                      "Irányítószám",
                                      "Cím",
                                      "Telephely irsz.",
                                      "Telephely címe",
                                      "Adószám",
                                      "Bank",
                                      "Bankszámlaszám",
                                      "Telefon",
                                      "Fax",
                                      "Kapcsolattartó"};

// Master data: every row of the table in key order, units and names joined
// in (a unit or item that no longer exists shows as an empty cell).
const QList<Export>& masterExports() {
    // Static, so the entries stay in place for the whole run and the row readers may refer to
    // them. The order here is also the order of the names in exportNames and of the sheets in the
    // workbook.
    static const QList<Export> list = {
        {"alapanyagok",
         "Alapanyagok",
         {"Alapanyag", "Alapegységek"},
         {"Azonosító", "Név", "Egyéb", "Egység", "Készlet", "Min. készlet", "VTSZ", "ÁFA-kulcs",
          "Megjegyzés"},
         "SELECT a.A_ID, a.NEV, a.EXTRA_ATTR, e.EGYSEG, a.KESZLET, a.MIN_KESZLET, a.VTSZ, "
         "a.AFA_KAT, a.MEMO FROM Alapanyag a LEFT JOIN Alapegységek e ON e.E_ID = a.EGYSEG "
         "ORDER BY a.A_ID"},
        {"csomagolok",
         "Csomagolók",
         {"Csomagoló", "Alapegységek"},
         {"Azonosító", "Megnevezés", "Megjegyzés", "Tartalom egysége", "Tartalom mennyisége",
          "Egység", "Készlet", "Min. készlet"},
         "SELECT c.CS_ID, c.DESCRIPTION, c.MEMO, t.EGYSEG, c.T_MENNYISEG, e.EGYSEG, c.KESZLET, "
         "c.MIN_KESZLET FROM Csomagoló c LEFT JOIN Alapegységek t ON t.E_ID = c.T_EGYSEG "
         "LEFT JOIN Alapegységek e ON e.E_ID = c.EGYSEG ORDER BY c.CS_ID"},
        {"kesztermekek",
         "Késztermékek",
         {"Késztermék", "Alapegységek"},
         {"Azonosító", "Név", "Egyéb", "Egység", "Készlet", "VTSZ", "ÁFA-kulcs", "Megjegyzés",
          "Ár 1", "Ár 2", "Ár 3", "Ár 4", "Ár 5"},
         "SELECT k.K_ID, k.NEV, k.EXTRA_ATTR, e.EGYSEG, k.KESZLET, k.VTSZ, k.AFA_KAT, k.MEMO, "
         "k.AR, k.AR2, k.AR3, k.AR4, k.AR5 FROM Késztermék k LEFT JOIN Alapegységek e ON "
         "e.E_ID = k.EGYSEG ORDER BY k.K_ID"},
        {"beszallitok",
         "Beszállítók",
         {"Beszállítók"},
         kPartnerHeadings,
         "SELECT B_ID, " + kPartnerColumns + " FROM Beszállítók ORDER BY B_ID"},
        {"megrendelok",
         "Megrendelők",
         {"Megrendelők"},
         kPartnerHeadings,
         "SELECT M_ID, " + kPartnerColumns + " FROM Megrendelők ORDER BY M_ID"},
        {"arak",
         "Alapanyagárak",
         {"AlapanyagÁrak", "Alapanyag", "Beszállítók", "Alapegységek"},
         {"Azonosító", "Alapanyag azonosító", "Alapanyag", "Egység", "Beszállító azonosító",
          "Beszállító", "Ár (Ft)"},
         "SELECT p.AR_ID, p.A_ID, a.NEV, e.EGYSEG, p.B_ID, b.B_NEV, p.AR FROM AlapanyagÁrak p "
         "LEFT JOIN Alapanyag a ON a.A_ID = p.A_ID LEFT JOIN Alapegységek e ON e.E_ID = a.EGYSEG "
         "LEFT JOIN Beszállítók b ON b.B_ID = p.B_ID ORDER BY p.A_ID, p.AR, p.B_ID"},
        {"osszetevok",
         "Összetevők",
         {"KésztermékAlapanyag", "KésztermékCsomagoló", "Késztermék", "Alapanyag", "Csomagoló"},
         {"Késztermék azonosító", "Késztermék", "Fajta", "Összetevő azonosító", "Összetevő",
          "Mennyiség 1000 dobozra", "Egység"},
         // The unit is the bill of materials window's, by the kind of component.
         "SELECT x.K_ID, k.NEV, 'Alapanyag', x.A_ID, a.NEV, x.MENNYISEG, ?, 0 AS f, "
         "x.KA_ID AS id FROM KésztermékAlapanyag x LEFT JOIN Késztermék k ON k.K_ID = x.K_ID "
         "LEFT JOIN Alapanyag a ON a.A_ID = x.A_ID "
         "UNION ALL "
         "SELECT x.K_ID, k.NEV, 'Csomagoló', x.CS_ID, c.DESCRIPTION, x.MENNYISEG, ?, 1, "
         "x.KCS_ID FROM KésztermékCsomagoló x LEFT JOIN Késztermék k ON k.K_ID = x.K_ID "
         "LEFT JOIN Csomagoló c ON c.CS_ID = x.CS_ID ORDER BY 1, 8, 9",
         {app::componentUnit(app::ComponentKind::RawMaterial),
          app::componentUnit(app::ComponentKind::Packaging)}},
    };
    return list;
}

struct StockExport {
    QString name;
    app::StockReport report;
    QString table;
    QString item;          // the item in a sentence
    // "Kevés" must stay last: stockTable takes one field fewer than there are headings from the
    // report's row and appends this one itself.
    QStringList headings;  // the report grid's, then "Kevés"
};

const QList<StockExport>& stockExports() {
    static const QList<StockExport> list = {
        {"raktar-alapanyag",
         app::StockReport::RawMaterials,
         "Alapanyag",
         "alapanyag",
         {"Azonosító", "Alapanyag", "VTSZ", "Készlet", "Egység", "Min. készlet", "Egység",
          "Kevés"}},
        {"raktar-csomagolo",
         app::StockReport::Packaging,
         "Csomagoló",
         "csomagoló",
         {"Azonosító", "Csomagoló", "Készlet", "Egység", "Min. készlet", "Egység", "Kevés"}},
        {"raktar-kesztermek",
         app::StockReport::FinishedProducts,
         "Késztermék",
         "késztermék",
         {"Azonosító", "Késztermék", "VTSZ", "Készlet", "Egység", "Kevés"}},
    };
    return list;
}

ExportTable masterTable(data::Database& db, const Export& e) {
    ExportTable t{e.name, e.title, e.headings, {}, {}};
    // Nothing is queried yet. The statement runs when the receiver calls readRows, and it runs
    // again on each further call.
    t.readRows = [&db, &e](const ExportRow& row) {
        db.forEachRow(e.sql, e.params, [&](const QVariantList& values) {
            // Cuts off columns that serve the ordering alone. osszetevok selects nine columns
            // under seven headings: the eighth, 0 for raw materials and 1 for packaging, and the
            // ninth, the row's id, sort each product's components and are then dropped. The flag
            // is false because master data has no low rows.
            row(values.mid(0, e.headings.size()), false);
        });
    };
    return t;
}

// The report window's rows with the "Kevés" field after them: "igen" exactly
// where the window draws the row red.
ExportTable stockTable(data::Database& db, const StockExport& e) {
    const app::StockReportLayout& layout = app::stockReportLayout(e.report);
    // The title and red cells come from the report's layout in app, while the headings come from
    // the list above, because they include the extra "Kevés" column.
    ExportTable t{e.name,
                  layout.title,
                  e.headings,
                  QList<int>(layout.redCells.begin(), layout.redCells.end()),
                  {}};
    t.readRows = [&db, &e](const ExportRow& row) {
        // Positions within the row of stockReportSql, looked up once per reading and not for each
        // row.
        const int stock = app::stockField(e.report);
        const int minimum = app::minimumField(e.report);
        db.forEachRow(app::stockReportSql(e.report), {}, [&](const QVariantList& values) {
            // A negative position stands for a report without a minimum field; isLowStock then
            // gets a null minimum.
            const bool low = app::isLowStock(e.report, values.value(stock),
                                             minimum < 0 ? QVariant() : values.value(minimum));
            // Raw materials have eight headings, so seven fields are taken from the row and
            // "Kevés" becomes the eighth.
            QVariantList cells = values.mid(0, e.headings.size() - 1);
            cells << QString(low ? "igen" : "nem");
            // The flag goes along beside the text, so a receiver can colour the row without
            // comparing the word "igen".
            row(cells, low);
        });
    };
    return t;
}

}  // namespace

// Built once from the two lists, so a new entry in either becomes a valid name without a change
// here. The ledger sheets are absent, which makes readExports refuse them when asked for by name;
// they come with kAllExports alone.
const QStringList& exportNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const Export& e : masterExports()) {
            n << e.name;
        }
        for (const StockExport& e : stockExports()) {
            n << e.name;
        }
        return n;
    }();
    return names;
}

QList<StockExportLayout> stockExportLayouts() {
    QList<StockExportLayout> layouts;
    for (const StockExport& e : stockExports()) {
        // The stock position comes from the same app::stockField that stockTable uses. It also
        // holds for the exported row, since "Kevés" is added behind the report's fields.
        layouts << StockExportLayout{e.name, e.report,   e.table,
                                     e.item, e.headings, app::stockField(e.report)};
    }
    return layouts;
}

namespace {

// The ledger's documents, lines and moves: sheets of the whole workbook where
// the ledger is kept.
const QList<Export>& ledgerExports() {
    // These statements read the ledger tables alone, without joins, so partners and items appear
    // by their ids.
    static const QList<Export> list = {
        {"bizonylatok",
         "Bizonylatok",
         {},
         {"Azonosító", "Típus", "Szám", "Dátum", "Partner azonosító", "Partner bizonylatszáma",
          "Átvevő", "Megjegyzés", "Sztornózott bizonylat", "Rögzítette", "Rögzítve"},
         "SELECT BIZ_ID, TIPUS, SZAM, DATUM, B_ID, PARTNER_SZAM, ATVEVO, MEGJEGYZES, "
         "STORNO_BIZ_ID, ROGZITETTE, ROGZITVE FROM Bizonylat ORDER BY BIZ_ID"},
        {"bizonylattetelek",
         "Bizonylattételek",
         {},
         {"Azonosító", "Bizonylat azonosító", "Tétel típusa", "Tétel azonosító", "Mennyiség",
          "Egységár", "ÁFA-kulcs", "Sarzs", "Lejárat"},
         "SELECT BT_ID, BIZ_ID, TETEL_TIPUS, TETEL_ID, MENNYISEG, EGYSEGAR, AFA_KAT, SARZS, "
         "LEJARAT FROM BizonylatTétel ORDER BY BT_ID"},
        {"keszletmozgasok",
         "Készletmozgások",
         {},
         {"Azonosító", "Bizonylat azonosító", "Tétel sor", "Tétel típusa", "Tétel azonosító",
          "Mennyiség", "Készlet utána"},
         "SELECT KM_ID, BIZ_ID, BT_ID, TETEL_TIPUS, TETEL_ID, MENNYISEG, KESZLET_UTANA FROM "
         "Készletmozgás ORDER BY KM_ID"},
        {"bizonylatnyomtatasok",
         "Bizonylatnyomtatások",
         {},
         {"Azonosító", "Bizonylat azonosító", "Nyomtatva", "Nyomtatta"},
         "SELECT BNY_ID, BIZ_ID, NYOMTATVA, NYOMTATTA FROM BizonylatNyomtatás ORDER BY BNY_ID"},
    };
    return list;
}

}  // namespace

void readExports(const QString& path, const QString& what,
                 const std::function<void(const ExportTable&)>& table) {
    // The name is checked before the file is opened, so a mistyped name is reported even when the
    // path is wrong too.
    if (what != kAllExports && !exportNames().contains(what)) {
        throw ToolError("Ismeretlen export: " + what + ". Lehetséges: " + exportNames().join(", ") +
                            ", " + kAllExports + " (csak munkafüzetbe)",
                        2);
    }
    const auto db = openReadOnly(path);
    // One read transaction: every sheet shows the file as it was at one moment.
    data::Transaction snapshot(*db, data::TransactionKind::Read);
    // The tables are gathered first and handed over afterwards. A missing table is thus refused
    // before the receiver has been given a single sheet.
    QList<ExportTable> tables;
    for (const Export& e : masterExports()) {
        if (what == kAllExports || e.name == what) {
            requireTables(*db, e.tables);
            tables << masterTable(*db, e);
        }
    }
    for (const StockExport& e : stockExports()) {
        if (what == kAllExports || e.name == what) {
            requireTables(*db, {e.table, "Alapegységek"});
            tables << stockTable(*db, e);
        }
    }
    // Held until the tables are read: each table's reader refers to its export.
    QList<Export> ledger;
    if (what == kAllExports && data::holdsLedger(*db)) {
        // A copy, because the loop below may change an entry to suit this database, while the
        // shared list must stay as it is for later calls.
        ledger = ledgerExports();
        for (Export& e : ledger) {
            // A posted production's plan, where the ledger keeps it.
            if (e.name == "bizonylattetelek" && data::holdsPlanColumn(*db)) {
                // Heading and column are added together, both at the end: nine become ten. The
                // replacement looks for the exact text " FROM BizonylatTétel", so a change to that
                // statement's wording must be made here as well.
                e.headings << "Tervezett mennyiség";
                e.sql.replace(" FROM BizonylatTétel", ", TERVEZETT FROM BizonylatTétel");
            }
        }
        // A separate pass, after all changes. The readers keep references to the elements of
        // ledger, so nothing may be added to or removed from it from here on.
        for (const Export& e : ledger) {
            tables << masterTable(*db, e);
        }
    }
    // The rows are read inside this call, while the connection, the snapshot and the ledger list
    // still exist. A receiver that stored the table and read it after readExports returned would
    // use dangling references.
    for (const ExportTable& t : tables) {
        table(t);
    }
    snapshot.commit();
}

QByteArray exportCsv(const QString& path, const QString& what, const NumberStyle& style) {
    // Refused before any reading, because csvOfTable keeps the last table it gets and would drop
    // the other sheets without a word.
    if (what == kAllExports) {
        throw ToolError("A " + kAllExports +
                            " (minden tábla és kimutatás, mindegyik a maga munkalapján) csak "
                            "munkafüzetbe kérhető: --out NÉV.xlsx",
                        2);
    }
    return csvOfTable(
        [&](const std::function<void(const ExportTable&)>& table) {
            readExports(path, what, table);
        },
        style);
}

QByteArray csvOfTable(
    const std::function<void(const std::function<void(const ExportTable&)>&)>& read,
    const NumberStyle& style) {
    QStringList headings;
    QList<QStringList> records;
    read([&](const ExportTable& t) {
        headings = t.headings;
        // Headings and records are replaced with each table, so the last one wins. If none is
        // handed over, the document holds an empty heading record.
        records.clear();
        // The low flag is ignored, since a stock report already carries it as text in "Kevés".
        // Unlike the row readers, this collects the whole table in memory before writing.
        t.readRows([&](const QVariantList& values, bool) {
            QStringList record;
            for (const QVariant& value : values) {
                record << style.cell(value);
            }
            records << record;
        });
    });
    return csvDocument(headings, records);
}

}  // namespace zendor::tools
