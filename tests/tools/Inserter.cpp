// Another program writing to a ZENDOR file: inserts raw materials one
// transaction at a time, each with its Seq counter, as the editors do, until
// it is killed. Prints "ready" after the first commit.
//   zendor-test-inserter FILE

#include <sqlite3.h>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    const char* sql =
        "BEGIN IMMEDIATE;"
        "UPDATE Seq SET LAST_ID = LAST_ID + 1 WHERE \"table\" = 'Alapanyag';"
        "INSERT INTO Alapanyag SELECT LAST_ID, 'Tétel ' || LAST_ID, '', 1, 0, 0, '1101', 0.27, "
        "NULL FROM Seq WHERE \"table\" = 'Alapanyag';"
        "COMMIT;";
    for (long n = 0;; ++n) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
