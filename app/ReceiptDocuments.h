#pragma once

#include <QString>
#include <optional>

#include "app/ReceiptReports.h"
#include "data/Database.h"

// Posted raw-material receipts as their printout reads them, for the window
// and zendor-db alike.
namespace zendor::app {

// The lines of STATEMENT in the period, read in one pass as their texts
// (receiptLineText), for receiptStatementRows.
QVector<QStringList> receiptStatementLines(data::Database& db, ReceiptStatement statement,
                                           const QDate& from, const QDate& to);

// The BIZ_ID of the posted receipt numbered NUMBER; none when there is none.
std::optional<qint32> receiptByNumber(data::Database& db, const QString& number);

// The posted receipt BIZ_ID with its lines, its supplier and the own company
// (the row B_ID 0), as its printout shows it. Throws DbError when there is
// no such receipt.
ReceiptDocument readReceipt(data::Database& db, qint32 bizId);

// True when the receipt has been printed before, so a print is a copy.
bool receiptPrinted(data::Database& db, qint32 bizId);
// Records a print of the receipt by USER, in a transaction of its own
// (only rows are added, never changed). Nothing on a database made before
// prints were recorded.
void recordReceiptPrint(data::Database& db, qint32 bizId, const QString& user);

}  // namespace zendor::app
