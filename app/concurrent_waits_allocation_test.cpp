// A drop starts a hundred chips in one frame, and each chip's coroutine waits on its own delay: several
// hundred waits' frames and task states are alive at once, all of the same size. Once one such batch has
// run, the next allocates nothing: the blocks the first one freed are all kept for it.

#include <gtest/gtest.h>

#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/awaitables.h"
#include "engine/testing/world.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

engine::Task<void> WaitThenCount(int milliseconds, int* ended) {
  auto first = engine::Delay(milliseconds);
  co_await first;
  auto second = engine::Delay(milliseconds);
  co_await second;
  ++*ended;
}

TEST(ConcurrentWaitsAllocationTest, ABatchOfManyWaitsAliveAtOnceAllocatesNothingOnceOneBatchRan) {
  engine::testing::World world{20};
  constexpr int kWaits = 300;  // three drops' worth
  std::vector<engine::Task<void>> tasks;
  tasks.reserve(kWaits);
  int ended = 0;
  const auto batch = [&] {
    tasks.clear();
    for (int i = 0; i < kWaits; ++i) tasks.push_back(WaitThenCount(100 + i % 7 * 20, &ended));
    world.StepFor(1000);
  };
  batch();
  ended = 0;
  EXPECT_EQ(AllocationsDuring(batch), 0);
  EXPECT_EQ(ended, kWaits);
}

}  // namespace
}  // namespace tovak::app
