// zendor-db report of one receipt, named by its number.

#include <QDate>

#include "tools/NewFile.h"
#include "tools/ReceiptTools.h"
#include "tools/ToolError.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runReceiptReport(const Arguments& given) {
    if (given.at(1) != kReceiptReport || given.value("--number").isEmpty() ||
        given.has("--product")) {
        throw ToolError("Egy bevételezés nyomtatása: zendor-db report FÁJL " + kReceiptReport +
                            " --number BE-ÉÉÉÉ/NNNNN --pdf KIMENET.pdf",
                        2);
    }
    const QString out = given.value("--pdf");
    refuseExisting(out);
    writeOut(receiptReportPdf(given.at(0), given.value("--number"), QDate::currentDate()), out);
    return 0;
}

}  // namespace zendor::tools
