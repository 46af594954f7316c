// The production window: a run of a product with 100 components opened and
// posted, on the file and on the server, each against the same run through
// the production procedures alone; and the list of productions at as many
// stock moves as the other figures have rows, against its statements run
// bare.

#include <sqlite3.h>

#include <QDate>
#include <map>

#include "Bench.h"
#include "Figures.h"
#include "app/Production.h"
#include "app/ProductionDocuments.h"
#include "data/Database.h"
#include "data/Transaction.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKesztBev.h"
#include "shell/Global.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/NumberBox.h"

namespace zendor::bench {

namespace {

namespace production = app::production;

// Two comparisons share the production window. In the first, runs are posted in turn by driving
// the window's controls and by calling the production procedures, on one database, and the
// documents and lines are counted afterwards so that a run that failed to post cannot pass as a
// fast one. In the second, a file filled with productions is opened in the window's list and its
// SQL is read on a plain connection. The file of the first comparison is made once and also handed
// out to callers, while the server figure takes a database that must already hold the same recipe.
constexpr int kComponents = 100;
// Measured runs on each side, the warm-up not counted. The check in productionMs depends on it: 2
// * (21 + 1) = 44 documents.
constexpr int kRuns = 21;
constexpr int kLinesPerProduction = 10;

// The product the runs make.
constexpr qint32 kProduct = 1;

// ledgerFile's copy whose product 1 takes 100 raw materials holding stock,
// a little of each per 1000 boxes.
QString componentsFile() {
    // Made on the first call; later calls return the same file with whatever has been posted into
    // it since.
    static QString path;
    if (!path.isEmpty()) {
        return path;
    }
    path = ledgerFile(kRowCounts.last());
    const auto db = data::Database::open(path, data::Access::ReadWrite);
    data::Transaction t(*db);
    // The old recipe and packaging go first, so that a run has exactly the 100 components added
    // below and the line count can be checked.
    db->execute("DELETE FROM KésztermékAlapanyag WHERE K_ID = ?", {kProduct});
    db->execute("DELETE FROM KésztermékCsomagoló WHERE K_ID = ?", {kProduct});
    // On an empty table max gives NULL, which coalesce turns into 0, and the new keys then start
    // at 1.
    const int first = db->rows("SELECT coalesce(max(KA_ID), 0) FROM KésztermékAlapanyag")
                          .value(0)
                          .value(0)
                          .toInt();
    // Each run takes a little of the same materials, so they need stock for all 44 runs: at 0.01 a
    // run that is 0.44, well under the 10 asked for. The order by id makes the choice repeatable.
    const QList<QVariantList> items = db->rows(
        "SELECT A_ID FROM Alapanyag WHERE KESZLET >= 10 ORDER BY A_ID LIMIT ?", {kComponents});
    // The loop below indexes 100 items, so a shorter list has to stop here.
    if (items.size() < kComponents) {
        qFatal("the benchmark file has too few raw materials in stock");
    }
    for (int i = 0; i < kComponents; ++i) {
        db->execute("INSERT INTO KésztermékAlapanyag VALUES (?, ?, ?, ?)",
                    {first + 1 + i, kProduct, items[i][0], 0.01});
    }
    // The keys were given by hand from first + 1 to first + 100, so the stored last id is moved up
    // to match the highest.
    db->execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = 'KésztermékAlapanyag'",
                {first + kComponents});
    t.commit();
    return path;
}

// One run in the window: "Új", the product, 1000 boxes, a lot mark of its own, the
// responsible, "Véglegesítés".
double windowRun(forms::frmKesztBev& w, int run) {
    // The clock covers the whole entry, from the new record to the posting, including what the
    // controls do as their values change.
    return elapsedMs([&] {
        w.cmdUj->click();
        shell::SelectComboItemById(w.cmbTermek, kProduct);
        w.mebDoboz->setValue("1000");
        // The prefix keeps these marks apart from those of procedureRun, as both are called with
        // the same run numbers: W-5 and P-5.
        w.txtSARZS->setText(QString("W-%1").arg(run));
        w.txtATVEVO->setText("Kovács Anna");
        w.cmdVeglegesites->click();
    });
}

// The same run through the production procedures alone.
double procedureRun(data::Database& db, int run) {
    return elapsedMs([&] {
        // Product, boxes and date go in here; the lot and the responsible are added to the
        // proposal before it is saved.
        production::Production p = production::propose(db, kProduct, 1000, QDate::currentDate());
        p.lot = QString("P-%1").arg(run);
        p.responsible = "Kovács Anna";
        data::Transaction t(db);
        // The draft has to be saved first, as its result is what post works on. The commit is
        // inside the timed part, so its cost counts.
        production::post(db, production::saveDraft(db, p), "bench");
        t.commit();
    });
}

// Both, alternating, on DATABASE; every run must have posted.
std::pair<double, double> productionMs(const QString& database) {
    ui::MessageScript quiet;
    const ProgramDatabase program(database);
    forms::ProgramWindows windows;
    forms::frmKesztBev& w = windows.kesztBev();
    // Taken after ProgramDatabase is set up. The procedure runs and the counts below use this
    // database object of the application.
    data::Database& db = *shell::AppDatabase;
    std::pair<double, double> medians;
    // The runs take place while the window is shown. The medians leave the lambda through the
    // captured variable.
    timedShow(w, [&] {
        // Run 0 is the warm-up. The window's lambda raises the number and the procedure's reads it
        // as it stands, so both share one counter.
        int run = 0;
        windowRun(w, run);  // warm
        procedureRun(db, run);
        medians = pairedMedians(
            kRuns, [&] { return windowRun(w, ++run); }, [&] { return procedureRun(db, run); });
    });
    // Counts all GY documents in the database, so it must hold none before the runs.
    const int posted =
        db.rows("SELECT count(*) FROM Bizonylat WHERE TIPUS = 'GY'").value(0).value(0).toInt();
    const int lines = db.rows(
                            "SELECT count(*) FROM BizonylatTétel t JOIN Bizonylat b ON "
                            "b.BIZ_ID = t.BIZ_ID WHERE b.TIPUS = 'GY'")
                          .value(0)
                          .value(0)
                          .toInt();
    // A posted run has one line for the product and one for each component: 44 documents make 44 *
    // 101 = 4444 lines. Fewer means that a run did not post or the recipe was not the prepared
    // one.
    if (posted != 2 * (kRuns + 1) || lines != posted * (kComponents + 1)) {
        qFatal("the production runs posted %d documents of %d, %d lines", posted, 2 * (kRuns + 1),
               lines);
    }
    return medians;
}

// The file of ROWS items with ROWS moves: productions of ten lines each
// (the boxes, nine raw materials), dated over the year so far.
QString productionFile(int moves) {
    // Its namesake in ProductionFigures.cpp is a separate function with its own cache, as both are
    // in unnamed namespaces; that one mixes in receipts.
    static std::map<int, QString> files;
    QString& path = files[moves];
    if (!path.isEmpty()) {
        return path;
    }
    path = benchFile(moves).copy();
    PlainConnection db(path);
    db.exec("begin");
    sqlite3_stmt* doc = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* move = nullptr;
    // All documents here are productions, so ?1 can serve as both the id and the serial number. ?4
    // gives the date and, with a time added, the last column.
    sqlite3_prepare_v2(db.handle(),
                       "insert into Bizonylat values (?1, 'GY', ?2, ?3, ?1, ?4, null, null, "
                       "'Kovács Anna', null, null, 'admin', ?4 || ' 08:00:00')",
                       -1, &doc, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"BizonylatTétel\" values (?1, ?2, ?3, ?4, ?5, null, null, "
                       "?6, null, null)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"Készletmozgás\" values (?1, ?2, ?1, ?3, ?4, ?5, ?5)", -1,
                       &move, nullptr);
    const QDate today = QDate::currentDate();
    const int year = today.year();
    const int days = QDate(year, 1, 1).daysTo(today) + 1;
    const int runs = moves / kLinesPerProduction;
    for (int r = 1; r <= runs; ++r) {
        const QByteArray number = QString("GY-%1/%2").arg(year).arg(r, 5, 10, QChar('0')).toUtf8();
        const QDate date = QDate(year, 1, 1).addDays((r - 1) * days / runs);
        const QByteArray iso = date.toString(Qt::ISODate).toUtf8();
        // r is at most a tenth of moves, so this is r + 1 and each run makes a different product.
        const int product = 1 + r % moves;
        const QByteArray lot = production::proposedLot(product, date).toUtf8();
        sqlite3_bind_int(doc, 1, r);
        sqlite3_bind_text(doc, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(doc, 3, year);
        sqlite3_bind_text(doc, 4, iso.constData(), -1, SQLITE_TRANSIENT);
        insertRow(db.handle(), doc);
        for (int l = 0; l < kLinesPerProduction; ++l) {
            const int key = (r - 1) * kLinesPerProduction + l + 1;
            const bool boxes = l == 0;
            // Consumed items wrap round within 1 to moves. In run 1, key 2 gives 1 + 14 = 15, if
            // moves is above 14.
            const int item = boxes ? product : 1 + (key * 7) % moves;
            // Boxes come to 100 to 999, consumption to -1 to -5: in run 1, key 1 gives 101 boxes
            // and key 2 gives -3.
            const double quantity = boxes ? 100 + key % 900 : -(1 + key % 5);
            sqlite3_bind_int(line, 1, key);
            sqlite3_bind_int(line, 2, r);
            sqlite3_bind_text(line, 3, boxes ? "K" : "A", -1, SQLITE_STATIC);
            sqlite3_bind_int(line, 4, item);
            sqlite3_bind_double(line, 5, quantity);
            if (boxes) {
                sqlite3_bind_text(line, 6, lot.constData(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(line, 6);
            }
            insertRow(db.handle(), line);
            sqlite3_bind_int(move, 1, key);
            sqlite3_bind_int(move, 2, r);
            sqlite3_bind_text(move, 3, boxes ? "K" : "A", -1, SQLITE_STATIC);
            sqlite3_bind_int(move, 4, item);
            sqlite3_bind_double(move, 5, quantity);
            insertRow(db.handle(), move);
        }
    }
    for (sqlite3_stmt* s : {doc, line, move}) {
        sqlite3_finalize(s);
    }
    db.exec("commit");
    return path;
}

// Writes the period into the SQL as quoted ISO dates, from and to in turn, for up to two pairs of
// placeholders. SQL with a single pair works too, as the loop ends when no '?' is left.
QString withPeriod(QString sql, const QDate& from, const QDate& to) {
    for (const QDate& d : {from, to, from, to}) {
        const int at = sql.indexOf('?');
        if (at < 0) {
            break;
        }
        sql.replace(at, 1, "'" + d.toString(Qt::ISODate) + "'");
    }
    return sql;
}

}  // namespace

// The posting runs come first on their own file; the list is then measured on the separate files
// of productionFile, one for each row count.
void productionRunFigures(Table& table) {
    const auto [window, procedures] = productionMs(componentsFile());
    table.add({"production file", "open and post a run of 100 components (file, 30,000 moves)",
               kRowCounts.last(), window, procedures});

    const QDate from(QDate::currentDate().year(), 1, 1);
    const QDate to = QDate::currentDate();
    for (const int moves : kRowCounts) {
        const QString path = productionFile(moves);
        ui::MessageScript quiet;
        const ProgramDatabase program(path);
        forms::ProgramWindows windows;
        PlainConnection plain(path, true);
        // Set before opening, to the dates written into the list's SQL, so both sides list the
        // same productions.
        windows.kesztBev().Tol = from;
        windows.kesztBev().Ig = to;
        const QString list = withPeriod(app::productionListSql(), from, to);
        const auto [shown, engine] = openAgainst(windows.kesztBev(), moves, [&] {
            // The product names are read as well, so the bare side is more than the list query
            // alone.
            plain.readAll("SELECT K_ID, NEV FROM Késztermék ORDER BY NEV");
            plain.readAll(list);
        });
        table.add({"open KesztBev", "open the productions (list of a year)", moves, shown, engine});
    }
}

// The database must hold what componentsFile prepares, product 1 with its 100 components, and no
// productions yet; otherwise the check in productionMs ends the program.
void serverProductionFigure(Table& table, const QString& database) {
    const auto [window, procedures] = productionMs(database);
    table.add({"production server", "open and post a run of 100 components (server, 30,000 moves)",
               kRowCounts.last(), window, procedures});
}

// Gives the path itself, not a fresh copy, so the caller shares the file with
// productionRunFigures.
QString productionComponentsFile() {
    return componentsFile();
}

}  // namespace zendor::bench
