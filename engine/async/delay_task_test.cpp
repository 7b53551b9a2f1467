// A Delay's task is completed by the scheduler itself, without a coroutine of its own. Seeded plans of
// routines that wait on delays among frame waits, with cancellations before and during the waits and
// routines stopped at once, must play out exactly as the same routines waiting in place on the
// scheduler for the same time (DelayInPlace): the same resumptions in the same order, the same outcomes, and the
// same frames destroyed when the scheduler goes away with waits still queued.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/async_test_util.h"
#include "engine/async/awaitables.h"

namespace tovak::engine {
namespace {

using async_test::DestroyProbe;
using async_test::ManualFrames;

struct Step {
  int kind;  // 0: a delay, 1: a next frame, 2: an end of frame
  int milliseconds;
  DelayType type;
};

struct Plan {
  std::vector<std::vector<Step>> routines;
  std::vector<int> startFrame;
  std::vector<int> cancelFrame;  // -1: never; 0: cancelled before it starts
  std::vector<bool> resumeAtOnce;
};

Plan MakePlan(unsigned seed) {
  std::mt19937 random(seed);
  Plan plan;
  constexpr int kRoutines = 30;
  const DelayType types[] = {DelayType::DeltaTime, DelayType::UnscaledDeltaTime, DelayType::Realtime};
  for (int r = 0; r < kRoutines; ++r) {
    std::vector<Step> steps(std::uniform_int_distribution<size_t>(1, 5)(random));
    for (Step& step : steps) {
      step.kind = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? std::uniform_int_distribution<int>(1, 2)(random) : 0;
      step.milliseconds = std::uniform_int_distribution<int>(0, 6)(random) * 10 + std::uniform_int_distribution<int>(0, 1)(random) * 5;
      step.type = types[std::uniform_int_distribution<int>(0, 2)(random)];
    }
    plan.routines.push_back(steps);
    plan.startFrame.push_back(std::uniform_int_distribution<int>(1, 6)(random));
    const int cancel = std::uniform_int_distribution<int>(-6, 12)(random);
    plan.cancelFrame.push_back(cancel < 0 ? -1 : cancel);
    plan.resumeAtOnce.push_back(std::uniform_int_distribution<int>(0, 1)(random) == 1);
  }
  return plan;
}

// Runs the plan; `byTask` picks Delay, else the coroutine wait for the same time. The log lists each
// resumption and ending as "frame:routine:what".
std::vector<std::string> Play(const Plan& plan, bool byTask) {
  std::vector<std::string> log;
  int destroyed = 0;
  {
    ManualFrames frames;
    frames.timeScale = 0.5;
    std::vector<std::unique_ptr<CancellationTokenSource>> sources;
    for (size_t r = 0; r < plan.routines.size(); ++r) sources.push_back(std::make_unique<CancellationTokenSource>());
    std::vector<Task<void>> tasks;
    auto routine = [&](size_t r, CancellationToken token) -> Task<void> {
      DestroyProbe probe(&destroyed);
      const std::string name = std::to_string(r);
      try {
        for (const Step& step : plan.routines[r]) {
          if (step.kind == 1) {
            auto next = NextFrame(token);
            co_await next;
          } else if (step.kind == 2) {
            auto end = EndOfFrame(token);
            co_await end;
          } else if (byTask) {
            auto wait = Delay(step.milliseconds, step.type, token);
            co_await wait;
          } else {
            auto wait = DelayInPlace(step.milliseconds, step.type, token);
            co_await wait;
          }
          log.push_back(std::to_string(frames.frame) + ":" + name + ":step");
        }
        log.push_back(std::to_string(frames.frame) + ":" + name + ":done");
      } catch (const OperationCanceled&) {
        log.push_back(std::to_string(frames.frame) + ":" + name + ":canceled");
      }
    };
    for (size_t r = 0; r < plan.routines.size(); ++r)
      if (plan.cancelFrame[r] == 0) sources[r]->Cancel();
    for (int frame = 1; frame <= 14; ++frame) {
      for (size_t r = 0; r < plan.routines.size(); ++r) {
        if (plan.startFrame[r] == frame) tasks.push_back(routine(r, sources[r]->Token()));
      }
      for (size_t r = 0; r < plan.routines.size(); ++r) {
        if (plan.cancelFrame[r] != frame) continue;
        sources[r]->Cancel();
        if (plan.resumeAtOnce[r]) frames.scheduler.ResumeCanceled();
      }
      frames.Step(frame % 3 == 0 ? 15 : 10, 20);
    }
    // Whatever still waits goes with the scheduler.
  }
  log.push_back("destroyed:" + std::to_string(destroyed));
  return log;
}

TEST(DelayTaskTest, SeededPlansPlayOutAsWithTheCoroutineWait) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Plan plan = MakePlan(seed);
    EXPECT_EQ(Play(plan, true), Play(plan, false));
  }
}

TEST(DelayTaskTest, AnAwaitedDelayCanceledWhileWaitingOrBeforeEndsCanceled) {
  ManualFrames frames;
  CancellationTokenSource before;
  before.Cancel();
  Task<void> early = Delay(10, DelayType::DeltaTime, before.Token());
  EXPECT_TRUE(early.IsCanceled());
  EXPECT_THROW((void)Delay(-1), std::invalid_argument);
  EXPECT_THROW(DelayInPlace(-1), std::invalid_argument);

  CancellationTokenSource later;
  Task<void> waiting = Delay(1000, DelayType::DeltaTime, later.Token());
  Task<void> plain = Delay(20);
  frames.Step();
  EXPECT_FALSE(waiting.IsCompleted());
  later.Cancel();
  frames.scheduler.ResumeCanceled();
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_FALSE(plain.IsCompleted());
  frames.Step();
  EXPECT_TRUE(plain.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace tovak::engine
