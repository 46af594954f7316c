#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace zendor::tools {

// What `zendor-db report` can print, in the order --help lists them: the
// three stock reports by their export names, and "osszetevok", the bill of
// materials of one product.
const QStringList& reportNames();

// The printout of one report of the database at PATH, as the report's window
// prints it, as a PDF document (A4 portrait), read through a read-only
// connection. product: the K_ID whose bill of materials "osszetevok" prints
// (required there, refused with the stock reports). Throws ToolError.
QByteArray reportPdf(const QString& path, const QString& what,
                     const std::optional<qlonglong>& product, const QDate& date);

}  // namespace zendor::tools
