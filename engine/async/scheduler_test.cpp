/*
 * Drives a Scheduler by hand, one frame per Step, and checks what runs in which frame. Most tests
 * use ManualFrames, while a few build a bare Scheduler and call it directly. Small coroutines
 * append to a vector or log on each resume, so the expected contents show both order and frame
 * number. Tasks start running at the call that makes them, so a coroutine is already at its first
 * wait before the first Step. The last test counts destroyed locals to show what becomes of
 * coroutines still waiting when the scheduler goes.
 */
#include "engine/async/scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/async_test_util.h"
#include "engine/async/awaitables.h"

namespace tovak::engine {
namespace {

using async_test::DestroyProbe;
using async_test::ManualFrames;
using async_test::ReportedExceptions;

TEST(SchedulerTest, PostedActionsRunInOrderAndLaterPostsWaitAFrame) {
  ManualFrames frames;
  std::vector<std::string> ran;
  frames.scheduler.Post([&] {
    ran.push_back("a");
    frames.scheduler.Post([&] { ran.push_back("posted during RunPosted"); });
  });
  // Joined before the first Step, so this post is queued behind "a" every time and the expected
  // order does not depend on thread timing.
  std::thread worker([&] { frames.scheduler.Post([&] { ran.push_back("from a worker"); }); });
  worker.join();

  frames.Step();
  EXPECT_THAT(ran, testing::ElementsAre("a", "from a worker"));
  frames.Step();
  EXPECT_THAT(ran, testing::ElementsAre("a", "from a worker", "posted during RunPosted"));
  EXPECT_THROW(frames.scheduler.Post(nullptr), std::invalid_argument);
}

TEST(SchedulerTest, AThrowingPostedActionIsReportedAndTheOthersStillRun) {
  ReportedExceptions reported;
  ManualFrames frames;
  int ran = 0;
  // The failing action goes first: the counter reaches 1 only if the queue carries on after the
  // exception.
  frames.scheduler.Post([] { throw std::runtime_error("posted failure"); });
  frames.scheduler.Post([&] { ++ran; });
  frames.Step();
  EXPECT_EQ(ran, 1);
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("posted failure"));
}

TEST(SchedulerTest, NowAndFrameCountAreThoseOfBeginFrame) {
  Scheduler scheduler;
  EXPECT_EQ(scheduler.FrameCount(), 0);
  EXPECT_EQ(scheduler.Now(DelayType::DeltaTime), 0);
  scheduler.BeginFrame(7, 1.5, 2.5, 3.5);
  EXPECT_EQ(scheduler.FrameCount(), 7);
  // These times are exact in binary, so plain equality works, and they differ so that a mixed-up
  // clock shows.
  EXPECT_EQ(scheduler.Now(DelayType::DeltaTime), 1.5);
  EXPECT_EQ(scheduler.Now(DelayType::UnscaledDeltaTime), 2.5);
  EXPECT_EQ(scheduler.Now(DelayType::Realtime), 3.5);
}

TEST(SchedulerTest, FrameFunctionsAreMainThreadOnlyAndDoNotNest) {
  ReportedExceptions reported;
  ManualFrames frames;
  EXPECT_TRUE(frames.scheduler.IsMainThread());
  // Starts at the value the test rejects, so a worker that never wrote it would fail the check.
  bool workerIsMain = true;
  bool workerThrew = false;
  std::thread worker([&] {
    workerIsMain = frames.scheduler.IsMainThread();
    try {
      frames.scheduler.RunPosted();
    } catch (const std::logic_error&) {
      workerThrew = true;
    }
  });
  worker.join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_TRUE(workerThrew);

  // The nested call throws inside a posted action, so the error arrives through the reported
  // exceptions and does not leave Step.
  frames.scheduler.Post([&] { frames.scheduler.RunUpdate(); });
  frames.Step();
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("Scheduler frame functions must not be re-entered"));
}

TEST(SchedulerTest, CurrentIsWhatWasInstalledAndClearedWhenItIsDestroyed) {
  // Needs every earlier test in the process to have left no scheduler installed.
  EXPECT_EQ(Scheduler::Current(), nullptr);
  {
    Scheduler scheduler;
    Scheduler::SetCurrent(&scheduler);
    EXPECT_EQ(Scheduler::Current(), &scheduler);
  }
  EXPECT_EQ(Scheduler::Current(), nullptr);
}

TEST(SchedulerTest, PoolIsMadeOnceWithOneToFourThreads) {
  Scheduler scheduler;
  ThreadPool& pool = scheduler.Pool();
  EXPECT_EQ(&pool, &scheduler.Pool());
  EXPECT_GE(pool.Size(), 1u);
  EXPECT_LE(pool.Size(), 4u);
}

// Records, per resume, the frame it resumed in and the phase it resumed from.
Task<void> StepFrames(int count, Scheduler* scheduler, std::vector<int64_t>* resumedIn) {
  for (int i = 0; i < count; ++i) {
    auto next = NextFrame();
    co_await next;
    resumedIn->push_back(scheduler->FrameCount());
  }
}

TEST(SchedulerTest, NextFrameResumesExactlyOneFrameLater) {
  ManualFrames frames;
  std::vector<int64_t> beforeAnyFrame, startedInRunPosted, startedInEndOfFrame;
  Task<void> early = StepFrames(3, &frames.scheduler, &beforeAnyFrame);
  Task<void> posted, endOfFrame;
  // The coroutine starts inside frame 1, so its first NextFrame must wait for frame 2, giving 2
  // and 3.
  frames.scheduler.Post([&] { posted = StepFrames(2, &frames.scheduler, &startedInRunPosted); });
  // Captures nothing: parameters are copied into the coroutine frame, while captures would stay in
  // the closure object.
  auto startAtEnd = [](Scheduler* s, std::vector<int64_t>* out, Task<void>* started) -> Task<void> {
    auto end = EndOfFrame();
    co_await end;
    *started = StepFrames(1, s, out);
  };
  // Waits before any frame, resumes at the end of frame 1 and starts StepFrames there, whose
  // single resume falls in frame 2.
  Task<void> starter = startAtEnd(&frames.scheduler, &startedInEndOfFrame, &endOfFrame);

  frames.Steps(4);
  EXPECT_THAT(beforeAnyFrame, testing::ElementsAre(1, 2, 3));
  EXPECT_THAT(startedInRunPosted, testing::ElementsAre(2, 3));
  EXPECT_THAT(startedInEndOfFrame, testing::ElementsAre(2));
  EXPECT_TRUE(early.IsCompletedSuccessfully());
  EXPECT_TRUE(posted.IsCompletedSuccessfully());
}

Task<void> Log(std::vector<std::string>* log, std::string name, bool nextFrameFirst) {
  if (nextFrameFirst) {
    auto next = NextFrame();
    co_await next;
    log->push_back(name + " update");
  }
  auto end = EndOfFrame();
  co_await end;
  log->push_back(name + " end");
  auto again = EndOfFrame();
  co_await again;
  log->push_back(name + " end again");
}

TEST(SchedulerTest, EndOfFrameResumesAfterUpdateInTheOrderOfWaiting) {
  ManualFrames frames;
  std::vector<std::string> log;
  // a and c are waiting for the end of the frame before Step begins; b joins them only after its
  // update, hence the order a, c, b.
  Task<void> a = Log(&log, "a", false);
  Task<void> b = Log(&log, "b", true);
  Task<void> c = Log(&log, "c", false);

  frames.Step();
  // b waited for EndOfFrame during RunUpdate: same frame. a and c waited again during RunEndOfFrame:
  // next frame.
  EXPECT_THAT(log, testing::ElementsAre("b update", "a end", "c end", "b end"));
  log.clear();
  frames.Step();
  EXPECT_THAT(log, testing::ElementsAre("a end again", "c end again", "b end again"));
}

Task<void> WaitForever(int* destroyed, int kind) {
  // The loop never exits, so this probe is destroyed only when the frame itself is.
  DestroyProbe probe(destroyed);
  for (;;) {
    if (kind == 0) {
      auto next = NextFrame();
      co_await next;
    } else if (kind == 1) {
      auto end = EndOfFrame();
      co_await end;
    } else if (kind == 2) {
      auto delay = Delay(1000000);
      co_await delay;
    } else {
      auto never = WaitUntil([] { return false; });
      co_await never;
    }
  }
}

template <class T>
Task<void> AwaitWith(Task<T> inner, int* destroyed) {
  DestroyProbe probe(destroyed);
  co_await inner;
}

TEST(SchedulerTest, DestroyingTheSchedulerDestroysEveryWaitingFrame) {
  int destroyed = 0;
  int postedDestroyed = 0;
  bool postedRan = false;
  // Outlives the scheduler, so the tasks can still be queried after their coroutines are gone.
  std::vector<Task<void>> tasks;
  {
    ManualFrames frames;
    for (int kind = 0; kind < 4; ++kind) tasks.push_back(WaitForever(&destroyed, kind));
    // A awaits B awaits NextFrame: destroying B cascades up to A.
    tasks.push_back(AwaitWith(WaitForever(&destroyed, 0), &destroyed));
    frames.Steps(2);
    EXPECT_EQ(destroyed, 0);

    // Whether or not the job has posted its result yet, no RunPosted will deliver it.
    tasks.push_back(AwaitWith(RunOnThreadPool([] { return 1; }), &destroyed));
    auto probe = std::make_shared<DestroyProbe>(&postedDestroyed);
    frames.scheduler.Post([probe, &postedRan] { postedRan = true; });
    // Leaves the queued action as the only owner, so the count rises only when that action is
    // dropped.
    probe.reset();
  }
  // Four plain waiters, two for the nested pair and one awaiting the pool job: 4 + 2 + 1 = 7.
  EXPECT_EQ(destroyed, 7);
  EXPECT_EQ(postedDestroyed, 1);
  EXPECT_FALSE(postedRan);
  // A destroyed coroutine leaves its task unfinished, neither failed nor canceled.
  for (const auto& task : tasks) EXPECT_FALSE(task.IsCompleted());
}

}  // namespace
}  // namespace tovak::engine
