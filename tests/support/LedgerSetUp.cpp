/*
 * Brings a test's ledger into line with stocks that were written without a document. It collects
 * the differences between stock and moves, turns them into the lines of one opening document dated
 * today, and posts that.
 */
#include "tests/support/LedgerSetUp.h"

#include <QDate>

#include "app/Ledger.h"
#include "data/Database.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

void bookStocksAsOpening(data::Database& db) {
    namespace ledger = app::ledger;
    ledger::Document opening;
    opening.type = ledger::DocType::Opening;
    opening.date = QDate::currentDate();
    for (const ledger::StockDifference& d : ledger::stockDifferences(db)) {
        ledger::Line line;
        line.kind = d.kind;
        line.itemId = d.itemId;
        // Only the part the moves leave unexplained: stock 10 with moves of 4 gives a line of 6.
        line.quantity = d.stock - d.moves;
        opening.lines << line;
    }
    if (!opening.lines.isEmpty()) {
        ledger::postDocument(db, opening, "teszt", ledger::Stock::RecordOnly);
    }
}

void bookStocksAsOpening(const QString& database) {
    const auto db = data::Database::open(database, data::Access::ReadWrite);
    bookStocksAsOpening(*db);
}

}  // namespace zendor::test
