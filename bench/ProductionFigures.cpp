// The finished products' two production statements at as many stock moves
// as the other figures have rows, each against the statements it runs, run
// bare.

#include <sqlite3.h>

#include <QDate>
#include <map>

#include "Bench.h"
#include "Figures.h"
#include "app/BatchCost.h"
#include "app/ProductionReports.h"
#include "forms/ProgramWindows.h"
#include "forms/frmBevKimKesz.h"
#include "ui/MessageBox.h"

namespace zendor::bench {

namespace {

// The same database file serves both sides of a comparison: a statement window opened by the
// program, and the SQL behind it read through a plain connection. A filling step builds that file
// for a given number of moves and keeps its path, so a second request for the same size returns
// the same file. The measuring step then walks the row counts, sets the period on each window and
// writes the same period into the SQL text. The constants tie the two steps together, as the
// product ids and recipes written at filling are the ones the bare run asks for later.
constexpr int kLinesPerDocument = 10;
// With kMaterials this bounds the raw-material ids used here to 1 to 20 * 9 = 180. The bare run
// loops over the same constant, so a change here alters the data and the number of cost queries
// together.
constexpr int kProducts = 20;
constexpr int kMaterials = kLinesPerDocument - 1;  // a product's raw materials

// The file of ROWS items with ROWS moves: half of them receipts of ten
// priced lines of the products' raw materials, half productions of twenty
// products (the product's line and nine of consumption), in turn, dated
// over the year so far.
QString productionFile(int moves) {
    // The reference below points into this map, so assigning path also fills the cache. Entries of
    // a std::map stay in place when others are added.
    static std::map<int, QString> files;
    QString& path = files[moves];
    if (!path.isEmpty()) {
        return path;
    }
    path = benchFile(moves).copy();
    PlainConnection db(path);
    // One transaction around all the inserts; without it SQLite would commit, and sync to disk,
    // row by row.
    db.exec("begin");
    sqlite3_stmt* bom = nullptr;
    sqlite3_stmt* doc = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* move = nullptr;
    sqlite3_prepare_v2(db.handle(), "insert into \"KésztermékAlapanyag\" values (?1, ?2, ?3, ?4)",
                       -1, &bom, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "insert into Bizonylat values (?1, ?2, ?3, ?4, ?5, ?6, ?7, null, "
                       "'Kovács Anna', null, null, 'admin', ?6 || ' 08:00:00')",
                       -1, &doc, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"BizonylatTétel\" values (?1, ?2, ?3, ?4, ?5, ?6, 0.25, ?7, "
                       "null, null)",
                       -1, &line, nullptr);
    // ?1 is used twice, so a move carries the key of its document line as its own id and again in
    // the third column; the quantity fills the last two.
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"Készletmozgás\" values (?1, ?2, ?1, ?3, ?4, ?5, ?5)", -1,
                       &move, nullptr);
    for (int p = 1; p <= kProducts; ++p) {
        for (int m = 0; m < kMaterials; ++m) {
            // Product p gets the raw materials (p - 1) * 9 + 1 to p * 9, so product 2 has 10 to 18
            // and no two products share one. The productions below rely on this numbering.
            const int key = (p - 1) * kMaterials + m + 1;
            sqlite3_bind_int(bom, 1, key);
            sqlite3_bind_int(bom, 2, p);
            sqlite3_bind_int(bom, 3, key);
            sqlite3_bind_double(bom, 4, 1 + m);
            insertRow(db.handle(), bom);
        }
    }
    const QDate today = QDate::currentDate();
    const int year = today.year();
    // Counts today too, so it is 1 on the first of January and never 0.
    const int days = QDate(year, 1, 1).daysTo(today) + 1;
    const int documents = moves / kLinesPerDocument;
    // Receipts and productions are numbered apart: documents 1 and 2 become BE .../00001 and GY
    // .../00001.
    int serials[2] = {0, 0};
    for (int d = 1; d <= documents; ++d) {
        const bool production = d % 2 == 0;
        const int serial = ++serials[production ? 1 : 0];
        const QByteArray type = production ? "GY" : "BE";
        const QByteArray number =
            QString("%1-%2/%3").arg(type).arg(year).arg(serial, 5, 10, QChar('0')).toUtf8();
        // Multiplied before dividing, so the integer division spreads the documents evenly. With
        // 100 documents over 200 days the offsets run from 0 to 99 * 200 / 100 = 198, which never
        // passes today.
        const QByteArray date =
            QDate(year, 1, 1).addDays((d - 1) * days / documents).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_int(doc, 1, d);
        sqlite3_bind_text(doc, 2, type.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(doc, 3, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(doc, 4, year);
        sqlite3_bind_int(doc, 5, serial);
        sqlite3_bind_text(doc, 6, date.constData(), -1, SQLITE_TRANSIENT);
        if (production) {
            // SQLite keeps a binding until it is replaced, so the null has to be bound, or the
            // value of the receipt before would stay.
            sqlite3_bind_null(doc, 7);
        } else {
            sqlite3_bind_int(doc, 7, 1 + d % moves);
        }
        insertRow(db.handle(), doc);
        const int product = 1 + (serial - 1) % kProducts;
        for (int l = 0; l < kLinesPerDocument; ++l) {
            const int key = (d - 1) * kLinesPerDocument + l + 1;
            const QByteArray lot = QString("L%1-%2").arg(serial).arg(product).toUtf8();
            const char* kind = "A";
            // Receipts stay within the 180 materials of the recipes. 7 and 180 have no common
            // factor, so the ten lines of a document name ten different materials: key 1 gives 8,
            // key 2 gives 15.
            int item = 1 + (key * 7) % (kProducts * kMaterials);
            double quantity = 1 + key % 50;
            if (production) {
                kind = l == 0 ? "K" : "A";
                item = l == 0 ? product : (product - 1) * kMaterials + l;
                // What is consumed is negative. Line l takes l + 0.5 where the recipe says l, so
                // the two amounts differ on each material.
                quantity = l == 0 ? 1000 : -(0.5 + l);
            }
            sqlite3_bind_int(line, 1, key);
            sqlite3_bind_int(line, 2, d);
            sqlite3_bind_text(line, 3, kind, -1, SQLITE_STATIC);
            sqlite3_bind_int(line, 4, item);
            sqlite3_bind_double(line, 5, quantity);
            if (production) {
                sqlite3_bind_null(line, 6);
            } else {
                sqlite3_bind_double(line, 6, 100 + key % 900);
            }
            if (production && l == 0) {
                // The lot is a temporary of this loop pass, so SQLite is told to copy it; the kind
                // is a string literal and can be bound as static.
                sqlite3_bind_text(line, 7, lot.constData(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(line, 7);
            }
            insertRow(db.handle(), line);
            sqlite3_bind_int(move, 1, key);
            sqlite3_bind_int(move, 2, d);
            sqlite3_bind_text(move, 3, kind, -1, SQLITE_STATIC);
            sqlite3_bind_int(move, 4, item);
            sqlite3_bind_double(move, 5, quantity);
            insertRow(db.handle(), move);
        }
    }
    // An unfinalized statement would keep sqlite3_close from closing the connection.
    for (sqlite3_stmt* s : {bom, doc, line, move}) {
        sqlite3_finalize(s);
    }
    db.exec("commit");
    return path;
}

// SQL with its parameters written in, for the bare run.
QString withValues(QString sql, const QStringList& values) {
    // Each value takes the first '?' still left, so values go in order, must be ready SQL literals
    // with their quotes, and must hold no '?' themselves. Surplus values are dropped.
    for (const QString& v : values) {
        const int at = sql.indexOf('?');
        if (at < 0) {
            break;
        }
        sql.replace(at, 1, v);
    }
    return sql;
}

}  // namespace

void productionFigures(Table& table) {
    const QDate from(QDate::currentDate().year(), 1, 1);
    const QDate to = QDate::currentDate();
    const QString f = "'" + from.toString(Qt::ISODate) + "'";
    const QString t = "'" + to.toString(Qt::ISODate) + "'";
    for (const int moves : kRowCounts) {
        const QString path = productionFile(moves);
        ui::MessageScript quiet;
        const ProgramDatabase program(path);
        forms::ProgramWindows windows;
        PlainConnection plain(path, true);

        // Ties a window to the enum value that selects its SQL. The window is held by reference,
        // so the dates set through a const entry reach the window itself.
        struct Statement {
            forms::frmKeszKimutatas& window;
            app::ProductionStatement statement;
            QString id;
        };
        const Statement statements[] = {
            {windows.bevKimKeszKesz(), app::ProductionStatement::ByProduct, "BevKimKeszKesz"},
            {windows.bevKimKeszIdo(), app::ProductionStatement::Period, "BevKimKeszIdo"},
        };
        for (const Statement& s : statements) {
            // Set before the window is opened, and equal to the dates in f and t, so that both
            // sides cover the same period.
            s.window.Tol = from;
            s.window.Ig = to;
            const QString lines = withValues(app::productionLinesSql(s.statement), {f, t});
            const QString boms = withValues(app::billsOfMaterialsSql(), {f, t, f, t});
            const bool byProduct = s.statement == app::ProductionStatement::ByProduct;
            // The bare side reads the lines and the moves, the recipes for the by-product
            // statement alone, then three queries for each of the 20 products: 63 reads by
            // product, 62 by period.
            const auto [window, bare] = openAgainst(s.window, moves, [&] {
                plain.readAll(lines);
                plain.readAll(app::cost::movesSql());
                if (byProduct) {
                    plain.readAll(boms);
                }
                for (int p = 1; p <= kProducts; ++p) {
                    const QString key = QString::number(p);
                    plain.readAll(
                        withValues("SELECT K_ID, NEV FROM Késztermék WHERE K_ID = ?", {key}));
                    // The key is given twice because each value fills one placeholder.
                    plain.readAll(withValues(app::cost::rawMaterialCostSql(), {key, key}));
                    plain.readAll(withValues(app::cost::packagingCostSql(), {key}));
                }
            });
            table.add(
                {"open " + s.id,
                 "open the production statement " + s.window.layout().title.toLower() + " (a year)",
                 moves, window, bare});
        }
    }
}

}  // namespace zendor::bench
