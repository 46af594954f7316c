// Posting a 20-line receipt at 30,000 moves, on the file and on the server:
// the ledger's posting (app::ledger::postDraft) against the same statements
// run bare, on the file through the SQLite C API, on the server through the
// engine layer alone, each in one write transaction as the posting's.

#include <sqlite3.h>

#include <QDate>
#include <map>

#include "Bench.h"
#include "Figures.h"
#include "app/Ledger.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"

namespace zendor::bench {

namespace {

namespace ledger = app::ledger;

// One receipt carries 20 lines, and each side of a comparison posts 31 of them. The program's
// drafts take run numbers 0 to 30 and the bare ones 31 to 61, so no two receipts share a partner
// number.
constexpr int kLines = 20;
constexpr int kRuns = 31;

using Run = std::function<QList<QVariantList>(const QString&, const QVariantList&)>;

// The receipt of run RUN: 20 raw materials spread over the table.
ledger::Document receipt(int run, int rows) {
    ledger::Document d;
    d.type = ledger::DocType::Receipt;
    d.date = QDate::currentDate();
    d.partnerId = 1;
    d.partnerNumber = QString("SZ-%1").arg(run);
    d.receivedBy = "Kiss Anna";
    for (int i = 0; i < kLines; ++i) {
        ledger::Line l;
        // The lines step through the table by rows / 20 and the run shifts the start; the
        // remainder keeps the id in 1 to rows. With 30000 rows, run 0 takes 1, 1501, 3001 and so
        // on to 28501; run 1 starts at 7920 and wraps at line index 15 to 420. The 20 ids of one
        // receipt are distinct as long as rows is at least 20.
        l.itemId = 1 + (run * 7919 + i * (rows / kLines)) % rows;
        l.quantity = 12.5;
        l.unitPrice = 100.0;
        d.lines << l;
    }
    return d;
}

// The statements a posting of the draft DRAFT runs, in its order, bare.
void postBare(const Run& run, qint32 draft, int year) {
    // Draws the next key of a table: the larger of the counter and the highest key in use, plus
    // one. A counter of 40 with a highest key of 45 gives 46, a counter of 50 gives 51. A NULL
    // counter fails the comparison and so falls to the highest key.
    const auto key = [&](const QString& seq, const QString& table, const QString& column) {
        return run(QString("UPDATE Seq SET LAST_ID = CASE WHEN LAST_ID >= (SELECT "
                           "coalesce(max(%2), 0) FROM %1) THEN LAST_ID ELSE (SELECT "
                           "coalesce(max(%2), 0) FROM %1) END + 1 WHERE \"table\" = ? "
                           "RETURNING LAST_ID")
                       .arg(table, column),
                   {seq})
            .value(0)
            .value(0);
    };
    run("SELECT 1 FROM Tervezet WHERE TZ_ID = ?", {draft});
    // The draft must exist: the columns of this row are later taken by position, and without a row
    // the list would be empty.
    const QVariantList head = run("SELECT * FROM Tervezet WHERE TZ_ID = ?", {draft}).value(0);
    const QList<QVariantList> lines =
        run("SELECT * FROM TervezetTétel WHERE TZ_ID = ? ORDER BY TT_ID", {draft});
    // The rows read here are dropped; the lookup is made for each line only so that its cost is in
    // the time.
    for (const QVariantList& l : lines) {
        run("SELECT i.NEV, e.EGYSEG, i.AFA_KAT, i.KESZLET FROM Alapanyag i LEFT JOIN "
            "Alapegységek e ON e.E_ID = i.EGYSEG WHERE i.A_ID = ?",
            {l[3]});
    }
    // Makes sure the year has a counter row, since the UPDATE that follows can return a serial
    // only from an existing row. For a year without documents the two give serial 1.
    run("INSERT INTO BizonylatSorszám (TIPUS, EV, UTOLSO) VALUES ('BE', ?, 0) ON CONFLICT DO "
        "NOTHING",
        {year});
    const int serial = run("UPDATE BizonylatSorszám SET UTOLSO = CASE WHEN coalesce(UTOLSO, 0) >= "
                           "(SELECT coalesce(max(SORSZAM), 0) FROM Bizonylat WHERE TIPUS = 'BE' "
                           "AND EV = ?) THEN coalesce(UTOLSO, 0) ELSE (SELECT "
                           "coalesce(max(SORSZAM), 0) FROM Bizonylat WHERE TIPUS = 'BE' AND EV = "
                           "?) END + 1 WHERE TIPUS = 'BE' AND EV = ? RETURNING UTOLSO",
                           {year, year, year})
                           .value(0)
                           .value(0)
                           .toInt();
    const QVariant document = key("Bizonylat", "Bizonylat", "BIZ_ID");
    // No column list is given, so the values must stay in the table's column order.
    run("INSERT INTO Bizonylat VALUES (?, 'BE', ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, ?)",
        {document, ledger::numberText(ledger::DocType::Receipt, year, serial), year, serial,
         head[5], head[6], head[7], head[8], QString("bench"), QString("2027-01-01 12:00:00")});
    // Kept in step with the lines by index, so that each stock move below can name the document
    // line it came from.
    QVariantList lineIds;
    for (const QVariantList& l : lines) {
        const QVariant id = key("BizonylatTétel", "BizonylatTétel", "BT_ID");
        lineIds << id;
        run("INSERT INTO BizonylatTétel VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)",
            {id, document, l[2], l[3], l[4], l[5], l[6], l[7], l[8]});
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The new stock comes back from the UPDATE itself and goes into the move, which saves a
        // second read. A stock of 100 and a line of 12.5 record 112.5; a NULL stock counts as 0.
        const QVariant after =
            run("UPDATE Alapanyag SET KESZLET = coalesce(KESZLET, 0) + ? WHERE A_ID = ? "
                "RETURNING KESZLET",
                {lines[i][4], lines[i][3]})
                .value(0)
                .value(0);
        run("INSERT INTO Készletmozgás VALUES (?, ?, ?, 'A', ?, ?, ?)",
            {key("Készletmozgás", "Készletmozgás", "KM_ID"), document, lineIds[i], lines[i][3],
             lines[i][4], after});
    }
    run("DELETE FROM TervezetTétel WHERE TZ_ID = ?", {draft});
    // This removes the row that requirePosted counts, so a draft counts as posted only once this
    // has run.
    run("DELETE FROM Tervezet WHERE TZ_ID = ?", {draft});
}

// The engine alone on a file: each statement prepared once, as the engine
// layer keeps its statements.
class BareFile {
  public:
    explicit BareFile(const QString& path) : m_connection(path) {}
    // The statements are finalized here in the body, before the connection member is destroyed,
    // because SQLite does not close a connection cleanly while statements are open on it.
    ~BareFile() {
        for (auto& [sql, stmt] : m_statements) {
            sqlite3_finalize(stmt);
        }
    }
    QList<QVariantList> run(const QString& sql, const QVariantList& params) {
        // A reference to the map's slot: a new SQL text gets a null entry, which the prepare below
        // fills, and later calls with the same text find it there.
        sqlite3_stmt*& stmt = m_statements[sql];
        if (stmt == nullptr) {
            sqlite3_prepare_v2(m_connection.handle(), sql.toUtf8().constData(), -1, &stmt, nullptr);
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            // Tested first, so that a null of whatever type is bound as NULL and not as 0 or an
            // empty text. SQLite counts parameters from 1, hence i + 1.
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLite must take its own copy, as the byte array is gone before the statement is
                // stepped.
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            }
        }
        QList<QVariantList> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The type is that of the value in this row, not the column's declared one; NULL
                // and blobs become an empty QVariant.
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        row << QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
                        break;
                    case SQLITE_FLOAT:
                        row << QVariant(sqlite3_column_double(stmt, c));
                        break;
                    case SQLITE_TEXT:
                        row << QVariant(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
                        break;
                    default:
                        row << QVariant();
                }
            }
            rows << row;
        }
        // A stepped statement takes new bindings only after a reset, and the reset alone would
        // keep the old values.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rows;
    }
    void exec(const char* sql) { m_connection.exec(sql); }

  private:
    PlainConnection m_connection;
    std::map<QString, sqlite3_stmt*> m_statements;
};

std::unique_ptr<data::Database> openStore(const QString& database) {
    return data::Database::open(database, data::Access::ReadWrite);
}

// KIND drafts of run FIRST on, saved ahead of their timed postings.
QList<qint32> drafts(data::Database& db, int first, int rows) {
    QList<qint32> ids;
    for (int i = 0; i < kRuns; ++i) {
        // Each draft gets its own run number, hence other items and another partner number.
        ids << ledger::createDraft(db, receipt(first + i, rows));
    }
    return ids;
}

double programMs(const QString& database, int rows) {
    const auto db = openStore(database);
    QVector<double> times;
    // The list is built once, before the first pass, so all 31 drafts are saved before any posting
    // is timed.
    for (const qint32 draft : drafts(*db, 0, rows)) {
        times << elapsedMs([&] { ledger::postDraft(*db, draft, "bench"); });
    }
    return median(times);
}

// The bare postings posted every draft, or their time says nothing.
void requirePosted(const QList<QVariantList>& draftsLeft) {
    // The count covers the whole table, so a draft left by the program's postings on the same
    // database stops the bench as well.
    if (draftsLeft.value(0).value(0).toInt() != 0) {
        qFatal("the bare postings left %d drafts", draftsLeft.value(0).value(0).toInt());
    }
}

double bareMs(const QString& database, int rows) {
    const int year = QDate::currentDate().year();
    QList<qint32> ids;
    {
        // On a file this connection lives only for saving the drafts and is gone before BareFile
        // opens; on a server it stays for the timed postings.
        const auto db = openStore(database);
        ids = drafts(*db, kRuns, rows);
        if (db->isServer()) {
            QVector<double> times;
            const Run run = [&](const QString& sql, const QVariantList& params) {
                // The UPDATE statements of postBare carry RETURNING and their values are needed,
                // so they go through rows like the SELECTs.
                if (sql.startsWith("SELECT") || sql.contains("RETURNING")) {
                    return db->rows(sql, params);
                }
                db->execute(sql, params,
                            sql.startsWith("INSERT")   ? data::Operation::Insert
                            : sql.startsWith("DELETE") ? data::Operation::Delete
                                                       : data::Operation::Update);
                return QList<QVariantList>();
            };
            for (const qint32 draft : ids) {
                times << elapsedMs([&] {
                    // Opening the transaction and the commit are both inside the timed work.
                    data::Transaction t(*db);
                    postBare(run, draft, year);
                    t.commit();
                });
            }
            requirePosted(db->rows("SELECT count(*) FROM Tervezet"));
            return median(times);
        }
    }
    BareFile file(database);
    const Run run = [&](const QString& sql, const QVariantList& params) {
        return file.run(sql, params);
    };
    QVector<double> times;
    for (const qint32 draft : ids) {
        times << elapsedMs([&] {
            // Takes the write lock at the start instead of at the first write; the COMMIT is timed
            // too, as it is where the changes reach the file.
            file.exec("BEGIN IMMEDIATE");
            postBare(run, draft, year);
            file.exec("COMMIT");
        });
    }
    requirePosted(file.run("SELECT count(*) FROM Tervezet", {}));
    return median(times);
}

}  // namespace

// The benchmark file with the raw materials' stocks booked as an opening
// balance: about 30,000 moves.
QString ledgerFile(int rows) {
    // A copy, so the shared benchmark file keeps its stocks for the other figures.
    const QString path = benchFile(rows).copy();
    const auto db = data::Database::open(path, data::Access::ReadWrite);
    data::Transaction t(*db);
    // Both tables are cleared before the booking, which then finds stock only on the raw
    // materials.
    db->execute("UPDATE Csomagoló SET KESZLET = 0");
    db->execute("UPDATE Késztermék SET KESZLET = 0");
    data::bookOpeningBalance(*db, "bench");
    t.commit();
    return path;
}

void postingFigures(Table& table) {
    const int rows = kRowCounts.last();
    const QString file = ledgerFile(rows);
    // Values in braces are evaluated from left to right, so the program posts first and the bare
    // run continues on the same file, by then 31 times 20, or 620, moves longer.
    table.add({"post file", "post a 20-line receipt (file, 30,000 moves)", rows,
               programMs(file, rows), bareMs(file, rows)});
}

void serverPostingFigure(Table& table, const QString& server) {
    const int rows = kRowCounts.last();
    // Here rows only sets the range of the item ids and the figure's label, so the server's copy
    // must hold that many raw materials.
    table.add({"post server", "post a 20-line receipt (server, 30,000 moves)", rows,
               programMs(server, rows), bareMs(server, rows)});
}

}  // namespace zendor::bench
