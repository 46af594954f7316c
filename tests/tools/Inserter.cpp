// Another program writing to a ZENDOR file: inserts raw materials one
// transaction at a time, each with its Seq counter, as the editors do, until
// it is killed. Prints "ready" after the first commit.
//   zendor-test-inserter FILE
// With COUNT, at most COUNT rows, and each key once its row is committed
// (after "ready"), so that a test can tell which rows must be in the file.
//   zendor-test-inserter FILE COUNT

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        return 2;
    }
    const long count = argc == 3 ? std::atol(argv[2]) : 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    const char* insert =
        "BEGIN IMMEDIATE;"
        "UPDATE Seq SET LAST_ID = LAST_ID + 1 WHERE \"table\" = 'Alapanyag';"
        "INSERT INTO Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
        "AFA_KAT, MEMO) SELECT LAST_ID, 'Tétel ' || LAST_ID, '', 1, 0, 0, '1101', 0.25, "
        "NULL FROM Seq WHERE \"table\" = 'Alapanyag';";
    sqlite3_stmt* key = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT LAST_ID FROM Seq WHERE \"table\" = 'Alapanyag'", -1, &key,
                           nullptr) != SQLITE_OK) {
        return 1;
    }
    for (long n = 0; count == 0 || n < count;) {
        long long written = 0;
        if (sqlite3_exec(db, insert, nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_step(key) == SQLITE_ROW) {
            written = sqlite3_column_int64(key, 0);
        }
        sqlite3_reset(key);
        if (written == 0 || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            continue;
        }
        if (n == 0) {
            std::puts("ready");
        }
        if (count != 0) {
            std::printf("%lld\n", written);
        }
        if (n == 0 || count != 0) {
            std::fflush(stdout);
        }
        ++n;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    sqlite3_finalize(key);
    sqlite3_close(db);
    return 0;
}
