#pragma once

#include "tools/commands/Commands.h"

// What runs each command of the table in Commands.cpp, a file each.
namespace zendor::tools {

int runInit(const Arguments& given);
int runCheck(const Arguments& given);
int runBackup(const Arguments& given);
int runCopy(const Arguments& given);
int runExport(const Arguments& given);
int runCost(const Arguments& given);
int runReport(const Arguments& given);
int runStocktake(const Arguments& given);
int runImportMdb(const Arguments& given);
int runUpgrade(const Arguments& given);
int runTrace(const Arguments& given);
int runSet(const Arguments& given);
// The receipts' parts of export and report, which hand them on.
int runReceiptExport(const Arguments& given);
int runReceiptReport(const Arguments& given);

}  // namespace zendor::tools
