#pragma once

#include <QString>

#include "Bench.h"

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

// The child process of memoryFigures (the raw-material editor) and of
// serverFigures (EDITOR "product": the product editor).
int memoryChild(const QString& path, const QString& editor = QString());
// A child process of serverFigures: saves COUNT raw materials into DATABASE.
int saveChild(const QString& database, int count);

}  // namespace zendor::bench
