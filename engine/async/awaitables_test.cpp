/*
 * Checks the async waits by moving time by hand: a ManualFrames supplies the scheduler and clocks,
 * a wait is started as a Task, and its state is read between calls to Step. A frame wait therefore
 * moves on only when the test steps, which makes exact frame counts testable. ManualFrames must be
 * constructed before a wait starts, since starting one without a scheduler is an error, which one
 * test checks by leaving it out. Combinators are driven through TaskCompletionSource, so the order
 * of completion is chosen by the test. Only the thread pool tests depend on real threads, and they
 * step frames until the result arrives.
 */
#include "engine/async/awaitables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/async_test_util.h"

namespace tovak::engine {
namespace {

using async_test::ManualFrames;
using async_test::ReportedExceptions;

// Watchdog for waits on real threads: a bounded number of frames instead of a sleep.
constexpr int kMaxSpinFrames = 1'000'000;

// Wraps the awaitable in a task so its state can be queried. Whatever the co_await throws,
// cancellation included, is held by the task instead of reaching the caller.
Task<void> AwaitFrame(CancellationToken token) {
  auto next = NextFrame(token);
  co_await next;
}

// Started between two steps, this completes within the very next Step.
Task<void> AwaitEndOfFrame(CancellationToken token) {
  auto end = EndOfFrame(token);
  co_await end;
}

TEST(AwaitablesTest, DelayCountsItsKindOfTime) {
  struct Case {
    const char* name;
    // Selects which clock is counted: scaled game time, unscaled game time or the real clock.
    DelayType type;
    double timeScale;
    // How far the real clock moves per frame, set apart from the fixed 10 ms game step so the two
    // cannot be confused.
    int realMsPerFrame;
    int delayMs;
    // The value of frames.frame once the delay has completed, counted from a fresh ManualFrames
    // for each case.
    int64_t doneInFrame;
  };
  // At half speed a 10 ms step counts as 5 ms, so 30 ms takes 6 frames. In real time 20 ms is
  // short of 30 and 40 is past it, so frame 2 ends the wait.
  const Case cases[] = {
      {"scaled", DelayType::DeltaTime, 1.0, 10, 30, 3},
      {"scaled, half speed", DelayType::DeltaTime, 0.5, 10, 30, 6},
      {"unscaled ignores the time scale", DelayType::UnscaledDeltaTime, 0.0, 10, 30, 3},
      {"realtime follows the real clock", DelayType::Realtime, 0.0, 20, 30, 2},
      {"zero waits for the next update", DelayType::DeltaTime, 1.0, 10, 0, 1},
      // Ten 10 ms steps add up to 0.09999999999999999 s.
      {"frame times that do not add up exactly", DelayType::DeltaTime, 1.0, 10, 100, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualFrames frames;
    frames.timeScale = c.timeScale;
    Task<void> delay = Delay(c.delayMs, c.type);
    // Holds for the zero delay too: it does not complete inside the call.
    EXPECT_FALSE(delay.IsCompleted());
    while (!delay.IsCompleted() && frames.frame < 100) frames.Step(10, c.realMsPerFrame);
    // The loop above gives up at frame 100, so a delay that never ends fails here instead of
    // hanging the test.
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    EXPECT_EQ(frames.frame, c.doneInFrame);
  }
}

TEST(AwaitablesTest, TimeScaleZeroStopsAScaledDelay) {
  ManualFrames frames;
  frames.Steps(3);  // a delay counts from when it starts
  Task<void> delay = Delay(20);
  frames.timeScale = 0;
  // 500 ms of unscaled time go by here, so a delay of 20 ms that counted the wrong clock would be
  // long finished.
  frames.Steps(50);
  EXPECT_FALSE(delay.IsCompleted());
  frames.timeScale = 1;
  // The first 10 of the 20 ms; the frames spent at scale zero contributed nothing.
  frames.Step();
  EXPECT_FALSE(delay.IsCompleted());
  frames.Step();
  EXPECT_TRUE(delay.IsCompletedSuccessfully());
}

TEST(AwaitablesTest, WaitUntilChecksAtOnceThenEveryUpdate) {
  ManualFrames frames;
  // No Step has run, so completion here can only come from the check made inside the call.
  EXPECT_TRUE(WaitUntil([] { return true; }).IsCompletedSuccessfully());

  int checks = 0;
  // The third check succeeds: one in the call, then one in each of the two steps.
  Task<void> wait = WaitUntil([&] { return ++checks == 3; });
  EXPECT_EQ(checks, 1);
  frames.Step();
  EXPECT_FALSE(wait.IsCompleted());
  frames.Step();
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
  EXPECT_EQ(checks, 3);

  // Starts false so the check inside the call passes quietly and the throw comes from a later
  // update, where it has to end up in the task.
  bool fail = false;
  Task<void> failing = WaitUntil([&]() -> bool {
    if (fail) throw std::runtime_error("predicate failed");
    return false;
  });
  fail = true;
  frames.Step();
  ASSERT_TRUE(failing.IsFaulted());
  EXPECT_THROW(failing.Result(), std::runtime_error);
  // A null predicate is refused by the call itself, with no task to hold the error.
  EXPECT_THROW((void)WaitUntil(nullptr), std::invalid_argument);
}

TEST(AwaitablesTest, AnAlreadyCancelledTokenCancelsEveryWaitAtOnce) {
  ManualFrames frames;
  CancellationTokenSource source;
  source.Cancel();
  CancellationToken token = source.Token();
  struct Case {
    const char* name;
    Task<void> task;
  };
  // The tasks start while this array is built, after the cancel, and no frame is stepped before
  // they are checked.
  Case cases[] = {
      {"NextFrame", AwaitFrame(token)},
      {"EndOfFrame", AwaitEndOfFrame(token)},
      {"Delay", Delay(10, DelayType::DeltaTime, token)},
      {"WaitUntil", WaitUntil([] { return false; }, token)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.task.IsCanceled());
    EXPECT_THROW(c.task.Result(), OperationCanceled);
  }
}

TEST(AwaitablesTest, CancellingWhileWaitingResumesInTheNextUpdateByThrowing) {
  ManualFrames frames;
  CancellationTokenSource source;
  CancellationToken token = source.Token();
  Task<void> delay = Delay(1000, DelayType::DeltaTime, token);
  Task<void> until = WaitUntil([] { return false; }, token);
  Task<void> end = AwaitEndOfFrame(token);
  frames.Step();
  // Started after the step, which would otherwise have completed it, just as it completed the
  // first end-of-frame wait.
  Task<void> next = AwaitFrame(token);
  EXPECT_TRUE(end.IsCompletedSuccessfully());
  Task<void> endAgain = AwaitEndOfFrame(token);

  source.Cancel();
  std::vector<Task<void>> waiting = {delay, until, next, endAgain};
  // Cancel alone does not complete these tasks; they find out during the next update.
  for (const auto& task : waiting) EXPECT_FALSE(task.IsCompleted());
  // This step would also have completed the next-frame and end-of-frame waits normally, so the
  // checks below show that cancellation takes precedence.
  frames.Step();
  for (const auto& task : waiting) EXPECT_TRUE(task.IsCanceled());
}

// Counts frames until its token stops it, ending normally either way.
Task<void> CountFramesUntilCanceled(CancellationToken token, std::shared_ptr<int> count) {
  // The await gives false once the token is cancelled, so the routine leaves before counting that
  // frame.
  while (true) {
    auto next = NextFrameUnlessCanceled(token);
    if (!co_await next) co_return;
    ++*count;
  }
}

TEST(AwaitablesTest, NextFrameUnlessCanceledEndsAStoppedRoutineWithoutAnException) {
  ManualFrames frames;
  auto count = std::make_shared<int>(0);
  struct Case {
    const char* name;
    bool resumeAtOnce;  // as a stopped routine is: ResumeCanceled right after the cancel
  };
  for (const Case& c : {Case{"at the next update", false}, Case{"at once", true}}) {
    SCOPED_TRACE(c.name);
    *count = 0;
    // A new source for each case, because cancellation cannot be undone.
    CancellationTokenSource source;
    Task<void> routine = CountFramesUntilCanceled(source.Token(), count);
    frames.Step();
    frames.Step();
    EXPECT_EQ(*count, 2);
    source.Cancel();
    if (c.resumeAtOnce) {
      // Resumes the cancelled wait without stepping a frame, so the routine has already ended on
      // the next line.
      frames.scheduler.ResumeCanceled();
      EXPECT_TRUE(routine.IsCompletedSuccessfully());
    }
    // For the routine resumed at once this extra frame must change nothing: the count stays at 2.
    frames.Step();
    EXPECT_TRUE(routine.IsCompletedSuccessfully());
    EXPECT_EQ(*count, 2);
    // Started on a cancelled token it ends in the call.
    EXPECT_TRUE(CountFramesUntilCanceled(source.Token(), count).IsCompletedSuccessfully());
  }
}

TEST(AwaitablesTest, LinkedAndTimedCancellationReachTheWaiter) {
  ManualFrames frames;
  CancellationTokenSource owner;
  // The parent refers to the linked state only weakly, so it is this source and its tokens that
  // keep the link working.
  auto linked = CancellationTokenSource::CreateLinkedTokenSource({owner.Token()});
  Task<void> byLink = Delay(1000, DelayType::DeltaTime, linked.Token());

  CancellationTokenSource timed;
  // Two 10 ms steps reach the 20 ms, so the timer fires in the second one.
  timed.CancelAfter(20);
  Task<void> byTime = WaitUntil([] { return false; }, timed.Token());

  frames.Step();
  // Cancelled between the steps, so both waits end in the same update, one through its parent and
  // one through its timer.
  owner.Cancel();
  frames.Step();
  EXPECT_TRUE(byLink.IsCanceled());
  // The timer fires at the start of the update that reaches its time, before the waiters are looked at.
  EXPECT_TRUE(byTime.IsCanceled());
}

TEST(AwaitablesTest, WaitsWithoutASchedulerThrowLogicError) {
  // No ManualFrames exists in this test, which is what leaves it without a scheduler.
  auto expectNoScheduler = [](const std::function<void()>& start) {
    try {
      start();
      FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "No scheduler is running");
    }
  };
  expectNoScheduler([] { (void)Delay(10); });
  // Throws even though the predicate is already true, so the scheduler is required before the
  // predicate can settle anything.
  expectNoScheduler([] { (void)WaitUntil([] { return true; }); });
  expectNoScheduler([] { (void)RunOnThreadPool([] { return 1; }); });
  // NextFrame and EndOfFrame throw from the co_await, so the task holds the error.
  for (Task<void> task : {AwaitFrame({}), AwaitEndOfFrame({})}) {
    ASSERT_TRUE(task.IsFaulted());
    expectNoScheduler([&] { task.Result(); });
  }
}

TEST(AwaitablesTest, WhenAllGivesResultsInOrderAndTheFirstFailureOnlyAfterAll) {
  ManualFrames frames;
  TaskCompletionSource<int> a, b, c;
  Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask(), c.GetTask()});
  // Completed in the order c, b, a, so the expected 1, 2, 3 can only come from the positions in
  // the list.
  c.SetResult(3);
  b.SetResult(2);
  EXPECT_FALSE(all.IsCompleted());
  a.SetResult(1);
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_THAT(all.Result(), testing::ElementsAre(1, 2, 3));

  TaskCompletionSource<void> ok, firstInOrder, firstInTime;
  Task<void> failing = WhenAll(std::vector<Task<void>>{ok.GetTask(), firstInOrder.GetTask(), firstInTime.GetTask()});
  // Fails earliest but stands last in the list; the error reported below is that of the earlier
  // position.
  firstInTime.TrySetException(std::make_exception_ptr(std::runtime_error("second")));
  firstInOrder.TrySetException(std::make_exception_ptr(std::runtime_error("first")));
  EXPECT_FALSE(failing.IsCompleted());
  ok.SetResult();
  ASSERT_TRUE(failing.IsFaulted());
  try {
    failing.Result();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }

  // With nothing to wait for, the result is complete at once.
  EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).IsCompletedSuccessfully());
  // A default-constructed task is rejected by the call.
  EXPECT_THROW((void)WhenAll(std::vector<Task<int>>{Task<int>()}), std::logic_error);
}

TEST(AwaitablesTest, WhenAllOfAFixedArrayWaitsForTheFirstCountAndFailsAsTheListDoes) {
  ManualFrames frames;
  TaskCompletionSource<void> ok, firstInOrder, firstInTime, ignored;
  std::array<Task<void>, 4> tasks{ok.GetTask(), firstInOrder.GetTask(), firstInTime.GetTask(), ignored.GetTask()};
  // Only the first three are waited for; the fourth is never completed, so waiting for it would
  // leave this pending.
  Task<void> failing = WhenAll(tasks, 3);
  firstInTime.TrySetException(std::make_exception_ptr(std::runtime_error("second")));
  firstInOrder.TrySetException(std::make_exception_ptr(std::runtime_error("first")));
  EXPECT_FALSE(failing.IsCompleted());
  ok.SetResult();
  ASSERT_TRUE(failing.IsFaulted()) << "the fourth is past the count";
  try {
    failing.Result();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }

  TaskCompletionSource<void> only;
  // The second element is a default task, accepted here because it lies past the count.
  Task<void> one = WhenAll(std::array<Task<void>, 2>{only.GetTask()}, 1);
  EXPECT_FALSE(one.IsCompleted());
  only.SetResult();
  EXPECT_TRUE(one.IsCompletedSuccessfully());
  EXPECT_TRUE(WhenAll(std::array<Task<void>, 2>{}, 0).IsCompletedSuccessfully());
  // The count now takes in a default task, which is a logic_error; below, a count of 3 exceeds the
  // two elements and is out_of_range.
  EXPECT_THROW((void)WhenAll(std::array<Task<void>, 2>{}, 1), std::logic_error);
  EXPECT_THROW((void)WhenAll(std::array<Task<void>, 2>{}, 3), std::out_of_range);
}

TEST(AwaitablesTest, WhenAllOfMixedTasksWaitsForEachOfThem) {
  ManualFrames frames;
  TaskCompletionSource<std::string> text;
  Task<void> delay = Delay(20);
  Task<int> number = Task<int>::FromResult(4);
  // The tasks have different result types, so the combined task carries no values and each is read
  // from its own task.
  Task<void> all = WhenAll(text.GetTask(), delay, number);
  text.SetResult("ready");
  // The text and the number are done, so only the delay holds this back: 10 of its 20 ms have
  // passed.
  frames.Step();
  EXPECT_FALSE(all.IsCompleted());
  frames.Step();
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(text.GetTask().Result(), "ready");
  EXPECT_TRUE(WhenAll().IsCompletedSuccessfully());
}

TEST(AwaitablesTest, WhenAnyGivesTheIndexOfTheFirstToFinish) {
  ManualFrames frames;
  TaskCompletionSource<int> a, b, c;
  Task<size_t> any = WhenAny(std::vector<Task<int>>{a.GetTask(), b.GetTask(), c.GetTask()});
  EXPECT_FALSE(any.IsCompleted());
  // A failure counts as finishing: the result is index 2, and the exception is not passed on.
  c.TrySetException(std::make_exception_ptr(std::runtime_error("failed first")));
  b.SetResult(2);
  ASSERT_TRUE(any.IsCompletedSuccessfully());
  EXPECT_EQ(any.Result(), 2u);

  // Both index 1 and index 2 are already finished here, and the lower one is given.
  Task<size_t> done = WhenAny(std::vector<Task<int>>{a.GetTask(), Task<int>::FromResult(1), b.GetTask()});
  EXPECT_EQ(done.Result(), 1u);

  Task<void> slow = Delay(50);
  Task<void> fast = Delay(20);
  Task<size_t> mixed = WhenAny(slow, fast, TaskCompletionSource<std::string>().GetTask());
  frames.Steps(2);
  EXPECT_EQ(mixed.Result(), 1u);

  // Unlike WhenAll, an empty list is refused, as there is no index to give.
  EXPECT_THROW((void)WhenAny(std::vector<Task<int>>{}), std::invalid_argument);
}

TEST(AwaitablesTest, TimeoutTellsWhetherTheTaskFinishedInTime) {
  ManualFrames frames;
  TaskCompletionSource<int> fastSource, slowSource, failingSource;
  Task<bool> inTime = Timeout(fastSource.GetTask(), 50);
  Task<bool> late = Timeout(slowSource.GetTask(), 30);
  Task<bool> failing = Timeout(failingSource.GetTask(), 50);

  frames.Step();
  fastSource.SetResult(1);
  failingSource.TrySetException(std::make_exception_ptr(std::runtime_error("task failed")));
  // Read without another step: the answer is there as soon as the task completes, not when the
  // limit runs out.
  EXPECT_TRUE(inTime.Result());
  // A failing task passes its own exception on instead of counting as finished in time or late.
  EXPECT_THROW(failing.Result(), std::runtime_error);

  frames.timeScale = 0;  // the default is unscaled time
  // Brings the 30 ms limit to 20 ms used; the next step reaches it although the time scale is
  // zero.
  frames.Step();
  EXPECT_FALSE(late.IsCompleted());
  frames.Step();
  ASSERT_TRUE(late.IsCompletedSuccessfully());
  EXPECT_FALSE(late.Result());
  // The timed task carries on and may still finish.
  EXPECT_TRUE(slowSource.TrySetResult(3));

  // A finished task wins even against a limit of zero.
  EXPECT_TRUE(Timeout(Task<int>::FromResult(1), 0).Result());
}

TEST(AwaitablesTest, TimeoutInScaledTimeStopsWithTheGame) {
  ManualFrames frames;
  TaskCompletionSource<void> never;
  frames.timeScale = 0;
  Task<bool> timed = Timeout(never.GetTask(), 10, DelayType::DeltaTime);
  // 200 ms of unscaled time pass against a limit of 10 ms, so only scaled counting leaves this
  // pending.
  frames.Steps(20);
  EXPECT_FALSE(timed.IsCompleted());
  frames.timeScale = 1;
  frames.Step();
  EXPECT_FALSE(timed.Result());
}

// Spins frames (RunPosted hands pool results back) until `done`, bounded.
template <class Done>
void StepUntil(ManualFrames& frames, Done done) {
  // The condition is tested before each step, so no frame is run if it already holds.
  for (int i = 0; i < kMaxSpinFrames && !done(); ++i) {
    frames.Step();
    std::this_thread::yield();
  }
  ASSERT_TRUE(done()) << "watchdog: the pool never handed its result back";
}

// The ids are written through the pointers, so what they point to must outlive the task.
Task<int> DoubleOnPool(int value, std::thread::id* ranOn, std::thread::id* resumedOn) {
  auto work = RunOnThreadPool([value, ranOn] {
    *ranOn = std::this_thread::get_id();
    return value * 2;
  });
  // Suspends here until the main thread runs the posted result; the line after it records where
  // the coroutine woke up.
  int result = co_await work;
  *resumedOn = std::this_thread::get_id();
  co_return result;
}

TEST(AwaitablesTest, RunOnThreadPoolResumesOnTheMainThreadAfterRunPosted) {
  ManualFrames frames;
  std::thread::id ranOn, resumedOn;
  Task<int> task = DoubleOnPool(21, &ranOn, &resumedOn);
  StepUntil(frames, [&] { return task.IsCompleted(); });
  EXPECT_EQ(task.Result(), 42);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(AwaitablesTest, RunOnThreadPoolHandsBackExceptionsAndMoveOnlyResults) {
  ManualFrames frames;
  Task<void> failing = RunOnThreadPool([] { throw std::runtime_error("pool failure"); });
  Task<std::unique_ptr<int>> boxed = RunOnThreadPool([] { return std::make_unique<int>(5); });
  // Written on a pool thread and read on this one, hence atomic.
  std::atomic<bool> ran{false};
  Task<void> plain = RunOnThreadPool([&ran] { ran = true; });
  // Waits for all three together; the last one writes to a local by reference, so it must be
  // finished before the test returns.
  StepUntil(frames, [&] { return failing.IsCompleted() && boxed.IsCompleted() && plain.IsCompleted(); });
  EXPECT_THROW(failing.Result(), std::runtime_error);
  // The result is used in place, since a unique_ptr cannot be copied out.
  EXPECT_EQ(*boxed.Result(), 5);
  EXPECT_TRUE(plain.IsCompletedSuccessfully());
  EXPECT_TRUE(ran);
}

TEST(AwaitablesTest, AwaitingNextFrameStraightFromATemporaryWorks) {
  // Users will write this despite the NOTE; it must behave the same.
  ManualFrames frames;
  // The counter is a parameter, not a capture: parameters are copied into the coroutine's own
  // frame, while captures stay in the lambda object.
  auto twoFrames = [](int* count) -> Task<void> {
    co_await NextFrame();
    ++*count;
    co_await Delay(10);
    ++*count;
  };
  int count = 0;
  Task<void> task = twoFrames(&count);
  // Ends the frame wait and starts the delay within the same update; that update does not count
  // towards the delay, so its 10 ms need the second step.
  frames.Step();
  EXPECT_EQ(count, 1);
  frames.Step();
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace tovak::engine
