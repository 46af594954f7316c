// zendor-db export: a table or a stock report as CSV, or a workbook.

#include "tools/Export.h"
#include "tools/NewFile.h"
#include "tools/ReceiptTools.h"
#include "tools/ToolError.h"
#include "tools/Xlsx.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runExport(const Arguments& given) {
    if (receiptExportNames().contains(given.at(1))) {
        return runReceiptExport(given);
    }
    if (given.has("--from") || given.has("--to")) {
        throw ToolError("A --from és a --to csak a bevételezések kimutatásaihoz adható meg: " +
                            receiptExportNames().join(", "),
                        2);
    }
    const QString out = given.value("--out");
    if (!out.isEmpty()) {
        refuseExisting(out);
    }
    if (isWorkbookPath(out)) {
        refuseDecimalPointInWorkbook(given);
        writeWorkbook(out, given.at(0), given.at(1));
        print(stderr, "Elkészült: " + shown(out));
        return 0;
    }
    writeOut(exportCsv(given.at(0), given.at(1), numberStyle(given)), out);
    return 0;
}

}  // namespace zendor::tools
