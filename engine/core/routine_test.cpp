#include <gtest/gtest.h>

#include "engine/async/awaitables.h"
#include "engine/core/behaviour.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

struct Stepper : Behaviour {
  int steps = 0;
  bool cleanedUp = false;
  Task<void> Loop(CancellationToken token) {
    struct Cleanup {
      Stepper* self;
      ~Cleanup() { self->cleanedUp = true; }
    } cleanup{this};
    while (true) {
      auto frame = NextFrame(token);
      co_await frame;
      ++steps;
    }
  }
  RoutineHandle Begin() {
    return StartRoutine([this](CancellationToken token) { return Loop(token); });
  }
};

TEST(RoutineTest, StepsOncePerFrameAndStopsOnDisable) {
  World world;
  auto* s = world.Create("s")->AddComponent<Stepper>();
  ASSERT_NE(s->Begin(), 0u);
  world.Step(3);
  EXPECT_EQ(s->steps, 3);
  s->SetEnabled(false);
  world.Step(3);
  EXPECT_EQ(s->steps, 3);
  EXPECT_TRUE(s->cleanedUp);
  EXPECT_EQ(s->RunningRoutineCount(), 0u);
}

TEST(RoutineTest, StopRoutineStopsOnlyThatOne) {
  World world;
  auto* s = world.Create("s")->AddComponent<Stepper>();
  const RoutineHandle first = s->Begin();
  s->Begin();
  world.Step(2);
  EXPECT_EQ(s->steps, 4);
  s->StopRoutine(first);
  world.Step(2);
  EXPECT_EQ(s->steps, 6);
  EXPECT_EQ(s->RunningRoutineCount(), 1u);
}

TEST(RoutineTest, RefusedWhileInactiveAndStoppedByDestroy) {
  World world;
  testing::LogCapture log;
  auto* go = world.Create("s");
  auto* s = go->AddComponent<Stepper>();
  go->SetActive(false);
  EXPECT_EQ(s->Begin(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  go->SetActive(true);
  s->Begin();
  world.Step();
  Object::Destroy(go);
  world.Step(3);  // the routine must not touch the destroyed behaviour
  EXPECT_EQ(world.GetEngine().ActiveScene().rootCount(), 0);
}

TEST(RoutineTest, DestroyTokenIsCancelledWhenTheBehaviourGoes) {
  World world;
  auto* go = world.Create("s");
  auto* s = go->AddComponent<Stepper>();
  CancellationToken token = s->DestroyToken();
  bool delayCanceled = false;
  auto waiter = [](CancellationToken t, bool* canceled) -> Task<void> {
    try {
      auto delay = Delay(10000, DelayType::DeltaTime, t);
      co_await delay;
    } catch (const OperationCanceled&) {
      *canceled = true;
    }
  };
  waiter(token, &delayCanceled).Forget();
  world.Step();
  EXPECT_FALSE(token.IsCancellationRequested());
  Object::Destroy(go);
  world.Step();
  EXPECT_TRUE(token.IsCancellationRequested());
  world.Step();
  EXPECT_TRUE(delayCanceled);
}

TEST(RoutineTest, ThreadPoolWorkResumesOnTheMainThread) {
  World world;
  const auto mainThread = std::this_thread::get_id();
  auto work = []() -> Task<std::thread::id> {
    auto pooled = RunOnThreadPool([] { return std::this_thread::get_id(); });
    const std::thread::id worker = co_await pooled;
    EXPECT_NE(worker, std::this_thread::get_id());
    co_return std::this_thread::get_id();
  };
  Task<std::thread::id> task = work();
  EXPECT_EQ(world.Run(task), mainThread);
}

}  // namespace
}  // namespace tovak::engine
