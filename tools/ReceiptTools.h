#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "tools/Csv.h"

// zendor-db's part of the raw-material receipts: one receipt's printout and
// the three period statements' exports, as the windows show them.
namespace zendor::tools {

// "bevetelezes": `report FILE bevetelezes --number BE-2027/00001 --pdf OUT`.
inline const QString kReceiptReport = QStringLiteral("bevetelezes");

// The printout of the posted receipt NUMBER of the database at PATH as the
// window prints it, a PDF document; a receipt printed before is marked as a
// copy, and this print is recorded. Throws ToolError.
QByteArray receiptReportPdf(const QString& path, const QString& number, const QDate& date);

// The statements' export names (the receipts', then the productions'), in
// the order --help lists them.
const QStringList& receiptExportNames();

// The period of --from and --to: dates written 2027-01-31 or 2027.01.31.;
// refused (ToolError) when one is missing, no date, or the period runs
// backwards.
struct ReceiptPeriod {
    QDate from;
    QDate to;
};
ReceiptPeriod receiptPeriod(const QString& from, const QString& to);

// The statement WHAT of the period as CSV, or as a new workbook OUT.
QByteArray receiptExportCsv(const QString& path, const QString& what, const ReceiptPeriod& period,
                            const NumberStyle& style);
void writeReceiptWorkbook(const QString& out, const QString& path, const QString& what,
                          const ReceiptPeriod& period);

}  // namespace zendor::tools
