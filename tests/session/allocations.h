// Every allocation of the session test program is counted, so that a test can show a stretch of
// code takes none.
#pragma once

namespace zr::test {

// Calls of operator new and new[] since the program started.
long allocations();

}  // namespace zr::test
