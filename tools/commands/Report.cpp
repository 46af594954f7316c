// zendor-db report: a report printed to PDF as its window prints it.

#include <QDate>

#include "tools/NewFile.h"
#include "tools/ReceiptTools.h"
#include "tools/Report.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runReport(const Arguments& given) {
    if (given.at(1) == kReceiptReport || given.has("--number")) {
        return runReceiptReport(given);
    }
    const std::optional<qlonglong> product = productOption(given);
    const QString out = given.value("--pdf");
    refuseExisting(out);
    writeOut(reportPdf(given.at(0), given.at(1), product, QDate::currentDate()), out);
    return 0;
}

}  // namespace zendor::tools
