/*
 * Holds the process at a named point until a newline or end of input arrives; the environment is
 * consulted once per process.
 */
#include "tools/TestPause.h"

#include <QtGlobal>
#include <cstdio>

namespace zendor::tools {

void pauseForTest(const char* moment) {
    static const bool pauses = qEnvironmentVariableIsSet("ZENDOR_DB_TEST_PAUSES");
    if (!pauses) {
        return;
    }
    std::fprintf(stderr, "[pause %s]\n", moment);
    std::fflush(stderr);
    for (int c = std::fgetc(stdin); c != '\n' && c != EOF; c = std::fgetc(stdin)) {
    }
}

}  // namespace zendor::tools
