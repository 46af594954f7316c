/*
 * Produces a receipt's PDF and exports a period statement as CSV or a workbook. The two export
 * functions pass on a callback that runs readStatement, which opens the database read-only, looks
 * for the name among the production statements and then among the receipt ones, and hands over a
 * table whose rows are read through a lambda. The PDF path opens the database for writing because
 * it records the print. Both paths require the ledger tables before they read. receiptPeriod
 * validates the dates, and the exports use the period without testing it again.
 */
#include "tools/ReceiptTools.h"

#include <functional>

#include "app/Printout.h"
#include "app/ProductionReports.h"
#include "app/ReceiptDocuments.h"
#include "app/ReceiptReports.h"
#include "data/Transaction.h"
#include "tools/Export.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"
#include "tools/Xlsx.h"

namespace zendor::tools {

namespace {

const QStringList kLedgerTables = {"Bizonylat", "BizonylatTétel"};

// A database made before the ledger has no receipts to show.
void requireLedger(data::Database& db) {
    for (const QString& table : kLedgerTables) {
        // An empty column list is taken to mean that the table does not exist.
        if (db.columnNames(table).isEmpty()) {
            throw ToolError(
                "Az adatbázisban még nincsenek meg a bevételezések táblái; "
                "hozzáadásuk: zendor-db upgrade " +
                data::shownDatabase(db.path()));
        }
    }
}

// The comparison is exact, case included. readStatement calls this after the production names have
// failed to match, so an unknown name of either kind ends here.
app::ReceiptStatement statementOf(const QString& what) {
    for (app::ReceiptStatement s : app::receiptStatements()) {
        if (app::receiptStatementLayout(s).exportName == what) {
            return s;
        }
    }
    throw ToolError("Ismeretlen kimutatás: " + what, 2);
}

// Tries 2027-01-31, then 2027.01.31., then 2027.01.31 without the last point. When none fits, the
// invalid date goes back and receiptPeriod refuses it.
QDate dateOf(const QString& text) {
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        date = QDate::fromString(text, "yyyy.MM.dd.");
    }
    if (!date.isValid()) {
        date = QDate::fromString(text, "yyyy.MM.dd");
    }
    return date;
}

// A production statement of the period, as its window shows it.
bool readProductionStatement(data::Database& db, const QString& what, const ReceiptPeriod& period,
                             const std::function<void(const ExportTable&)>& table) {
    for (app::ProductionStatement statement : app::productionStatements()) {
        if (app::productionStatementLayout(statement).exportName != what) {
            continue;
        }
        const app::StatementRows rows =
            app::productionStatementRows(db, statement, period.from, period.to);
        ExportTable t;
        t.name = what;
        t.title = app::productionStatementLayout(statement).title;
        t.headings = app::productionStatementHeadings(statement);
        // rows is captured by reference, so table(t) below must finish reading before this
        // function returns.
        t.readRows = [&rows, statement](const ExportRow& row) {
            for (const QStringList& cells : rows.cells) {
                QVariantList values;
                for (int c = 0; c < cells.size(); ++c) {
                    values << app::productionStatementValue(statement, c, cells[c]);
                }
                row(values, false);
            }
        };
        table(t);
        return true;
    }
    // Nothing was handed over; the caller goes on to the receipt statements.
    return false;
}

// The statement read in one read transaction and handed over as a table.
void readStatement(const QString& path, const QString& what, const ReceiptPeriod& period,
                   const std::function<void(const ExportTable&)>& table) {
    const auto db = openReadOnly(path);
    data::Transaction snapshot(*db, data::TransactionKind::Read);
    requireLedger(*db);
    if (readProductionStatement(*db, what, period, table)) {
        snapshot.commit();
        return;
    }
    const app::ReceiptStatement statement = statementOf(what);
    const app::StatementRows rows = app::receiptStatementRows(
        statement, app::receiptStatementLines(*db, statement, period.from, period.to));
    ExportTable t;
    t.name = what;
    t.title = app::receiptStatementLayout(statement).title;
    t.headings = app::receiptStatementHeadings(statement);
    // As with the production rows, the lambda refers to the local rows and copies only statement,
    // so table(t) has to use it up before the return.
    t.readRows = [&rows, statement](const ExportRow& row) {
        for (const QStringList& cells : rows.cells) {
            QVariantList values;
            for (int c = 0; c < cells.size(); ++c) {
                values << app::receiptStatementValue(statement, c, cells[c]);
            }
            row(values, false);
        }
    };
    table(t);
    snapshot.commit();
}

}  // namespace

QByteArray receiptReportPdf(const QString& path, const QString& number, const QDate& date) {
    const auto db = openReadWrite(path);
    requireLedger(*db);
    const std::optional<qint32> id = app::receiptByNumber(*db, number);
    if (!id) {
        throw ToolError("Nincs " + number +
                        " számú bevételezés az adatbázisban: " + data::shownDatabase(path));
    }
    const app::ReceiptDocument document = app::readReceipt(*db, *id);
    // receiptPrinted is asked before this print is recorded; the other way round a first print
    // would count as a copy.
    const QByteArray pdf =
        app::printoutPdf(app::receiptPrintout(document, app::receiptPrinted(*db, *id), date));
    // Recorded after the PDF has been built, so a failure in building it leaves no record of a
    // print.
    app::recordReceiptPrint(*db, *id, "zendor-db");
    return pdf;
}

const QStringList& receiptExportNames() {
    // Built once, on the first call; the function can therefore return a reference that stays
    // valid.
    static const QStringList names = [] {
        QStringList n;
        for (app::ReceiptStatement s : app::receiptStatements()) {
            n << app::receiptStatementLayout(s).exportName;
        }
        for (app::ProductionStatement s : app::productionStatements()) {
            n << app::productionStatementLayout(s).exportName;
        }
        return n;
    }();
    return names;
}

ReceiptPeriod receiptPeriod(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) {
        throw ToolError("A kimutatáshoz az időszak kell: --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN", 2);
    }
    const ReceiptPeriod period{dateOf(from), dateOf(to)};
    if (!period.from.isValid() || !period.to.isValid()) {
        // Names the first wrong date: the text of --to is shown only when --from is valid.
        throw ToolError("Hibás dátum: " + (period.from.isValid() ? to : from) +
                            " (helyesen például 2027-01-31)",
                        2);
    }
    // Equal dates pass, giving a period of one day.
    if (period.from > period.to) {
        throw ToolError("Az időszak kezdete nem lehet későbbi a végénél.", 2);
    }
    return period;
}

QByteArray receiptExportCsv(const QString& path, const QString& what, const ReceiptPeriod& period,
                            const NumberStyle& style) {
    // The lambda captures by reference, so csvOfTable has to call it before it returns.
    return csvOfTable(
        [&](const std::function<void(const ExportTable&)>& table) {
            readStatement(path, what, period, table);
        },
        style);
}

void writeReceiptWorkbook(const QString& out, const QString& path, const QString& what,
                          const ReceiptPeriod& period) {
    // Uses the same reading code as the CSV export, so both formats get their headings and rows
    // from one place.
    writeWorkbook(out, [&](const std::function<void(const ExportTable&)>& sheet) {
        readStatement(path, what, period, sheet);
    });
}

}  // namespace zendor::tools
