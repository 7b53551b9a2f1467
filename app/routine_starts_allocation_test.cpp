// Routines start and end by the hundred in a round: every chip's timer runs on the timer host's routine,
// and a round's landings restart the menu's popup check. Once the routine slots and their owners are
// warm, starting routines, letting them end, stopping them and disabling their behaviour allocate nothing.

#include <gtest/gtest.h>

#include <memory>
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

// A routine in the shape of the menu's popup check: stopped and started again, it waits a few frames on
// its token and then looks once. (A wait that throws when cancelled allocates its exception.)
struct DelayedCheck : engine::Behaviour {
  engine::RoutineHandle routine = 0;
  int checks = 0;
  engine::Task<void> Check(engine::CancellationToken token) {
    for (int i = 0; i < 3; ++i) {
      auto frame = engine::NextFrameUnlessCanceled(token);
      if (!co_await frame) co_return;
    }
    ++checks;
  }
  void Restart() {
    if (routine != 0) StopRoutine(routine);
    routine = StartRoutine([this](engine::CancellationToken token) { return Check(token); });
  }
};

TEST(RoutineStartsAllocationTest, TimersStartedAndStoppedAllocateNothingOnceWarm) {
  engine::testing::World world{100};
  std::vector<std::unique_ptr<game::Timer>> timers;
  for (int i = 0; i < 100; ++i) timers.push_back(std::make_unique<game::Timer>(0, 300 + 100 * (i % 3)));
  int stopped = 0;
  const auto round = [&] {
    for (auto& timer : timers) timer->Start();
    world.Step(2);
    for (auto& timer : timers) timer->Stop();
    for (auto& timer : timers) stopped += timer->IsRunning() ? 0 : 1;
  };
  // An owner keeps its last routines' ended states until its frame list next fills up.
  for (int i = 0; i < 20; ++i) round();
  stopped = 0;
  EXPECT_EQ(AllocationsDuring(round), 0);
  EXPECT_EQ(stopped, 100);
  EXPECT_EQ(game::TimerManager::Instance()->RunningRoutineCount(), 0u);
}

TEST(RoutineStartsAllocationTest, RestartedChecksEndedAndDisabledRoutinesAllocateNothingOnceWarm) {
  engine::testing::World world{20};
  auto* check = world.Create("menu")->AddComponent<DelayedCheck>();
  const auto round = [&] {
    check->Restart();
    world.Step();
    check->Restart();  // stops the waiting one
    world.Step(4);     // the second one ends
    check->Restart();
    check->SetEnabled(false);  // stops it through the disable
    check->SetEnabled(true);
  };
  for (int i = 0; i < 20; ++i) round();
  check->checks = 0;
  EXPECT_EQ(AllocationsDuring(round), 0);
  EXPECT_EQ(check->checks, 1);
  EXPECT_EQ(check->RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace tovak::app
