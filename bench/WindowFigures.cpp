// The windows beside the editors: the stock reports, the bill of materials
// and the two price windows, each against its statements alone.

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>

#include "Bench.h"
#include "Figures.h"
#include "app/StockRules.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKesztermekArak.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmRaktar.h"
#include "ui/MessageBox.h"

namespace zendor::bench {

// Times windows from the call that shows them until the event loop first runs, and sets that
// beside the bare reading of their SQL. timedShow queues a callback that notes the time, runs any
// extra work and closes the form, and openAgainst repeats this next to the engine's work to give
// two medians. The figure functions below prepare a database, set the keys a window depends on,
// and add one table row per measurement. Those keys must be in place before the window is shown.
double timedShow(forms::Form& form, const std::function<void()>& work) {
    QElapsedTimer timer;
    // Written by the callback and read after Show returns, so Show has to run the event loop until
    // the form is closed.
    double shownMs = 0;
    // A zero timeout only queues the callback. It cannot run before Show has reached an event
    // loop, so the loading done ahead of that is included in the time.
    QTimer::singleShot(0, [&] {
        // Read before work runs, so whatever the caller does with the open form stays out of the
        // figure.
        shownMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        work();
        form.window()->closeWindow();
    });
    timer.start();
    form.Show(nullptr);
    return shownMs;
}

// Returns the form's median first and the engine's second, the order in which the callers pass
// them to the table.
std::pair<double, double> openAgainst(forms::Form& form, int rows,
                                      const std::function<void()>& engine) {
    timedShow(form);  // warm: fonts, styles, caches
    // Larger files get fewer runs to keep the benchmark short: 3,000 rows are timed 15 times,
    // anything above 10,000 rows 9 times. Both counts are odd, so a median is one of the measured
    // times.
    return pairedMedians(
        rows > 10000 ? 9 : 15, [&] { return timedShow(form); }, [&] { return elapsedMs(engine); });
}

namespace {

// Replaces each question mark with the same key, so it suits SQL with a single parameter: "K_ID =
// ?" becomes "K_ID = 1". The text is taken by value and the caller's constant stays as it was.
QString withKey(QString sql, int key) {
    return sql.replace('?', QString::number(key));
}

// The question mark is the product's key, filled in by withKey. The join is an inner one: a
// component whose A_ID is not in Alapanyag gives no row, so the file has to hold the items that
// bomFile refers to.
const char* const kRawComponentsSql =
    "SELECT KésztermékAlapanyag.KA_ID, KésztermékAlapanyag.A_ID, Alapanyag.NEV, "
    "KésztermékAlapanyag.MENNYISEG FROM Alapanyag, KésztermékAlapanyag WHERE "
    "Alapanyag.A_ID = KésztermékAlapanyag.A_ID AND (KésztermékAlapanyag.K_ID = ?)";
const char* const kPackagingComponentsSql =
    "SELECT KésztermékCsomagoló.KCS_ID, KésztermékCsomagoló.CS_ID, Csomagoló.DESCRIPTION, "
    "KésztermékCsomagoló.MENNYISEG FROM KésztermékCsomagoló, Csomagoló WHERE "
    "KésztermékCsomagoló.CS_ID = Csomagoló.CS_ID AND (KésztermékCsomagoló.K_ID = ?)";

// The 3,000-row file with COMPONENTS raw materials and as many packaging
// materials in the bill of materials of product 1.
QString bomFile(int components) {
    // Keeps one file per component count for the run. The reference is to the map's own entry,
    // which stays empty until the file is made.
    static std::map<int, QString> files;
    QString& path = files[components];
    if (path.isEmpty()) {
        // The components go into a copy, so the other figures that use the base file do not see
        // them.
        path = benchFile(kRowCounts.first()).copy();
        PlainConnection db(path);
        db.exec("begin");
        // ?1 serves as row key, component key and part of the amount: i = 3 inserts (3, 1, 3, 3.5)
        // for raw materials and (3, 1, 3, 4) for packaging. The component count must stay within
        // the items of the base file, or the joins above would return fewer rows.
        for (const char* sql : {"insert into \"KésztermékAlapanyag\" values (?1, 1, ?1, 0.5 + ?1)",
                                "insert into \"KésztermékCsomagoló\" values (?1, 1, ?1, 1 + ?1)"}) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db.handle(), sql, -1, &s, nullptr);
            for (int i = 1; i <= components; ++i) {
                sqlite3_bind_int(s, 1, i);
                insertRow(db.handle(), s);
            }
            sqlite3_finalize(s);
        }
        db.exec("commit");
    }
    return path;
}

}  // namespace

// Load to grid filled, against the report's statement through the C API.
void reportFigures(Table& table) {
    struct Report {
        QString id;
        QString title;
        app::StockReport report;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. It takes the windows as an argument since a new set is made for each report,
        // long after this array.
        forms::frmRaktar& (*form)(forms::ProgramWindows&);
    };
    const Report reports[] = {
        {"RaktarA", "raw-material", app::StockReport::RawMaterials,
         [](forms::ProgramWindows& f) -> forms::frmRaktar& { return f.raktarA(); }},
        {"RaktarCs", "packaging", app::StockReport::Packaging,
         [](forms::ProgramWindows& f) -> forms::frmRaktar& { return f.raktarCs(); }},
        {"RaktarT", "product", app::StockReport::FinishedProducts,
         [](forms::ProgramWindows& f) -> forms::frmRaktar& { return f.raktarT(); }},
    };
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        for (const Report& r : reports) {
            ui::MessageScript quiet;
            // A new program and new windows for each report, so that no report finds windows
            // already used by the one before.
            const ProgramDatabase program(file.path());
            forms::ProgramWindows windows;
            PlainConnection plain(file.path());
            const QString sql = app::stockReportSql(r.report);
            const auto [shown, engine] =
                openAgainst(r.form(windows), rows, [&] { plain.readAll(sql); });
            table.add(
                {"open " + r.id, "open the " + r.title + " stock report", rows, shown, engine});
        }
    }
}

// The bill of materials of one product with 100 and 1,000 components on
// each tab, against its two statements.
void bomFigures(Table& table) {
    for (const int components : {100, 1000}) {
        const QString path = bomFile(components);
        ui::MessageScript quiet;
        const ProgramDatabase program(path);
        forms::ProgramWindows windows;
        // The product whose components are shown. It has to match the product key that bomFile
        // inserts and the 1 given to withKey below, or the two sides would read different rows.
        windows.kesztermekek().K_ID = 1;
        PlainConnection plain(path);
        const QString raw = withKey(kRawComponentsSql, 1);
        const QString packaging = withKey(kPackagingComponentsSql, 1);
        const auto [shown, engine] = openAgainst(windows.kOsszetevok(), components, [&] {
            plain.readAll(raw);
            plain.readAll(packaging);
        });
        table.add(
            {"bom", "open the bill of materials (components a tab)", components, shown, engine});
    }
}

// The raw-material price window lists every supplier and looks up the
// first one's price; the product price window reads the product editor's
// current row (its engine share: that row read by key).
void priceFigures(Table& table) {
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        ui::MessageScript quiet;
        const ProgramDatabase program(file.path());
        forms::ProgramWindows windows;
        PlainConnection plain(file.path());
        // The same raw material as A_ID = 1 in the price lookup below.
        windows.alapanyagok().A_ID = 1;
        const auto [shown, engine] = openAgainst(windows.alapanyagArak(), rows, [&] {
            plain.readAll("select * from Beszállítók");
            plain.readAll("SELECT AR_ID, AR From AlapanyagÁrak WHERE (A_ID = 1) AND (B_ID = 0)");
        });
        table.add({"open AlapanyagArak", "open the raw-material price window (suppliers)", rows,
                   shown, engine});

        forms::frmKesztermekek& products = windows.kesztermekek();
        // Declared out here because the measurement happens inside the callback and its result is
        // needed after the editor has closed.
        std::pair<double, double> prices;
        // The price window needs the product editor open on a row, so the whole measurement runs
        // as the work of an outer timedShow. The editor closes when that work ends, and its own
        // time is discarded.
        timedShow(products, [&] {
            // Read once the editor is showing, so the key is that of its current row.
            const int key = products.K_ID;
            const QString row =
                QString("select AR, AR2, AR3, AR4, AR5 from Késztermék where K_ID = %1").arg(key);
            // The warm-up and the timed runs of the price window all take place while the editor
            // stays open.
            prices = openAgainst(windows.kesztermekArak(), rows, [&] { plain.readAll(row); });
        });
        table.add({"prices KesztermekArak", "open the product price window", rows, prices.first,
                   prices.second});
    }
}

}  // namespace zendor::bench
