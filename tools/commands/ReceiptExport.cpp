// zendor-db export of a receipts' statement: its period is required.

#include "tools/NewFile.h"
#include "tools/ReceiptTools.h"
#include "tools/ToolError.h"
#include "tools/Xlsx.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runReceiptExport(const Arguments& given) {
    const QString out = given.value("--out");
    if (!out.isEmpty()) {
        refuseExisting(out);
    }
    const ReceiptPeriod period = receiptPeriod(given.value("--from"), given.value("--to"));
    if (isWorkbookPath(out)) {
        refuseDecimalPointInWorkbook(given);
        writeReceiptWorkbook(out, given.at(0), given.at(1), period);
        print(stderr, "Elkészült: " + shown(out));
        return 0;
    }
    writeOut(receiptExportCsv(given.at(0), given.at(1), period, numberStyle(given)), out);
    return 0;
}

}  // namespace zendor::tools
