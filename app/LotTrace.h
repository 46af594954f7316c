#pragma once

// Tracing a lot one step each way: a supplier's lot forward to the batches
// that used it, a batch back to the lots it consumed, their suppliers and
// receipt documents. Read from the posted documents alone (a reversed
// document and its reversal left out, as they cancel).

#include <QDate>
#include <QString>
#include <QStringList>

#include "app/Printout.h"

namespace zendor::data {
class Database;
}

namespace zendor::app::production {

// The trace of LOT as a printout dated DATE: for each raw material or
// packaging that carries the mark, its receipts and the batches that used
// it; for each product whose batch it is, the production and what it
// consumed. No table when no posted line carries the mark.
Printout lotTrace(data::Database& db, const QString& lot, const QDate& date);

// The printout as lines for a terminal: the notes, then each table's
// caption, headings and rows, the cells separated by tabs.
QStringList traceLines(const Printout& trace);

}  // namespace zendor::app::production
