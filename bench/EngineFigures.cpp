// The engine-level figures: the Hungarian order of the name columns against
// SQLite's own NOCASE, and opening the database file.

#include "Bench.h"
#include "Figures.h"
#include "data/Database.h"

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

// Opening the file as start-up does: the login, the URI open, the schema
// checks and the structure check of every page, against a bare open that
// reads one count.
void fileOpenFigures(Table& table) {
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        data::Workspace workspace("ZENDOR", "admin", "");
        const auto [program, engine] = pairedMedians(
            21, [&] { return elapsedMs([&] { (void)workspace.openDatabase(file.path()); }); },
            [&] {
                return elapsedMs([&] {
                    PlainConnection plain(file.path());
                    plain.readAll("select count(*) from Alapanyag");
                });
            });
        table.add({"file", "open the database file, every check included", rows, program, engine});
    }
}

}  // namespace zendor::bench
