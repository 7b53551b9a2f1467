// Rounds of a game differ a little in how many routines wait at once (a gate's chips come on top of the
// hundred dropped). A round that goes a third past the busiest one before must find the room for its
// extra coroutine frames and wait states in a few allocations at most, not one per frame and state.

#include <gtest/gtest.h>

#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/awaitables.h"
#include "engine/testing/world.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

engine::Task<void> WaitTwice(int milliseconds, int* ended) {
  auto first = engine::Delay(milliseconds);
  co_await first;
  auto second = engine::NextFrame();
  co_await second;
  ++*ended;
}

TEST(RisingWaitPeakAllocationTest, APeakAThirdAboveTheLastTakesItsRoomInAFewAllocations) {
  engine::testing::World world{20};
  std::vector<engine::Task<void>> tasks;
  tasks.reserve(400);
  int ended = 0;
  const auto round = [&](int routines) {
    tasks.clear();
    for (int i = 0; i < routines; ++i) tasks.push_back(WaitTwice(100 + i % 5 * 20, &ended));
    world.StepFor(1000);
  };
  round(120);
  round(120);
  ended = 0;
  // 40 more of each block than ever before: one at a time that would be 80 allocations and more.
  EXPECT_LE(AllocationsDuring([&] { round(160); }), 8);
  EXPECT_EQ(ended, 160);
  EXPECT_EQ(AllocationsDuring([&] { round(160); }), 0);
}

}  // namespace
}  // namespace tovak::app
