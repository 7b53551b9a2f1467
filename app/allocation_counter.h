#pragma once
// Counts the heap allocations of the calling thread, for tests that show a path allocates nothing. The
// counting replacements of operator new and delete live in allocation_counter_test.cpp, which only the
// app's test executable compiles. Work handed to other threads is not counted.

#include <cstdint>

namespace tovak::app::testing {

// Every form of operator new called by this thread so far.
int64_t AllocationsOnThisThread();

// The allocations this thread makes while running `work`.
template <class F>
int64_t AllocationsDuring(F&& work) {
  const int64_t before = AllocationsOnThisThread();
  work();
  return AllocationsOnThisThread() - before;
}

}  // namespace tovak::app::testing
