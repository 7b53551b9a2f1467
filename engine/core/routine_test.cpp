/*
 * Tests how routines and tasks tied to a behaviour start, step and end, by driving a World frame
 * by frame. The helper behaviours keep a local Cleanup object in their coroutines; its destructor
 * records that the coroutine frame was really destroyed, which a step counter alone could not
 * show. Where a test must look at the outcome after the behaviour is gone, the counters live in
 * the test and the behaviour holds pointers to them.
 */
#include <gtest/gtest.h>

#include "engine/async/awaitables.h"
#include "engine/core/behaviour.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

// Counts a step each time its routine resumes from a frame wait. The loop has no exit of its own,
// so cleanedUp turns true only when the coroutine is unwound from outside. Cleanup writes through
// self, so the routine has to be unwound while the behaviour still exists.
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
  // StartRoutine returns 0 when it refuses, so a nonzero handle shows that the routine was
  // accepted.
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
  // Two loops share one counter: 2 routines times 2 frames is 4. After the first is stopped, the
  // other adds 2 more, giving 6.
  EXPECT_EQ(s->steps, 4);
  s->StopRoutine(first);
  world.Step(2);
  EXPECT_EQ(s->steps, 6);
  EXPECT_EQ(s->RunningRoutineCount(), 1u);
}

TEST(RoutineTest, AHandleOfAStoppedRoutineNeverStopsOneStartedLaterInItsPlace) {
  World world;
  auto* s = world.Create("s")->AddComponent<Stepper>();
  const RoutineHandle stopped = s->Begin();
  s->StopRoutine(stopped);
  const RoutineHandle later = s->Begin();
  EXPECT_NE(later, stopped);
  // The old handle is used while the later routine runs; if it matched by place alone, the later
  // one would stop and steps would stay 0. Handle 0 must match nothing either.
  s->StopRoutine(stopped);
  s->StopRoutine(0);
  world.Step(2);
  EXPECT_EQ(s->steps, 2);
  EXPECT_EQ(s->RunningRoutineCount(), 1u);
  // Nor does the handle of the routine that took the place, once it is stopped in turn.
  s->StopRoutine(later);
  const RoutineHandle third = s->Begin();
  s->StopRoutine(later);
  world.Step();
  // Only the third routine is left to run: 2 steps from before plus 1.
  EXPECT_EQ(s->steps, 3);
  EXPECT_NE(third, later);
}

TEST(RoutineTest, RefusedWhileInactiveAndStoppedByDestroy) {
  World world;
  testing::LogCapture log;
  auto* go = world.Create("s");
  auto* s = go->AddComponent<Stepper>();
  go->SetActive(false);
  // The inactive object makes StartRoutine refuse with handle 0 and one logged error, rather than
  // start a routine that waits for activation.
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
  // Taken before the destroy and kept by value, so it can still be queried once the behaviour is
  // freed.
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
  // The lambda captures nothing and takes the token and pointer by value, so the coroutine frame
  // holds all it needs across its waits.
  waiter(token, &delayCanceled).Forget();
  world.Step();
  EXPECT_FALSE(token.IsCancellationRequested());
  Object::Destroy(go);
  world.Step();
  EXPECT_TRUE(token.IsCancellationRequested());
  // One more step before checking the waiter, so the test does not require it to resume in the
  // same step that cancelled the token.
  world.Step();
  EXPECT_TRUE(delayCanceled);
}

// A routine whose combined wait has parts its own token does not end: they belong to other objects.
struct MixedWaiter : Behaviour {
  // These point at the test's own variables, which are still read after the Destroy case has freed
  // this behaviour.
  int* resumed = nullptr;
  int* destroyed = nullptr;
  CancellationToken other;  // another behaviour's DestroyToken, or none
  Task<void> Wait(CancellationToken token, bool any) {
    struct Cleanup {
      int* destroyed;
      ~Cleanup() { ++*destroyed; }
    } cleanup{destroyed};
    auto frames = [](int count, CancellationToken t) -> Task<void> {
      for (int i = 0; i < count; ++i) {
        auto frame = NextFrame(t);
        co_await frame;
      }
    };
    if (any) {
      // Both parts listen only to the other token, so cancelling the routine's own token ends
      // neither of them.
      auto first = WhenAny(Delay(1000, DelayType::DeltaTime, other), frames(50, other));
      co_await first;
    } else {
      // Mixed on purpose: the short delay follows the routine's token, while the 50-frame part
      // does not and holds up the whole wait.
      auto all = WhenAll(Delay(10, DelayType::DeltaTime, token), frames(50, other));
      co_await all;
    }
    ++*resumed;
    name();  // reads the behaviour: after a destroy, a use after free under the sanitizers
  }
};

// Runs every way of stopping against both kinds of wait, with and without another object's token:
// 5 x 2 x 2 = 20 fresh worlds. In each, the stop itself must destroy the waiting coroutine exactly
// once, and nothing may resume it later, even though parts of its wait were never cancelled.
TEST(RoutineTest, AStoppedRoutineWaitingOnWaitsOfOtherTokensIsDestroyedThereAndNeverResumed) {
  enum class Stop { StopRoutine, StopAll, Disable, Deactivate, Destroy };
  for (Stop stop : {Stop::StopRoutine, Stop::StopAll, Stop::Disable, Stop::Deactivate, Stop::Destroy}) {
    for (bool any : {false, true}) {
      for (bool otherObject : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "stop " << static_cast<int>(stop) << (any ? " WhenAny" : " WhenAll")
                                          << (otherObject ? ", another's DestroyToken" : ", no token"));
        World world;
        int resumed = 0;
        int destroyed = 0;
        auto* keeper = world.Create("keeper")->AddComponent<Stepper>();
        auto* go = world.Create("w");
        auto* w = go->AddComponent<MixedWaiter>();
        w->resumed = &resumed;
        w->destroyed = &destroyed;
        // The keeper is never stopped or destroyed here, so its token stays uncancelled through
        // the checks.
        if (otherObject) w->other = keeper->DestroyToken();
        const RoutineHandle handle = w->StartRoutine([w, any](CancellationToken t) { return w->Wait(t, any); });
        world.Step(3);  // the delay of the routine's own token has ended: only the others' parts wait
        ASSERT_EQ(destroyed, 0);
        switch (stop) {
          case Stop::StopRoutine:
            w->StopRoutine(handle);
            break;
          case Stop::StopAll:
            w->StopAllRoutines();
            break;
          case Stop::Disable:
            w->SetEnabled(false);
            break;
          case Stop::Deactivate:
            go->SetActive(false);
            break;
          case Stop::Destroy:
            Object::Destroy(go);
            // Destroy is deferred to the end of the frame, so only this case needs a step before
            // the check below.
            world.Step();
            break;
        }
        EXPECT_EQ(destroyed, 1) << "destroyed by the stop itself";
        // Longer than the 50 frames of the uncancelled part, so a leftover wait would finish
        // within these steps and show up in resumed or destroyed.
        world.Step(60);
        EXPECT_EQ(resumed, 0);
        EXPECT_EQ(destroyed, 1);
      }
    }
  }
}

// Waits a set number of frames without a token, so nothing in the wait itself reacts to the
// behaviour. resumed counts runs that reach the end; destroyed also counts those cut short.
struct OwnedWaiter : Behaviour {
  int* resumed = nullptr;
  int* destroyed = nullptr;
  Task<void> Wait(int frames) {
    struct Cleanup {
      int* destroyed;
      ~Cleanup() { ++*destroyed; }
    } cleanup{destroyed};
    for (int i = 0; i < frames; ++i) {
      auto frame = NextFrame();
      co_await frame;
    }
    ++*resumed;
  }
};

TEST(RoutineTest, ABehavioursOwnedTasksEndWithItsDestroyAndNotBefore) {
  World world;
  int resumed = 0;
  int destroyed = 0;
  auto* go = world.Create("o");
  auto* o = go->AddComponent<OwnedWaiter>();
  o->resumed = &resumed;
  o->destroyed = &destroyed;
  o->Wait(2).ForgetOwnedBy(o->OwnedTasks());
  o->Wait(50).ForgetOwnedBy(o->OwnedTasks());
  o->SetEnabled(false);  // unlike a routine, an owned task lives on while its behaviour is disabled
  world.Step(3);
  // The 2-frame task has finished and freed its frame, even though the behaviour is disabled; the
  // 50-frame one is still waiting, so both counters read 1.
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(destroyed, 1);
  Object::Destroy(go);
  world.Step();
  // Destroying the owner unwinds the remaining task. It never gets to its end, so resumed stays 1
  // below, even after 60 more frames.
  EXPECT_EQ(destroyed, 2);
  world.Step(60);
  EXPECT_EQ(resumed, 1);
}

TEST(RoutineTest, ThreadPoolWorkResumesOnTheMainThread) {
  World world;
  const auto mainThread = std::this_thread::get_id();
  auto work = []() -> Task<std::thread::id> {
    auto pooled = RunOnThreadPool([] { return std::this_thread::get_id(); });
    // The awaited value is the id of the thread that ran the lambda; get_id() after the co_await
    // tells where the coroutine itself resumed.
    const std::thread::id worker = co_await pooled;
    EXPECT_NE(worker, std::this_thread::get_id());
    co_return std::this_thread::get_id();
  };
  Task<std::thread::id> task = work();
  EXPECT_EQ(world.Run(task), mainThread);
}

}  // namespace
}  // namespace tovak::engine
