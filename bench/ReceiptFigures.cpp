// The raw-material receipts' window and its three statements, at as many
// stock moves as the other figures have rows, each against the statements
// it runs, run bare.

#include <sqlite3.h>

#include <QDate>
#include <map>

#include "Bench.h"
#include "Figures.h"
#include "app/ReceiptReports.h"
#include "forms/ProgramWindows.h"
#include "forms/frmBevetelezes.h"
#include "ui/MessageBox.h"

namespace zendor::bench {

namespace {

// Measures the receipts list and the three receipt statements on files filled here. receiptFile
// builds one database per size and hands back its path. receiptFigures opens that path twice, as
// the program's database and as a plain connection, and gives each window the dates that
// withPeriod writes into the SQL of the bare run. The window's dates have to be set before
// openAgainst, which shows the window straight away.
constexpr int kLinesPerReceipt = 10;

// The file of ROWS items with ROWS moves: receipts of ten lines each from
// the suppliers in turn, dated over the year so far.
QString receiptFile(int moves) {
    // Built on the first request for a size and reused for the rest of the run. The reference
    // points into the map, so assigning path below fills the cache entry, and an empty string
    // marks a size not built yet.
    static std::map<int, QString> files;
    QString& path = files[moves];
    if (!path.isEmpty()) {
        return path;
    }
    path = benchFile(moves).copy();
    PlainConnection db(path);
    // One transaction holds the whole fill. Without it SQLite would commit each insert by itself,
    // which is far slower.
    db.exec("begin");
    sqlite3_stmt* doc = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* move = nullptr;
    // ?1 and ?4 each appear twice, so six bindings fill the row: the date in ?4 also starts the
    // closing timestamp.
    sqlite3_prepare_v2(db.handle(),
                       "insert into Bizonylat values (?1, 'BE', ?2, ?3, ?1, ?4, ?5, ?6, "
                       "'Kovács Anna', null, null, 'admin', ?4 || ' 08:00:00')",
                       -1, &doc, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"BizonylatTétel\" values (?1, ?2, 'A', ?3, ?4, ?5, 0.25, "
                       "null, null, null)",
                       -1, &line, nullptr);
    // ?1 is both the move's own key and its third value, so each move carries the key of the
    // receipt line inserted just before it. ?4 likewise gives the last two values.
    sqlite3_prepare_v2(db.handle(),
                       "insert into \"Készletmozgás\" values (?1, ?2, ?1, 'A', ?3, ?4, ?4)", -1,
                       &move, nullptr);
    const QDate today = QDate::currentDate();
    const int year = today.year();
    // Counts today as well, so on 1 January it is 1 and not 0.
    const int days = QDate(year, 1, 1).daysTo(today) + 1;
    // Whole receipts only: 3,000 moves make 300 receipts, and a remainder below ten would be
    // dropped.
    const int receipts = moves / kLinesPerReceipt;
    for (int r = 1; r <= receipts; ++r) {
        const QByteArray number = QString("BE-%1/%2").arg(year).arg(r, 5, 10, QChar('0')).toUtf8();
        // Multiplying before dividing spreads the receipts evenly. With 300 receipts over 100
        // days, receipt 1 falls on day offset 0 and receipt 300 on 299 * 100 / 300 = 99, which is
        // today. No date passes today, so the period measured below covers each receipt.
        const QByteArray date =
            QDate(year, 1, 1).addDays((r - 1) * days / receipts).toString(Qt::ISODate).toUtf8();
        const QByteArray note = QString("SZL-%1").arg(r).toUtf8();
        sqlite3_bind_int(doc, 1, r);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The binding outlasts this pass of the
        // loop, while the byte arrays do not.
        sqlite3_bind_text(doc, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(doc, 3, year);
        sqlite3_bind_text(doc, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(doc, 5, 1 + r % moves);
        sqlite3_bind_text(doc, 6, note.constData(), -1, SQLITE_TRANSIENT);
        insertRow(db.handle(), doc);
        for (int l = 0; l < kLinesPerReceipt; ++l) {
            // Runs on across receipts: receipt 1 has keys 1 to 10, receipt 2 has 11 to 20, so no
            // key repeats.
            const int key = (r - 1) * kLinesPerReceipt + l + 1;
            // Steps through the items by seven and wraps into 1 to moves: key 1 takes item 8, and
            // key 3,000 of 3,000 takes item 1. As long as seven does not divide moves, each item
            // is used once.
            const int item = 1 + (key * 7) % moves;
            sqlite3_bind_int(line, 1, key);
            sqlite3_bind_int(line, 2, r);
            sqlite3_bind_int(line, 3, item);
            sqlite3_bind_double(line, 4, 1 + key % 50);
            sqlite3_bind_double(line, 5, 100 + key % 900);
            insertRow(db.handle(), line);
            sqlite3_bind_int(move, 1, key);
            sqlite3_bind_int(move, 2, r);
            sqlite3_bind_int(move, 3, item);
            // The same formula as the line's fourth value, 1 to 50, so that a line and its move
            // agree on the quantity. Change both together.
            sqlite3_bind_double(move, 4, 1 + key % 50);
            insertRow(db.handle(), move);
        }
    }
    // Statements belong to the connection, and sqlite3_close refuses to close while one is left
    // unfinalized.
    for (sqlite3_stmt* s : {doc, line, move}) {
        sqlite3_finalize(s);
    }
    db.exec("commit");
    return path;
}

// SQL with its date parameters written in, for the bare run.
QString withPeriod(QString sql, const QDate& from, const QDate& to) {
    // Each pass replaces the first question mark still left, so the placeholders must come as
    // from, to and may come as a second such pair. SQL with one pair leaves the loop at the third
    // pass. The dates contain no question mark, so a replaced spot is not found again.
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

void receiptFigures(Table& table) {
    const QDate from(QDate::currentDate().year(), 1, 1);
    const QDate to = QDate::currentDate();
    for (const int moves : kRowCounts) {
        const QString path = receiptFile(moves);
        ui::MessageScript quiet;
        // Locals end in reverse order: the plain connection first, then the windows, then the
        // database that the windows work on.
        const ProgramDatabase program(path);
        forms::ProgramWindows windows;
        PlainConnection plain(path, true);

        // The list and what the receipt beside it reads: suppliers and items.
        windows.alapBev().Tol = from;
        windows.alapBev().Ig = to;
        // Written out before the timing starts, so the text replacement does not count towards the
        // engine's share.
        const QString list = withPeriod(app::receiptListSql(), from, to);
        const auto [shown, engine] = openAgainst(windows.alapBev(), moves, [&] {
            plain.readAll("SELECT B_ID, B_NEV FROM Beszállítók WHERE B_ID <> 0 ORDER BY B_NEV");
            plain.readAll(
                "SELECT Alapanyag.A_ID, Alapanyag.NEV, Alapegységek.EGYSEG FROM "
                "Alapanyag LEFT JOIN Alapegységek ON Alapanyag.EGYSEG = "
                "Alapegységek.E_ID ORDER BY Alapanyag.NEV");
            plain.readAll(
                "SELECT Csomagoló.CS_ID, Csomagoló.DESCRIPTION, Alapegységek.EGYSEG "
                "FROM Csomagoló LEFT JOIN Alapegységek ON Csomagoló.EGYSEG = "
                "Alapegységek.E_ID ORDER BY Csomagoló.DESCRIPTION");
            plain.readAll(list);
        });
        table.add({"open AlapBev", "open the raw-material receipts (list of a year)", moves, shown,
                   engine});

        // Holds a reference to a window of this pass's ProgramWindows, so the array is rebuilt for
        // each size and must not outlive it.
        struct Statement {
            forms::frmBevKimutatas& window;
            app::ReceiptStatement statement;
            QString id;
        };
        const Statement statements[] = {
            {windows.bevKimAlap(), app::ReceiptStatement::ByItem, "BevKimAlap"},
            {windows.bevKimIdo(), app::ReceiptStatement::Period, "BevKimIdo"},
            {windows.bevKimBesz(), app::ReceiptStatement::BySupplier, "BevKimBesz"},
        };
        for (const Statement& s : statements) {
            s.window.Tol = from;
            s.window.Ig = to;
            const QString sql = withPeriod(app::receiptLinesSql(s.statement), from, to);
            const auto [window, bare] = openAgainst(s.window, moves, [&] { plain.readAll(sql); });
            table.add(
                {"open " + s.id,
                 "open the receipts statement " + s.window.layout().title.toLower() + " (a year)",
                 moves, window, bare});
        }
    }
}

}  // namespace zendor::bench
