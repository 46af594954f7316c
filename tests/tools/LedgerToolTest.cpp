/*
 * Runs the zendor-db tool as a separate process against temporary databases and compares its exit
 * codes, printed text and the resulting rows. A test builds a database, often strips it back to an
 * older layout or writes to it behind the ledger's back, runs a tool command, then reads the
 * outcome with its own queries. The upgrade tests repeat this on a file and on a server, so both
 * stores must give the same Hungarian messages. Documents and productions needed as a starting
 * point are posted through the app layer, while stocks that should disagree with the ledger are
 * written with plain SQL.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "app/Ledger.h"
#include "app/Production.h"
#include "app/ProductionDocuments.h"
#include "app/ProductionReports.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "tests/support/Pdf.h"
#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// The caller owns the handle. Used as a temporary, as in openStore(path)->execute(...), it is
// released at the end of that statement, before the tool is started on the same database.
std::unique_ptr<data::Database> openStore(const QString& database) {
    return data::Database::open(database, data::Access::ReadWrite);
}

// A demo database as it was before the ledger: the ten tables alone.
QString olderDatabase(Store store, const TempDir& dir) {
    const QString database = makeDatabaseOn(store, dir, true);
    // The lot columns go as well as the ledger tables, which is why the upgrade of such a database
    // reports two steps, the tables and then the columns.
    dropLotColumns(database);
    const auto db = openStore(database);
    // Going through the list backwards drops later tables first, so a table that refers to one
    // listed before it is gone by the time that one is dropped.
    for (auto t = data::ledgerTables().crbegin(); t != data::ledgerTables().crend(); ++t) {
        db->execute("DROP TABLE " + data::quotedName(t->name));
    }
    // Without this the counters would survive the tables, and the later count of 14 Seq rows could
    // not show that upgrade creates them.
    for (const QString& key : data::ledgerSeqKeys()) {
        db->execute("DELETE FROM Seq WHERE \"table\" = ?", {key});
    }
    return database;
}

// Compared as a whole line by two tests: the upgrade that also creates the ledger, and the one
// that adds these columns alone. A change of the tool's wording has to be made here too.
const QString kLotColumnsLine =
    "A sarzskövetés oszlopai elkészültek: Alapanyag és Csomagoló: SARZSOS (sarzskövetett), "
    "Késztermék: ELTARTHATOSAG (eltarthatóság napokban).";

int scalar(const QString& database, const QString& sql) {
    return queryScalar(database, sql).toInt();
}

// upgrade adds the tables after a copy and books every stock as the opening
// balance; a second upgrade has nothing to do; check then finds it sound.
TEST(LedgerToolTest, UpgradeAddsTheLedgerWithAnOpeningBalanceOnEachStore) {
    // A failed ASSERT leaves the whole test, so a failure on the file store means the server store
    // is not tried in that run.
    for (const Store store : {Store::File, Store::Server}) {
        SCOPED_TRACE(store == Store::File ? "file" : "server");
        TempDir dir;
        const QString database = olderDatabase(store, dir);
        // Counted before the upgrade, because the opening balance holds one line for each item
        // whose stock is not zero, over the three item tables. The same number is expected in the
        // printed message and as the number of moves.
        const int items = scalar(database,
                                 "SELECT (SELECT count(*) FROM Alapanyag WHERE KESZLET <> 0) + "
                                 "(SELECT count(*) FROM Csomagoló WHERE KESZLET <> 0) + (SELECT "
                                 "count(*) FROM Késztermék WHERE KESZLET <> 0)");
        // With no stock at all, the comparisons below would hold even if nothing had been booked.
        ASSERT_GT(items, 0);
        const QString year = QString::number(QDate::currentDate().year());
        const ToolRun upgrade =
            zendorDb({"upgrade", database}, QProcessEnvironment::systemEnvironment(), dir.path());
        ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
        const QStringList lines = upgrade.out().split('\n');
        // Three printed lines end in a newline each, so split gives a fourth, empty element. This
        // is an ASSERT because the elements are indexed below.
        ASSERT_EQ(lines.size(), 4) << upgrade.out().toStdString();
        EXPECT_TRUE(lines[0].startsWith("A frissítés előtti állapot másolata: "));
        // What follows the fixed prefix is the path of the copy. On the server store too it must
        // name an existing file.
        const QString copy = lines[0].mid(QString("A frissítés előtti állapot másolata: ").size());
        EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
        // The opening document is the first in its own yearly series. With 12 stocked items in
        // 2025 the line would end in "NY-2025/00001 (12 tétel).".
        EXPECT_EQ(lines[1], QString("A bizonylatok és a készletmozgások táblái elkészültek; a "
                                    "nyitókészlet bizonylata: NY-%1/00001 (%2 tétel).")
                                .arg(year)
                                .arg(items));
        EXPECT_EQ(lines[2], kLotColumnsLine);
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM Készletmozgás"), items);
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM Seq"), 14);
        const ToolRun check = zendorDb({"check", database});
        EXPECT_EQ(check.exitCode, 0) << check.out().toStdString();
        // The second run must be refused as a whole: a failing exit code, a message saying the
        // moves are already recorded, and still one document, so the opening balance is not booked
        // twice.
        const ToolRun again =
            zendorDb({"upgrade", database}, QProcessEnvironment::systemEnvironment(), dir.path());
        EXPECT_NE(again.exitCode, 0);
        EXPECT_TRUE(again.err.contains("már nyilvántartja a készletmozgásokat"))
            << again.err.toStdString();
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM Bizonylat"), 1);
    }
}

// A stock another program wrote is named by check; --repair books it as an
// outside change after its copy, and the stock stays as it was written.
TEST(LedgerToolTest, CheckNamesAStockAnotherProgramWroteAndRepairBooksIt) {
    TempDir dir;
    const QString path = makeDatabaseOn(Store::File, dir, true);
    const QString name = queryScalar(path, "SELECT NEV FROM Alapanyag WHERE A_ID = 1").toString();
    // Read before the outside write, so that the last comparison can tell a stock left alone from
    // one that repair set back to the sum of its moves.
    const double before =
        queryScalar(path, "SELECT KESZLET FROM Alapanyag WHERE A_ID = 1").toDouble();
    // A plain UPDATE posts no document, so the stock is now 7 more than its moves add up to, which
    // is the difference check has to find.
    openStore(path)->execute("UPDATE Alapanyag SET KESZLET = KESZLET + 7 WHERE A_ID = 1");
    const ToolRun check = zendorDb({"check", path});
    EXPECT_NE(check.exitCode, 0);
    EXPECT_TRUE(check.out().contains(QString("'%1' (alapanyag, azonosító: 1) készlete").arg(name)))
        << check.out().toStdString();
    EXPECT_TRUE(
        check.out().contains("a készletet egy másik program írta át. Helyreállítás: "
                             "zendor-db check --repair"));
    // Repair changes the moves, not the stock: it posts a correcting document for the 7, the first
    // of the year's KO series.
    const ToolRun repair = zendorDb({"check", path, "--repair"});
    EXPECT_EQ(repair.exitCode, 0) << repair.err.toStdString() << repair.out().toStdString();
    EXPECT_TRUE(repair.out().contains(
        QString("1 tétel készletének eltérése KO-%1/00001 helyesbítő bizonylatra véve külső "
                "módosításként.")
            .arg(QDate::currentDate().year())))
        << repair.out().toStdString();
    EXPECT_DOUBLE_EQ(queryScalar(path, "SELECT KESZLET FROM Alapanyag WHERE A_ID = 1").toDouble(),
                     before + 7);
    // Stock and moves agree again, so a plain check now succeeds.
    EXPECT_EQ(zendorDb({"check", path}).exitCode, 0);
}

// A count is one numbered count document; what stocktake prints is as before.
TEST(LedgerToolTest, StocktakeBooksOneCountDocument) {
    TempDir dir;
    const QString path = makeDatabaseOn(Store::File, dir, true);
    const QString csv = dir.file("leltar.csv");
    ASSERT_EQ(zendorDb({"export", path, "raktar-alapanyag", "--out", csv}).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export ends its rows with CR LF. rows[0] is the header and rows[1] the first item, whose
    // fields are separated by semicolons.
    QStringList rows = QString::fromUtf8(f.readAll()).split("\r\n");
    f.close();
    QStringList fields = rows[1].split(';');
    // Field 3 is the stock, written with a decimal comma. Only this one field of one row is
    // changed, so the stocktake has a single difference to book.
    fields[3] = "123,5";
    rows[1] = fields.join(';');
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Joined with the same separators it was split by, so the rest of the file goes back as it was
    // exported.
    f.write(rows.join("\r\n").toUtf8());
    f.close();
    const ToolRun take = zendorDb({"stocktake", path, csv});
    ASSERT_EQ(take.exitCode, 0) << take.err.toStdString();
    EXPECT_TRUE(take.out().contains("→ 123,5")) << take.out().toStdString();
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM Bizonylat WHERE TIPUS = 'LE'"), 1);
    // Field 0 of the edited row is the item's key. 123.5 has an exact binary form, so the stock
    // can be compared with plain equality.
    EXPECT_EQ(
        queryScalar(path, "SELECT KESZLET FROM Alapanyag WHERE A_ID = " + fields[0]).toDouble(),
        123.5);
    EXPECT_EQ(zendorDb({"check", path}).exitCode, 0);
}

// A copy carries a stock another program wrote as its source holds it: the
// copy is made and says so, onto the server and back and into a file, and
// check names the stock in the copy as in the source.
TEST(LedgerToolTest, CopyCarriesAStockThatDiffersFromItsMovesAndSaysSo) {
    TempDir dir;
    const QString file = makeDatabaseOn(Store::File, dir, true);
    openStore(file)->execute("UPDATE Alapanyag SET KESZLET = KESZLET + 7 WHERE A_ID = 1");
    const QString stockSql = "SELECT KESZLET FROM Alapanyag WHERE A_ID = 1";
    // Compared with the whole of the error output below, including the final newline, so one
    // further warning would fail the test.
    const QString note =
        "Figyelmeztetés: 1 tétel készlete a forrásban és a másolatban is eltér a "
        "készletmozgásaitól (egy másik program írta át); a zendor-db check megnevezi őket.\n";
    const QString named = "a készletet egy másik program írta át.";
    const QString server = dir.serverDatabase().address();
    const QString back = dir.file("vissza.mdb");
    const QString copy = dir.file("masolat.mdb");
    // The order matters: the second pair reads the server database that the first pair filled. The
    // third copies from file to file without the server in between.
    for (const auto& [from, to] :
         {std::pair{file, server}, std::pair{server, back}, std::pair{file, copy}}) {
        SCOPED_TRACE(to.toStdString());
        const ToolRun run = zendorDb({"copy", from, to});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, note);
        // The stock itself must arrive unchanged, with the extra 7, rather than be recalculated
        // from the moves.
        EXPECT_EQ(queryScalar(to, stockSql), queryScalar(file, stockSql));
        const ToolRun check = zendorDb({"check", to});
        // Copying succeeds with a warning, but check on the copy fails, just as it does for such a
        // stock in a source.
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_TRUE(check.out().contains(named)) << check.out().toStdString();
    }
    // After the trip to the server and back the number of moves is the same, so the difference was
    // not booked as an extra move on the way.
    EXPECT_EQ(scalar(back, "SELECT count(*) FROM Készletmozgás"),
              scalar(file, "SELECT count(*) FROM Készletmozgás"));
}

// trace prints a supplier's lot forward to its batch and the batch back to
// the lot, in Hungarian, and writes the same as a PDF; a mark no document
// names is refused.
TEST(LedgerToolTest, TraceFollowsALotBothWaysAndPrintsIt) {
    TempDir dir;
    const QString path = makeDatabaseOn(Store::File, dir);
    const QDate today = QDate::currentDate();
    {
        // The block ends the handle's life before the tool opens the same file.
        const auto db = openStore(path);
        db->execute("INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET) VALUES (1, 'Liszt', 1, 0)");
        db->execute(
            "INSERT INTO Késztermék (K_ID, NEV, EGYSEG, KESZLET) VALUES (3, 'Kenyér', 8, 0)");
        // The bill takes 250 thousandths of a kilogram of flour for each piece, so a run of 400
        // uses 400 × 250 / 1000 = 100 kg, the amount both traces print.
        db->execute("INSERT INTO KésztermékAlapanyag VALUES (1, 3, 1, 250)");
        db->execute("INSERT INTO Beszállítók (B_ID, B_NEV) VALUES (1, 'Malom Kft.')");
        app::ledger::Document receipt;
        receipt.type = app::ledger::DocType::Receipt;
        receipt.date = today;
        receipt.partnerId = 1;
        receipt.partnerNumber = "SZL-9";
        receipt.receivedBy = "Kiss Anna";
        app::ledger::Line flour;
        flour.itemId = 1;
        flour.quantity = 500;
        // This mark and the one set on the production's consumption must be the same text, since
        // the trace joins receipt and batch through it.
        flour.lot = "M-77";
        receipt.lines << flour;
        app::ledger::postDraft(*db, app::ledger::createDraft(*db, receipt), "teszt");
        // propose fills the consumption from the bill of materials. The bill has one row, so
        // consumption[0] is the flour. The batch's own mark and the mark of the flour it used are
        // both set before the draft is saved and posted.
        app::production::Production p = app::production::propose(*db, 3, 400, today);
        p.lot = "L-1";
        p.consumption[0].lot = "M-77";
        app::production::post(*db, app::production::saveDraft(*db, p), "teszt");
    }
    const QString year = QString::number(today.year());
    const QString day = today.toString("yyyy.MM.dd.");
    const ToolRun forward = zendorDb({"trace", path, "M-77"});
    ASSERT_EQ(forward.exitCode, 0) << forward.err.toStdString();
    // The whole output is compared, tabs included. The receipt row ends in an empty column because
    // no best-before date was set on the receipt's line.
    EXPECT_EQ(forward.out(), QString("Sarzs: M-77\n\n"
                                     "Liszt (alapanyag, azonosító: 1): beérkezés\n"
                                     "Bizonylat\tDátum\tBeszállító\tSzállítói bizonylat\t"
                                     "Mennyiség\tMinőségét megőrzi\n"
                                     "BE-%1/00001\t%2\tMalom Kft.\tSZL-9\t500 kg\t\n\n"
                                     "Liszt: felhasználás gyártási tételekben\n"
                                     "Bizonylat\tDátum\tKésztermék\tGyártási tétel\t"
                                     "Felhasznált mennyiség\n"
                                     "GY-%1/00001\t%2\tKenyér\tL-1\t100 kg\n")
                                 .arg(year, day));
    const ToolRun back = zendorDb({"trace", path, "L-1"});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    // Starting from the batch, the trace must lead to the flour's lot, its supplier and the number
    // of the receipt.
    EXPECT_TRUE(back.out().contains(QString("Liszt (alapanyag)\tM-77\t100 kg\tMalom Kft.\t"
                                            "BE-%1/00001 (%2)\n")
                                        .arg(year, day)))
        << back.out().toStdString();

    const QString pdf = dir.path() + "/nyomon.pdf";
    const ToolRun printed = zendorDb({"trace", path, "L-1", "--pdf", pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // The pages are joined into one text, so the expectations do not depend on where the page
    // breaks fall.
    const QString text = PdfFile(pdf).pageTexts().join('\n');
    EXPECT_TRUE(text.contains("Sarzs nyomon követése")) << text.toStdString();
    EXPECT_TRUE(text.contains("Malom Kft.")) << text.toStdString();
    EXPECT_TRUE(text.contains("GY-" + year + "/00001")) << text.toStdString();

    // An unknown mark is an error with exit code 1, not an empty report.
    const ToolRun unknown = zendorDb({"trace", path, "NINCS"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(
        unknown.err.startsWith("Hiba: Egyetlen véglegesített bizonylat sem említi a(z) 'NINCS' "
                               "sarzsot: "))
        << unknown.err.toStdString();
}

// A ledger made before the lots gets their columns alone from upgrade,
// after its copy, appended after the table's own columns; set then marks an
// item lot-tracked and a product's shelf life; check, copy and the schema's
// checks take the columns.
TEST(LedgerToolTest, UpgradeAppendsTheLotColumnsAndSetFillsThem) {
    for (const Store store : {Store::File, Store::Server}) {
        SCOPED_TRACE(store == Store::File ? "file" : "server");
        TempDir dir;
        const QString database = makeDatabaseOn(store, dir, true);
        // The ledger tables stay in place here, so upgrade has only the columns to add.
        dropLotColumns(database);
        // Before the upgrade there is no column to hold the mark, so set has to refuse and name
        // the command that adds it.
        const ToolRun refused =
            zendorDb({"set", database, "alapanyag", "1", "--lot-tracked", "igen"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("zendor-db upgrade")) << refused.err.toStdString();
        // Compared again after the upgrade: adding columns must not post another opening balance.
        const int documents = scalar(database, "SELECT count(*) FROM Bizonylat");
        const ToolRun upgrade =
            zendorDb({"upgrade", database}, QProcessEnvironment::systemEnvironment(), dir.path());
        ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
        const QStringList lines = upgrade.out().split('\n');
        // Two printed lines and the empty element after the last newline. There is no line about
        // the ledger tables this time.
        ASSERT_EQ(lines.size(), 3) << upgrade.out().toStdString();
        EXPECT_TRUE(lines[0].startsWith("A frissítés előtti állapot másolata: "));
        EXPECT_EQ(lines[1], kLotColumnsLine);
        EXPECT_EQ(scalar(database, "SELECT count(*) FROM Bizonylat"), documents);
        const auto db = openStore(database);
        // The raw material table has nine columns of its own, so SARZSOS is the tenth.
        EXPECT_EQ(db->columnNames("Alapanyag").size(), 10);
        // Upper case on both sides of the comparison, because PostgreSQL folds unquoted names to
        // lower case while SQLite keeps them as written.
        EXPECT_EQ(db->columnNames("Alapanyag").last().toUpper(), "SARZSOS");
        EXPECT_EQ(db->columnNames("Csomagoló").last().toUpper(), "SARZSOS");
        EXPECT_EQ(db->columnNames("Késztermék").last().toUpper(), "ELTARTHATOSAG");

        const QString name =
            queryScalar(database, "SELECT NEV FROM Alapanyag WHERE A_ID = 1").toString();
        const ToolRun tracked =
            zendorDb({"set", database, "alapanyag", "1", "--lot-tracked", "igen"});
        ASSERT_EQ(tracked.exitCode, 0) << tracked.err.toStdString();
        // Only the end of the output is compared; whatever set prints before it is left open.
        EXPECT_TRUE(tracked.out().endsWith("'" + name + "' sarzskövetett.\n"))
            << tracked.out().toStdString();
        const ToolRun shelf = zendorDb({"set", database, "keszterm", "1", "--shelf-life", "21"});
        ASSERT_EQ(shelf.exitCode, 0) << shelf.err.toStdString();
        EXPECT_TRUE(shelf.out().endsWith("eltarthatósága: 21 nap.\n")) << shelf.out().toStdString();
        EXPECT_EQ(scalar(database, "SELECT SARZSOS FROM Alapanyag WHERE A_ID = 1"), 1);
        EXPECT_EQ(scalar(database, "SELECT ELTARTHATOSAG FROM Késztermék WHERE K_ID = 1"), 21);
        // Two kinds of refusal are told apart by the exit code: 2 for a shelf life of zero days, a
        // value that is not accepted, and 1 for an item key that is not in the database.
        EXPECT_EQ(zendorDb({"set", database, "keszterm", "1", "--shelf-life", "0"}).exitCode, 2);
        EXPECT_EQ(
            zendorDb({"set", database, "alapanyag", "999999", "--lot-tracked", "nem"}).exitCode, 1);

        const ToolRun check = zendorDb({"check", database});
        EXPECT_EQ(check.exitCode, 0) << check.out().toStdString() << check.err.toStdString();
        const QString copy = dir.path() + "/masolat.mdb";
        const ToolRun copied = zendorDb({"copy", database, copy});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        EXPECT_EQ(zendorDb({"check", copy}).exitCode, 0);
        EXPECT_EQ(scalar(copy, "SELECT SARZSOS FROM Alapanyag WHERE A_ID = 1"), 1);
        EXPECT_EQ(scalar(copy, "SELECT ELTARTHATOSAG FROM Késztermék WHERE K_ID = 1"), 21);
    }
}

// A ledger made before the productions' plans opens, passes check and is
// copied; upgrade appends the column after a copy, its older runs are planned
// by the bill of materials as it stands, a run posted afterwards by its own
// plan, which a copy carries and the file keeps from being changed.
TEST(LedgerToolTest, UpgradeAppendsThePlanColumnAndOlderRunsFallBackToTheBill) {
    for (const Store store : {Store::File, Store::Server}) {
        SCOPED_TRACE(store == Store::File ? "file" : "server");
        TempDir dir;
        const QString database = makeDatabaseOn(store, dir);
        dropPlanColumn(database);
        const QDate today = QDate::currentDate();
        // Gives "item:planned/actual" for each raw material of a run. A line without a plan has a
        // null there and prints as nothing, as in "Cukor:/8", which differs from a plan of zero.
        const auto planned = [&](data::Database& db, qint32 run) {
            QStringList figures;
            for (const app::ProductionSheetLine& l : app::readProduction(db, run).rawMaterials) {
                figures << l.item + ":" + l.planned.toString() + "/" + QString::number(l.actual);
            }
            return figures;
        };
        // The statement's planned against actual consumption of the month.
        const auto statement = [&](data::Database& db) {
            // The period runs from the first of this month to today: on the 17th, addDays(1 - 17)
            // goes back 16 days to the 1st. Rows with an empty column 5 name no raw material and
            // are skipped; columns 5 to 7 are the material, its planned and its actual amount.
            QStringList figures;
            for (const QStringList& row :
                 app::productionStatementRows(db, app::ProductionStatement::ByProduct,
                                              today.addDays(1 - today.day()), today)
                     .cells) {
                if (!row[5].isEmpty()) {
                    figures << row.mid(5, 3).join('|');
                }
            }
            return figures;
        };
        // Makes 400 pieces with the consumption as proposed, so a run's actual amounts equal what
        // the bill asked for at that moment. Returns the posted document's id, which the planned
        // lambda takes.
        const auto produce = [&](data::Database& db, const QString& lot) {
            app::production::Production p = app::production::propose(db, 3, 400, today);
            p.lot = lot;
            return app::production::post(db, app::production::saveDraft(db, p), "teszt").id;
        };
        // Declared outside the block because the run is looked at again after the upgrade, through
        // a new handle.
        qint32 older = 0;
        {
            const auto db = openStore(database);
            db->execute(
                "INSERT INTO Alapanyag (A_ID, NEV, EGYSEG, KESZLET, AFA_KAT) VALUES (1, 'Liszt', "
                "1, 0, 0.12), (2, 'Cukor', 1, 0, 0.12)");
            db->execute(
                "INSERT INTO Késztermék (K_ID, NEV, EGYSEG, KESZLET, AFA_KAT) VALUES (3, "
                "'Kenyér', 8, 0, 0.12)");
            db->execute("INSERT INTO KésztermékAlapanyag VALUES (1, 3, 1, 250), (2, 3, 2, 20)");
            // The rows above were inserted with their own keys, so each counter is raised to the
            // highest key in its table. Otherwise a later key drawn from it could repeat an
            // existing one.
            for (const auto& [table, last] :
                 {std::pair{"Alapanyag", 2}, {"Késztermék", 3}, {"KésztermékAlapanyag", 2}}) {
                db->execute("UPDATE Seq SET LAST_ID = ? WHERE \"table\" = ?",
                            {last, QString(table)});
            }
            app::ledger::Document receipt;
            receipt.type = app::ledger::DocType::Receipt;
            receipt.date = today;
            for (const qint32 item : {1, 2}) {
                app::ledger::Line l;
                l.itemId = item;
                l.quantity = 500;
                receipt.lines << l;
            }
            app::ledger::postDraft(*db, app::ledger::createDraft(*db, receipt), "teszt");
            older = produce(*db, "L-1");
            // There is no plan column yet, so the plan comes from the bill: 400 × 250 / 1000 = 100
            // of flour and 400 × 20 / 1000 = 8 of sugar.
            EXPECT_EQ(planned(*db, older), QStringList({"Liszt:100/100", "Cukor:8/8"}));
            EXPECT_EQ(statement(*db), QStringList({"Liszt|100|100", "Cukor|8|8"}));
        }
        // Lacking the plan column does not count as damage, and such a database can be copied
        // before it is upgraded.
        const ToolRun before = zendorDb({"check", database});
        EXPECT_EQ(before.exitCode, 0) << before.out().toStdString() << before.err.toStdString();
        const QString olderCopy = dir.path() + "/regi.mdb";
        ASSERT_EQ(zendorDb({"copy", database, olderCopy}).exitCode, 0);
        EXPECT_EQ(queryRows(olderCopy, "SELECT count(*) FROM BizonylatTétel"),
                  queryRows(database, "SELECT count(*) FROM BizonylatTétel"));

        const ToolRun upgrade =
            zendorDb({"upgrade", database}, QProcessEnvironment::systemEnvironment(), dir.path());
        ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
        const QStringList lines = upgrade.out().split('\n');
        ASSERT_EQ(lines.size(), 3) << upgrade.out().toStdString();
        EXPECT_TRUE(lines[0].startsWith("A frissítés előtti állapot másolata: "));
        EXPECT_EQ(lines[1],
                  "A gyártások tervének oszlopa elkészült: BizonylatTétel: TERVEZETT (tervezett "
                  "mennyiség); a korábbi gyártások terve a darabjegyzékből adódik, ahogy ma áll.");
        {
            const auto db = openStore(database);
            EXPECT_EQ(db->columnNames("BizonylatTétel").last().toUpper(), "TERVEZETT");
            // count(column) passes over nulls, so zero means the upgrade wrote no plan into the
            // existing lines. The older run therefore keeps following the bill.
            EXPECT_EQ(scalar(database, "SELECT count(TERVEZETT) FROM BizonylatTétel"), 0);
            // A quantity's type, as init makes it on each store.
            EXPECT_EQ(queryScalar(database,
                                  store == Store::File
                                      ? "SELECT type FROM pragma_table_info('BizonylatTétel') "
                                        "WHERE name = 'TERVEZETT'"
                                      : "SELECT data_type FROM information_schema.columns WHERE "
                                        "table_name = 'bizonylattétel' AND column_name = "
                                        "'tervezett'")
                          .toString(),
                      store == Store::File ? "REAL" : "double precision");
            // The older run stores no plan, so its planned flour moves with the bill, to 400 × 300
            // / 1000 = 120, while the 100 actually used stays.
            db->execute("UPDATE KésztermékAlapanyag SET MENNYISEG = 300 WHERE KA_ID = 1");
            EXPECT_EQ(planned(*db, older), QStringList({"Liszt:120/100", "Cukor:8/8"}));
            // Posted while the bill says 300, so it stores plans of 120 and 8. The two changes to
            // the bill that follow must not reach it.
            const qint32 newer = produce(*db, "L-2");
            db->execute("UPDATE KésztermékAlapanyag SET MENNYISEG = 350 WHERE KA_ID = 1");
            db->execute("DELETE FROM KésztermékAlapanyag WHERE KA_ID = 2");
            // At 350 the older run's plan becomes 140. Sugar has left the bill, so that line has
            // no plan at all, yet its actual 8 is still listed.
            EXPECT_EQ(planned(*db, older), QStringList({"Liszt:140/100", "Cukor:/8"}));
            EXPECT_EQ(planned(*db, newer), QStringList({"Liszt:120/120", "Cukor:8/8"}));
            // The statement adds up both runs. Flour is planned 140 + 120 = 260 against 100 + 120
            // = 220 used; sugar is planned 8, from the newer run alone, against 8 + 8 = 16 used.
            EXPECT_EQ(statement(*db), QStringList({"Liszt|260|220", "Cukor|8|16"}));
            if (store == Store::File) {
                EXPECT_THROW(db->execute("UPDATE BizonylatTétel SET TERVEZETT = 1"), data::DbError);
            }
        }
        const ToolRun after = zendorDb({"check", database});
        EXPECT_EQ(after.exitCode, 0) << after.out().toStdString() << after.err.toStdString();
        const QString copy = dir.path() + "/masolat.mdb";
        const ToolRun copied = zendorDb({"copy", database, copy});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        // Ordered by key, so that the rows of the two databases can be compared one by one.
        const QString plans =
            "SELECT BT_ID, TETEL_TIPUS, MENNYISEG, TERVEZETT FROM BizonylatTétel ORDER BY BT_ID";
        EXPECT_EQ(queryRows(copy, plans), queryRows(database, plans));
        // All three plans belong to the newer run: its two raw materials and one further line of
        // the same document. The older run's lines stay null in the copy too, so it goes on being
        // planned by the bill there.
        EXPECT_EQ(scalar(copy, "SELECT count(TERVEZETT) FROM BizonylatTétel"), 3);
    }
}

}  // namespace
}  // namespace zendor::test
