#pragma once

#include <QString>

#include <functional>
#include <utility>

#include "Bench.h"

namespace zendor::forms {
class Form;
}

// The figure groups; bench_main.cpp lists them in the order of the table.
namespace zendor::bench {

void startupFigures(Table& table);       // ProcessFigures.cpp
void memoryFigures(Table& table);        // ProcessFigures.cpp
void workbookFigures(Table& table);      // ProcessFigures.cpp
void editorOpenFigures(Table& table);    // EditorFigures.cpp
void editorDeleteFigures(Table& table);  // EditorFigures.cpp
void saveFigures(Table& table);          // EditorFigures.cpp
void orderFigures(Table& table);         // EngineFigures.cpp
void fileOpenFigures(Table& table);      // EngineFigures.cpp
void reportFigures(Table& table);        // WindowFigures.cpp
void bomFigures(Table& table);           // WindowFigures.cpp
void priceFigures(Table& table);         // WindowFigures.cpp
void serverFigures(Table& table);        // ServerFigures.cpp
void postingFigures(Table& table);       // LedgerFigures.cpp
// The posting on DATABASE, a server's copy of ledgerFile (serverFigures).
void serverPostingFigure(Table& table, const QString& database);
// A copy of the benchmark file of ROWS rows whose raw materials' stocks are
// booked as an opening balance (a move each), the other stocks 0.
QString ledgerFile(int rows);
void receiptFigures(Table& table);        // ReceiptFigures.cpp
void productionFigures(Table& table);     // ProductionFigures.cpp
void productionRunFigures(Table& table);  // ProductionRunFigures.cpp
// The production run on DATABASE, a server's copy of productionComponentsFile
// (serverFigures).
void serverProductionFigure(Table& table, const QString& database);
QString productionComponentsFile();

// Shows FORM modally and gives the time from the Show call until the window
// is up with its load done; WORK runs then, before the window closes.
double timedShow(
    forms::Form& form, const std::function<void()>& work = [] {});
// Warms up, then the window's open against ENGINE, paired (WindowFigures.cpp).
std::pair<double, double> openAgainst(forms::Form& form, int rows,
                                      const std::function<void()>& engine);

// The child process of memoryFigures (the raw-material editor) and of
// serverFigures (EDITOR "product": the product editor).
int memoryChild(const QString& path, const QString& editor = QString());
// A child process of serverFigures: saves COUNT raw materials into DATABASE.
int saveChild(const QString& database, int count);

}  // namespace zendor::bench
