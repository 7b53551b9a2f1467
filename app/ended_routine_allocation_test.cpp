// Routines that end on their own or are stopped while they wait: a chip's timer that runs out ends its
// routine by itself, and the menu's popup check is stopped in the middle of its wait at every play. Once
// warm, neither allocates: the ended routine's owner gives its frame list back for the next one, and a
// wait that ends with a cancellation throws without making its message anew.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/awaitables.h"
#include "engine/core/behaviour.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/timer_manager.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(EndedRoutineAllocationTest, TimersThatRunOutByThemselvesAllocateNothingOnceWarm) {
  engine::testing::World world{100};
  std::vector<std::unique_ptr<game::Timer>> timers;
  int over = 0;
  for (int i = 0; i < 20; ++i)
    timers.push_back(std::make_unique<game::Timer>(0, 300 + 100 * (i % 3), nullptr, [&](game::Timer&) { ++over; }));
  const auto round = [&] {
    for (auto& timer : timers) timer->Start();
    world.StepFor(1000);
  };
  for (int i = 0; i < 20; ++i) round();
  over = 0;
  EXPECT_EQ(AllocationsDuring(round), 0);
  EXPECT_EQ(over, 20);
  EXPECT_EQ(game::TimerManager::Instance()->RunningRoutineCount(), 0u);
}

// A routine that waits with the throwing form of a delay and notes how its wait ended.
struct ThrowingWait : engine::Behaviour {
  engine::RoutineHandle routine = 0;
  int canceled = 0;
  engine::Task<void> Wait(engine::CancellationToken token) {
    try {
      auto wait = engine::Delay(10000, engine::DelayType::DeltaTime, token);
      co_await wait;
    } catch (const engine::OperationCanceled&) {
      ++canceled;
    }
  }
  void Begin() { routine = StartRoutine([this](engine::CancellationToken token) { return Wait(token); }); }
  void End() { StopRoutine(std::exchange(routine, 0)); }
};

TEST(EndedRoutineAllocationTest, AWaitStoppedByItsRoutinesStopThrowsWithoutAllocatingOnceWarm) {
  engine::testing::World world{20};
  auto* waiting = world.Create("menu")->AddComponent<ThrowingWait>();
  const auto round = [&] {
    waiting->Begin();
    world.Step();
    waiting->End();
    world.Step();
  };
  for (int i = 0; i < 20; ++i) round();
  waiting->canceled = 0;
  EXPECT_EQ(AllocationsDuring(round), 0);
  EXPECT_EQ(waiting->canceled, 1) << "the routine still heard its cancellation";
  EXPECT_EQ(waiting->RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace tovak::app
