// Coroutines started every frame allocate nothing once warm: their frames, task states, waits and owners
// come from kept blocks, whether they finish at once, wait for frames, for time with a cancellation token,
// for another task or for a task completed by hand.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/allocation_counter.h"
#include "engine/async/async.h"
#include "engine/testing/world.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

engine::Task<int> AfterFrames(int value, engine::CancellationToken token) {
  auto wait = engine::Delay(50, engine::DelayType::DeltaTime, token);
  co_await wait;
  auto next = engine::NextFrame();
  co_await next;
  co_return value + 1;
}

engine::Task<void> Chain(int value, engine::CancellationToken token, engine::Task<int> handMade, int64_t* sum) {
  if (value < 0) co_return;
  auto inner = AfterFrames(value, token);
  *sum += co_await inner;
  *sum += co_await handMade;
}

TEST(TaskAllocationTest, TasksStartedEveryFrameAllocateNothingOnceWarm) {
  engine::testing::World world;
  engine::TaskOwner owner;
  engine::CancellationTokenSource source;
  int64_t sum = 0;
  const auto frameOfStarts = [&](int i) {
    engine::TaskCompletionSource<int> completion;
    Chain(i, source.Token(), completion.GetTask(), &sum).ForgetOwnedBy(owner);
    Chain(-1, {}, engine::Task<int>::FromResult(0), &sum).ForgetOwnedBy(owner);
    world.Step();
    completion.SetResult(1);
  };
  for (int i = 0; i < 60; ++i) frameOfStarts(i);
  world.StepFor(200);
  const int64_t warm = sum;

  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 60; ++i) frameOfStarts(i);
              world.StepFor(200);
            }),
            0);
  EXPECT_EQ(sum - warm, warm) << "every chain finished as in the warm-up";
  EXPECT_EQ(owner.PendingCount(), 0u);
}

}  // namespace
}  // namespace tovak::app
