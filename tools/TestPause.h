#pragma once

namespace zendor::tools {

// For the tests of the file's write lock: with ZENDOR_DB_TEST_PAUSES set,
// zendor-db stops at the named moments of a write ("begun", "copied",
// "written"), says so on standard error ("[pause copied]") and goes on when
// a line arrives on standard input, so that another process can look at the
// file's locks at each of them. Without the variable, nothing.
void pauseForTest(const char* moment);

}  // namespace zendor::tools
