/*
 * Builds filled database files, offers timing and memory helpers, and collects the measured
 * figures, which are printed as tables and judged against fixed limits. Each figure pairs the
 * program's value with a yardstick: the bare engine or window, or, for ids starting with "server
 * ", the same work on a file. PlainConnection reaches SQLite directly for the engine's side, and
 * ProgramDatabase opens a database through the shell's global workspace for the program's side.
 * The ids and row counts given to Table::add() must match those the target checks look up, or a
 * target is silently left out.
 */
#include "Bench.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/NameOrder.h"
#include "data/Schema.h"
#include "shell/Global.h"

namespace zendor::bench {

void Table::add(Figure figure) {
    m_figures.append(std::move(figure));
    // Read back from the list because the parameter has been moved from. Progress goes to stderr,
    // so stdout carries just the tables and targets.
    const Figure& f = m_figures.last();
    std::fprintf(stderr, "  measured: %s%s\n", qPrintable(f.name),
                 f.rows > 0 ? qPrintable(QString(" (%1 rows)").arg(f.rows)) : "");
}

// Returns the first match, or nullptr. The pointer leads into m_figures, so a later add() may
// leave it dangling. Figures without a row count are looked up with 0.
const Figure* Table::find(const QString& id, int rows) const {
    for (const Figure& f : m_figures) {
        if (f.id == id && f.rows == rows) {
            return &f;
        }
    }
    return nullptr;
}

void Table::print() const {
    std::printf("%-52s %7s %12s %12s %7s\n", "figure", "rows", "median", "engine-only", "ratio");
    printRows(false);
    // The second table appears only when there are server figures; its yardstick column is headed
    // "file" because there the engine field holds the file's value.
    if (std::any_of(m_figures.begin(), m_figures.end(),
                    [](const Figure& f) { return f.id.startsWith("server "); })) {
        std::printf("\n%-52s %7s %12s %12s %7s\n", "the same program on a PostgreSQL server",
                    "rows", "server", "file", "ratio");
        printRows(true);
    }
}

void Table::printRows(bool server) const {
    for (const Figure& f : m_figures) {
        if (f.id.startsWith("server ") != server) {
            continue;
        }
        const QString rows = f.rows > 0 ? QString::number(f.rows) : "-";
        const QString value = QString("%1 %2").arg(f.value, 0, 'f', 2).arg(f.unit);
        const QString engine = QString("%1 %2").arg(f.engine, 0, 'f', 2).arg(f.unit);
        // Without a yardstick (0) a dash is shown instead of dividing by zero; 3.00 ms against
        // 2.00 ms gives "1.50x".
        const QString ratio =
            f.engine > 0 ? QString("%1x").arg(f.value / f.engine, 0, 'f', 2) : QString("-");
        std::printf("%-52s %7s %12s %12s %7s\n", qPrintable(f.name), qPrintable(rows),
                    qPrintable(value), qPrintable(engine), qPrintable(ratio));
    }
}

namespace {

// An unknown target prints "n/a" whatever HOLDS says, so a caller may pass a placeholder ratio
// when its baseline is missing.
void target(const QString& what, bool known, bool holds, const QString& figures) {
    std::printf("  %-7s %-46s %s\n",
                !known  ? "n/a"
                : holds ? "holds"
                        : "MISSES",
                qPrintable(what), qPrintable(figures));
}

}  // namespace

// Goes through the limits in a fixed order, picking figures by id and row count. A figure that was
// not measured mostly leaves its line out; only the growth check prints "n/a" when the small run
// is missing.
void Table::printTargets() const {
    std::printf("\ntargets\n");
    const int big = kRowCounts.last();
    const int small = kRowCounts.first();
    for (const Figure& f : m_figures) {
        // The prefix test takes in file figures only, as ids of server figures start with "server
        // " and are judged further down.
        if (f.id.startsWith("open ") && f.rows == big) {
            const double ratio = f.value / f.engine;
            target(f.name + ": within 2x engine", true, ratio <= 2.0,
                   QString("%1x").arg(ratio, 0, 'f', 2));
        }
    }
    for (const Figure& f : m_figures) {
        if ((f.id.startsWith("open ") || f.id.startsWith("delete ")) && f.rows == big) {
            const Figure* s = find(f.id, small);
            // Shows how the time grows with the table: for ten times the rows, linear work comes
            // out near 10x and passes, while quadratic work would come near 100x.
            const double ratio = s != nullptr && s->value > 0 ? f.value / s->value : 0;
            target(f.name + ": 30k at most 12x 3k", s != nullptr, ratio <= 12.0,
                   QString("%1x").arg(ratio, 0, 'f', 2));
        }
    }
    for (const Figure& f : m_figures) {
        if (f.id.startsWith("delete ") && f.rows == big) {
            target(f.name + ": within 50 ms", true, f.value <= 50.0,
                   QString("%1 ms").arg(f.value, 0, 'f', 2));
        }
    }
    for (const auto& [id, limit] :
         {std::pair{"post file", 20.0}, std::pair{"post server", 40.0},
          std::pair{"production file", 50.0}, std::pair{"production server", 100.0}}) {
        if (const Figure* f = find(id, big)) {
            target(QString("%1 within %2 ms (median)").arg(f->name).arg(limit), true,
                   f->value <= limit, QString("%1 ms").arg(f->value, 0, 'f', 2));
        }
    }
    if (const Figure* f = find("order", big)) {
        const double ratio = f->value / f->engine;
        target("Hungarian order within 1.3x NOCASE", true, ratio <= 1.3,
               QString("%1x").arg(ratio, 0, 'f', 2));
    }
    // Loops instead of calling find(), so that start-up gets a line for each row count it was
    // measured with.
    for (const Figure& f : m_figures) {
        if (f.id == "startup") {
            const double ratio = f.value / f.engine;
            target(QString("start-up within 1.1x the bare window (%1 rows)").arg(f.rows), true,
                   ratio <= 1.1, QString("%1x").arg(ratio, 0, 'f', 2));
        }
    }
    for (const Figure& f : m_figures) {
        if (f.id == "save p95") {
            target(QString("one save within 5 ms at p95 (%1 rows)").arg(f.rows), true,
                   f.value <= 5.0, QString("%1 ms").arg(f.value, 0, 'f', 2));
        }
    }
    for (const Figure& f : m_figures) {
        if (f.id.startsWith("server open ") && f.rows == big) {
            const double ratio = f.value / f.engine;
            target("server: " + f.name + " within 1.2x the file", true, ratio <= 1.2,
                   QString("%1x").arg(ratio, 0, 'f', 2));
        }
    }
    if (const Figure* f = find("server open Alapanyag", kBigRows)) {
        target(QString("server: raw-material editor at %1 rows within 350 ms").arg(kBigRows), true,
               f->value <= 350.0, QString("%1 ms").arg(f->value, 0, 'f', 2));
    }
    if (const Figure* f = find("server startup", 0)) {
        const double ratio = f->value / f->engine;
        target("server: start-up within 1.3x the bare window", true, ratio <= 1.3,
               QString("%1x").arg(ratio, 0, 'f', 2));
    }
    if (const Figure* f = find("server memory", kBigRows)) {
        // The bare program's share is taken off first, then MiB are turned into bytes and spread
        // over the rows.
        const double perRow = (f->value - f->engine) * 1024.0 * 1024.0 / f->rows;
        target("server: memory at most 300 bytes a row above bare", true, perRow <= 300,
               QString("%1 bytes a row").arg(perRow, 0, 'f', 0));
    }
    if (const Figure* f = find("workbook", big)) {
        target("workbook of every table within 100 MiB (30k rows a table)", true, f->value <= 100.0,
               QString("%1 MiB").arg(f->value, 0, 'f', 1));
        if (const Figure* s = find("workbook", small)) {
            // Subtracting the small run from the large one cancels whatever does not depend on the
            // rows. The result is printed as a note and has no limit.
            const double slope = (f->value - s->value) * 1024.0 * 1024.0 / (f->rows - s->rows);
            std::printf("  %-7s %-46s %.0f bytes a row a table\n", "note",
                        "workbook memory from 3k to 30k rows", slope);
        }
    }
    if (const Figure* f = find("memory", big)) {
        // For example, 10 MiB above the bare program at 30000 rows is 10485760 / 30000, shown as
        // 350 bytes a row, which holds.
        const double perRow = (f->value - f->engine) * 1024.0 * 1024.0 / f->rows;
        target("memory at most 400 bytes a row above bare", true, perRow <= 400,
               QString("%1 bytes a row").arg(perRow, 0, 'f', 0));
        // What one more row costs, apart from the program's own share.
        if (const Figure* s = find("memory", small)) {
            const double slope = (f->value - s->value) * 1024.0 * 1024.0 / (f->rows - s->rows);
            std::printf("  %-7s %-46s %.0f bytes a row\n", "note", "memory from 3k to 30k rows",
                        slope);
        }
    }
}

// Runs the work once, on the calling thread, and converts nanoseconds to milliseconds: 2500000 ns
// is 2.5.
double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(QVector<double> samples) {
    return percentile(std::move(samples), 0.5);
}

// Interpolates between the two nearest ranks; p must lie between 0 and 1. For 1, 2, 3, 10 and p =
// 0.5 the position is 1.5, halfway between 2 and 3, so the result is 2.5; p = 0.95 gives position
// 2.85 and 8.95. The samples come by value because they are sorted here. No samples give 0.
double percentile(QVector<double> samples, double p) {
    if (samples.isEmpty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const double at = p * (samples.size() - 1);
    const int below = static_cast<int>(at);
    // Keeps the upper neighbour inside the list when p is 1 or there is a single sample.
    const int above = qMin(below + 1, static_cast<int>(samples.size()) - 1);
    return samples[below] + (samples[above] - samples[below]) * (at - below);
}

// The two sides take turns within each round, so a slow change in the machine's load falls on both
// and distorts their ratio less than two separate runs would.
std::pair<double, double> pairedMedians(int n, const std::function<double()>& program,
                                        const std::function<double()>& engine) {
    QVector<double> p;
    QVector<double> e;
    for (int i = 0; i < n; ++i) {
        p << program();
        e << engine();
    }
    return {median(p), median(e)};
}

// The same number always gives the same name, so runs are comparable. The multiplier scatters the
// numbers, so names do not arrive in sorted order: 1 gives "Őrlemény 7919", 14 gives "Ürmös
// 10863". The product has to fit an int, which it does up to i = 271181.
QString benchName(int i) {
    static const QStringList stems = {"Alma",   "Őrlemény", "Csoki", "cukor",  "ábécé",   "Zab",
                                      "öntet",  "olaj",     "Szósz", "gyöngy", "Élesztő", "liszt",
                                      "Tészta", "dió",      "Ürmös", "Nyers"};
    return stems[i % stems.size()] + ' ' + QString::number((i * 7919) % 100003);
}

// Ends the program on a failed insert, since figures from a partly filled file would mean nothing.
// The reset readies the statement for its next row; it keeps the old bindings until they are bound
// anew.
void insertRow(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        qFatal("bench file: %s", sqlite3_errmsg(db));
    }
    sqlite3_reset(statement);
}

BenchFile::BenchFile(int rows) : m_rows(rows) {
    m_path = m_dir.filePath("ZENDOR.mdb");
    data::createDatabaseFile(m_path, false);
    PlainConnection db(m_path);
    // One transaction around all inserts spares a commit, and its wait for the disk, per row.
    db.exec("begin");
    sqlite3_stmt* stmts[3] = {};
    const char* sql[3] = {
        "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) values (?1, ?2, 'extra', 1, ?3, 10, '1701 99 10', 0.25, null)",
        "insert into \"Csomagoló\" (CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, "
        "KESZLET, MIN_KESZLET) values (?1, ?2, null, 1, 12, 2, ?3, 10)",
        "insert into \"Késztermék\" (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, "
        "AR, AR2, AR3, AR4, AR5) values (?1, ?2, 'extra', 1, ?3, '2106 90', 0.25, null, "
        "100, 110, 120, 130, 140)"};
    // All three statements use the same parameters (key, name, stock), so one loop can bind them
    // alike.
    for (int t = 0; t < 3; ++t) {
        sqlite3_prepare_v2(db.handle(), sql[t], -1, &stmts[t], nullptr);
    }
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = benchName(i).toUtf8();
        for (sqlite3_stmt* s : stmts) {
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, name.constData(), static_cast<int>(name.size()),
                              SQLITE_TRANSIENT);
            // Stocks run from 0 to 499 against a minimum of 10, so in every 500 raw materials or
            // packagings ten (0 to 9) are low on stock.
            sqlite3_bind_double(s, 3, i % 500);
            insertRow(db.handle(), s);
        }
    }
    // sqlite3_close() refuses a connection that still has prepared statements, so they are
    // finalized before db goes out of scope.
    for (sqlite3_stmt* s : stmts) {
        sqlite3_finalize(s);
    }
    // As many suppliers and customers, and a price of every raw material
    // from one supplier each.
    sqlite3_stmt* partners[3] = {};
    const char* partnerSql[3] = {
        "insert into \"Beszállítók\" values (?1, ?2, '6724', 'Szeged, Fő utca 1.', '6728', "
        "'Szeged, Ipar utca 2.', '2458913706', 'OTP Bank', '117350052051234500000000', "
        "'+36 62 555 0140', '', 'Kovács Anna')",
        "insert into \"Megrendelők\" values (?1, ?2, '6724', 'Szeged, Fő utca 1.', '6728', "
        "'Szeged, Ipar utca 2.', '2458913706', 'OTP Bank', '117350052051234500000000', "
        "'+36 62 555 0140', '', 'Kovács Anna')",
        "insert into \"AlapanyagÁrak\" values (?1, ?1, ?1, 100 + ?1 % 50)"};
    for (int t = 0; t < 3; ++t) {
        sqlite3_prepare_v2(db.handle(), partnerSql[t], -1, &partners[t], nullptr);
    }
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = benchName(i).toUtf8();
        // The price statement comes last in the array, so supplier i already exists when price i
        // refers to it; the raw materials were all inserted in the loop above.
        for (sqlite3_stmt* s : partners) {
            sqlite3_bind_int(s, 1, i);
            // The price statement has no second parameter, so there is no name to bind.
            if (s != partners[2]) {
                sqlite3_bind_text(s, 2, name.constData(), static_cast<int>(name.size()),
                                  SQLITE_TRANSIENT);
            }
            insertRow(db.handle(), s);
        }
    }
    for (sqlite3_stmt* s : partners) {
        sqlite3_finalize(s);
    }
    // The rows were inserted with explicit keys, so the counters are brought up to the highest key
    // by hand.
    const QByteArray seq =
        QString(
            "update Seq set LAST_ID = %1 where \"table\" in "
            "('Alapanyag', 'Csomagoló', 'Késztermék', 'Beszállítók', 'Megrendelők', "
            "'AlapanyagÁrak')")
            .arg(rows)
            .toUtf8();
    db.exec(seq.constData());
    db.exec("commit");
}

// Each call makes a new numbered file, as QFile::copy() does not overwrite an existing one. A
// measurement that changes data can work on the copy and leave the shared original as it was.
QString BenchFile::copy() {
    const QString target = m_dir.filePath(QString("copy%1.mdb").arg(++m_copies));
    QFile::copy(m_path, target);
    return target;
}

// Filling a file is slow, so each row count is built once, on first request, and kept until the
// program ends. The map owns the files through pointers, so a returned reference stays valid when
// others are added.
BenchFile& benchFile(int rows) {
    static std::map<int, std::unique_ptr<BenchFile>> files;
    auto& file = files[rows];
    if (!file) {
        file = std::make_unique<BenchFile>(rows);
    }
    return *file;
}

// Opens an existing file only, as the create flag is not given. Without HUNGARIAN, NOCASE stays
// SQLite's built-in order, which folds ASCII letters alone; with it, the name is redefined for
// this connection.
PlainConnection::PlainConnection(const QString& path, bool hungarian) {
    sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (hungarian) {
        // As the engine layer installs the name order on its connections.
        sqlite3_create_collation_v2(
            m_db, "NOCASE", SQLITE_UTF8, new data::NameOrder,
            [](void* order, int n1, const void* s1, int n2, const void* s2) {
                return static_cast<const data::NameOrder*>(order)->compareUtf8(
                    static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
            },
            [](void* order) { delete static_cast<data::NameOrder*>(order); });
    }
    // This setting belongs to the connection, not the file, and has no effect inside a
    // transaction, so it is made before any begin.
    exec("PRAGMA foreign_keys = ON");
}

PlainConnection::~PlainConnection() {
    sqlite3_close(m_db);
}

// Fetches every column of every row, as a program showing them would have to. The values flow into
// a sum that the result depends on, so the reads cannot be dropped as unused work. Nulls and blobs
// add nothing, and a sum of 0 returns 0 instead of the row count.
int PlainConnection::readAll(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    int rows = 0;
    qint64 sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_FLOAT:
                    sum += static_cast<qint64>(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT:
                    sum += sqlite3_column_text(stmt, i)[0] + sqlite3_column_bytes(stmt, i);
                    break;
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return sum == 0 ? 0 : rows;
}

void PlainConnection::exec(const char* sql) {
    sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

// Fills the shell's global workspace and database, so only one such object should live at a time.
// The workspace comes first because the database is opened through it; the path may be a file or a
// server address.
ProgramDatabase::ProgramDatabase(const QString& path) {
    shell::AppWorkspace = std::make_unique<data::Workspace>("ZENDOR", "admin", "");
    shell::AppDatabase = data::isServerAddress(path) ? shell::AppWorkspace->openServer(path)
                                                     : shell::AppWorkspace->openDatabase(path);
}

// Undone in reverse: the database is closed and released before the workspace that opened it.
ProgramDatabase::~ProgramDatabase() {
    shell::AppDatabase->close();
    shell::AppDatabase.reset();
    shell::AppWorkspace.reset();
}

// Reads the peak from Linux's /proc: "VmHWM: 51200 kB" gives 51200, and 0 means no such line was
// found. The peak covers the whole life of the process and does not fall when memory is freed, so
// earlier work counts towards it.
long peakResidentKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ')[0].toLong();
        }
    }
    return 0;
}

}  // namespace zendor::bench
