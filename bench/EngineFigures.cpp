// The Hungarian order of the name columns against SQLite's own NOCASE.

#include "Bench.h"
#include "Figures.h"

namespace zendor::bench {

// The raw-material editor's statement through the C API, every column of
// every row read, on a connection with the engine layer's collation and on
// one with SQLite's NOCASE.
void orderFigures(Table& table) {
    const QString statement = "select * from Alapanyag order by nev";
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        PlainConnection hungarian(file.path(), true);
        PlainConnection nocase(file.path());
        const auto [h, n] = pairedMedians(
            rows > 10000 ? 11 : 21,
            [&] { return elapsedMs([&] { hungarian.readAll(statement); }); },
            [&] { return elapsedMs([&] { nocase.readAll(statement); }); });
        table.add({"order", "\"order by nev\": Hungarian against NOCASE", rows, h, n});
    }
}

}  // namespace zendor::bench
