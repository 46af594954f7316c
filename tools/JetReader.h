#pragma once

// Reading an old Jet file happens in a child process: libmdb parses an
// undocumented format, and on a damaged file it can loop while its memory
// grows without end, crash, or print warnings and hex dumps. The child is
// zendor-db itself, started with a hidden first argument; it runs under a
// memory, a CPU-time and a wall-clock limit, its own output goes nowhere, and
// it streams what it reads to the parent as frames on its standard output.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zendor::tools::jet {

// The hidden first argument that makes zendor-db the reader child.
inline constexpr char kChildMode[] = "--jet-reader-child";

// What one reader child may use. The defaults are ample for the ten tables of
// a manufacturer's database; ZENDOR_DB_TEST_JET_LIMITS ("MiB,seconds,seconds")
// may only lower them, so that tests see a run-away stopped in moments.
struct Limits {
    int memoryMiB = 1024;  // address space (RLIMIT_AS)
    int cpuSeconds = 60;   // RLIMIT_CPU
    int wallSeconds = 120;
    static Limits fromEnvironment();
};

// The frames of the child's output: a kind byte, the payload's length (4
// bytes, big-endian) and the payload, written with QDataStream.
enum class Frame : char {
    Table = 'T',    // table name, column names, column kinds (ValueKind as int)
    Row = 'R',      // the values of one row (QVariantList)
    Count = 'N',    // rows the table definition states, rows read
    Failure = 'F',  // Failure code, table name
    Done = 'D',
};

enum class Failure : int { Open = 1, Catalogue = 2, Table = 3, Row = 4 };

constexpr int kFrameHeader = 5;
// No frame of ours comes near this; a longer one means a broken stream.
constexpr quint32 kMaxPayload = 64 * 1024 * 1024;

// The child's main: zendor-db --jet-reader-child MiB SECONDS tables PATH
// or ... rows PATH TABLE. Returns the exit code.
int runChild(int argc, char** argv);

}  // namespace zendor::tools::jet
