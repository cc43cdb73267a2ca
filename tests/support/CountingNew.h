// Counts global allocations in a test binary that links CountingNew.cpp, so that a test can show a
// path allocates nothing.
#pragma once

namespace testsupport {
// Calls of the global operator new so far.
long Allocations();
} // namespace testsupport
