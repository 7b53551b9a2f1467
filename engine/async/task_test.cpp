/*
 * Checks how a Task starts, waits, ends and is let go. The small coroutines at the top are the
 * subjects: some write their progress through a pointer, another turns the outcome of an awaited
 * task into text. The tests mostly hold them at an await with a TaskCompletionSource and then
 * complete it at a chosen moment. Awaiters go on inside the completing call, so expectations can
 * follow it directly, without waiting or polling.
 */
#include "engine/async/task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/async_test_util.h"

namespace tovak::engine {
namespace {

using async_test::DestroyProbe;
using async_test::ReportedExceptions;

// `steps` is 1 while the coroutine waits and 2 once it has gone on. The int belongs to the caller
// and must outlive the coroutine, not just the returned handle.
Task<int> AddOneAfter(Task<int> input, int* steps) {
  *steps = 1;
  int value = co_await input;
  *steps = 2;
  co_return value + 1;
}

Task<int> Immediate(int value) { co_return value; }

Task<void> Throws(std::string message) {
  throw std::runtime_error(message);
  // Never reached, but the keyword makes this function a coroutine. Without it the throw would
  // leave the call itself instead of ending up in the returned task.
  co_return;
}

Task<void> AwaitVoid(Task<void> input) { co_await input; }

Task<std::string> Describe(Task<void> input) {
  // Handlers are tried in order, so cancellation comes before the general case to keep its own
  // answer.
  try {
    co_await input;
    co_return "ok";
  } catch (const OperationCanceled&) {
    co_return "canceled";
  } catch (const std::exception& e) {
    co_return std::string("caught ") + e.what();
  }
}

TEST(TaskTest, StartsAtOnceAndRunsUntilItWaits) {
  TaskCompletionSource<int> source;
  int steps = 0;
  Task<int> task = AddOneAfter(source.GetTask(), &steps);

  // The body already ran up to its await inside the call above.
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(task.Valid());
  EXPECT_FALSE(task.IsCompleted());
  // The waiting coroutine runs to its end before SetResult returns, so the next line can already
  // expect 2. The result is 41 + 1 = 42.
  source.SetResult(41);
  EXPECT_EQ(steps, 2);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), 42);
}

TEST(TaskTest, AwaitingAFinishedTaskContinuesWithoutSuspending) {
  int steps = 0;
  // Immediate(1) has finished before AddOneAfter receives it, so the await has nothing to wait for
  // and the outer task is complete on return, with 1 + 1 = 2.
  Task<int> task = AddOneAfter(Immediate(1), &steps);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), 2);

  Task<int> fromResult = AddOneAfter(Task<int>::FromResult(7), &steps);
  EXPECT_EQ(fromResult.Result(), 8);
  EXPECT_TRUE(AwaitVoid(Task<void>::CompletedTask()).IsCompletedSuccessfully());
}

TEST(TaskTest, StatusFollowsHowTheTaskEnded) {
  // Exactly one of the three flags is true in each row, since a finished task has a single
  // outcome.
  struct Case {
    const char* name;
    Task<void> task;
    bool succeeded, faulted, canceled;
  };
  // The kind of exception decides the status: an OperationCanceled handed over as an ordinary
  // exception makes the task canceled, not faulted.
  TaskCompletionSource<void> canceledThroughException;
  canceledThroughException.TrySetException(std::make_exception_ptr(OperationCanceled()));
  Case cases[] = {
      {"completed", Task<void>::CompletedTask(), true, false, false},
      {"from exception", Task<void>::FromException(std::make_exception_ptr(std::runtime_error("x"))), false, true, false},
      {"canceled", Task<void>::Canceled(), false, false, true},
      {"coroutine threw", Throws("boom"), false, true, false},
      {"awaited cancellation", AwaitVoid(Task<void>::Canceled()), false, false, true},
      {"cancellation set on a source", canceledThroughException.GetTask(), false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.task.IsCompleted());
    EXPECT_EQ(c.task.IsCompletedSuccessfully(), c.succeeded);
    EXPECT_EQ(c.task.IsFaulted(), c.faulted);
    EXPECT_EQ(c.task.IsCanceled(), c.canceled);
    // A canceled task carries an exception too, so a non-null Exception() alone does not tell a
    // fault from a cancellation.
    EXPECT_EQ(c.task.Exception() != nullptr, !c.succeeded);
  }
}

TEST(TaskTest, ResultRethrowsOrRefusesAnUnfinishedTask) {
  EXPECT_THROW(Throws("boom").Result(), std::runtime_error);
  EXPECT_THROW(Task<void>::Canceled().Result(), OperationCanceled);
  try {
    Task<void>::Canceled().Result();
  } catch (const OperationCanceled& e) {
    EXPECT_STREQ(e.what(), "The operation was canceled.");
  }

  TaskCompletionSource<int> pending;
  // Result() on an unfinished task throws rather than blocking until a value arrives.
  EXPECT_THROW(pending.GetTask().Result(), std::logic_error);
  // Null here means only that there is no failure so far; unfinished and successful tasks both
  // give it.
  EXPECT_EQ(pending.GetTask().Exception(), nullptr);

  // A default-constructed task belongs to no coroutine or source. Its status can still be asked,
  // but there is no result to read.
  Task<int> invalid;
  EXPECT_FALSE(invalid.Valid());
  EXPECT_FALSE(invalid.IsCompleted());
  EXPECT_THROW(invalid.Result(), std::logic_error);
}

TEST(TaskTest, AwaitingAnInvalidTaskThrowsLogicError) {
  // The error is raised at the co_await, inside the coroutine, so Describe can catch it and its
  // own task still succeeds with a string.
  Task<std::string> described = Describe(Task<void>());
  EXPECT_EQ(described.Result(), "caught Task is invalid");
}

TEST(TaskTest, ExceptionsAndCancellationPropagateThroughAwait) {
  TaskCompletionSource<void> failing;
  TaskCompletionSource<void> canceled;
  Task<std::string> a = Describe(failing.GetTask());
  Task<std::string> b = Describe(canceled.GetTask());
  // Unlike the two above, this one is already finished here, because Throws fails before Describe
  // gets to await it.
  Task<std::string> c = Describe(Throws("inner"));

  failing.TrySetException(std::make_exception_ptr(std::out_of_range("range")));
  canceled.TrySetCanceled();
  EXPECT_EQ(a.Result(), "caught range");
  EXPECT_EQ(b.Result(), "canceled");
  EXPECT_EQ(c.Result(), "caught inner");
}

TEST(TaskTest, SeveralCoroutinesMayAwaitOneTask) {
  TaskCompletionSource<int> source;
  Task<int> shared = source.GetTask();
  int steps1 = 0, steps2 = 0, steps3 = 0;
  Task<int> first = AddOneAfter(shared, &steps1);
  Task<int> second = AddOneAfter(shared, &steps2);
  source.SetResult(10);
  // Begins to wait after completion, so it takes the stored 10 at once; the two before it were
  // suspended and were resumed by SetResult.
  Task<int> late = AddOneAfter(shared, &steps3);
  EXPECT_EQ(first.Result(), 11);
  EXPECT_EQ(second.Result(), 11);
  EXPECT_EQ(late.Result(), 11);
}

// Awaiters and a forgotten task's report go on in the order they were added, whether the task kept
// one continuation or several.
TEST(TaskTest, WhatAwaitsATaskGoesOnInTheOrderItBeganToWait) {
  std::vector<std::string> order;
  // The capture lives in the lambda object, not in the coroutine frame, so `note` must outlive its
  // suspended calls. The parameters are taken by value because the frame keeps those itself.
  auto note = [&order](Task<void> input, std::string name) -> Task<void> {
    try {
      co_await input;
    } catch (const std::exception&) {
    }
    // Placed after the handler so that a failed input is noted as well. As the exception is
    // swallowed, this coroutine's own Forget has nothing to report.
    order.push_back(name);
  };
  async_test::ReportedExceptions restoresTheHandler;
  SetUnhandledExceptionHandler([&order](std::exception_ptr) { order.push_back("reported"); });
  // Covers no, one and several waiters ahead of the report. With two, the expected order is a0,
  // a1, reported, last.
  for (int awaiters = 0; awaiters <= 3; ++awaiters) {
    order.clear();
    TaskCompletionSource<void> source;
    std::vector<std::string> expected;
    for (int i = 0; i < awaiters; ++i) {
      note(source.GetTask(), "a" + std::to_string(i)).Forget();
      expected.push_back("a" + std::to_string(i));
    }
    // Forgetting an unfinished task puts its report in the same line as the awaiters, behind those
    // already waiting and ahead of "last".
    source.GetTask().Forget();
    expected.push_back("reported");
    note(source.GetTask(), "last").Forget();
    expected.push_back("last");
    source.TrySetException(std::make_exception_ptr(std::runtime_error("failed")));
    EXPECT_EQ(order, expected) << awaiters << " awaiters before the report";
  }
}

TEST(TaskTest, CompletionSourceCompletesOnce) {
  TaskCompletionSource<int> source;
  // Copies of a source share one task, so completing through either of them uses up the single
  // completion for both.
  TaskCompletionSource<int> copy = source;
  EXPECT_TRUE(copy.TrySetResult(1));
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_FALSE(source.TrySetCanceled());
  EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
  EXPECT_EQ(source.GetTask().Result(), 1);
  try {
    source.SetResult(3);
    // Without this the test would pass when nothing is thrown, as the message check sits only in
    // the handler.
    FAIL() << "SetResult on a completed source must throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TaskCompletionSource is already completed");
  }

  TaskCompletionSource<void> unit;
  unit.SetResult();
  EXPECT_THROW(unit.SetResult(), std::logic_error);
  // `unit` is already completed, yet the null pointer is refused with an exception instead of the
  // plain false a late attempt gets.
  EXPECT_THROW(unit.TrySetException(nullptr), std::invalid_argument);
  EXPECT_THROW((void)Task<int>::FromException(nullptr), std::invalid_argument);
}

TEST(TaskTest, CompletingFromAnotherThreadResumesTheAwaiterThere) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  // Captures nothing, so the suspended frame depends only on its parameters and on the id that
  // `where` points to.
  auto record = [](Task<int> input, std::thread::id* where) -> Task<int> {
    int value = co_await input;
    *where = std::this_thread::get_id();
    co_return value;
  };
  Task<int> task = record(source.GetTask(), &resumedOn);

  std::thread::id completer;
  std::thread worker([&] {
    // Noted before SetResult, which runs the rest of `record` on this thread before it returns.
    completer = std::this_thread::get_id();
    source.SetResult(5);
  });
  // The join orders the worker's writes before the reads below; without it, reading the two ids
  // would be a data race.
  worker.join();

  EXPECT_EQ(task.Result(), 5);
  EXPECT_EQ(resumedOn, completer);
  EXPECT_NE(resumedOn, std::this_thread::get_id());
}

TEST(TaskTest, ForgetReportsFailuresButNotCancellation) {
  ReportedExceptions reported;
  TaskCompletionSource<void> later;
  TaskCompletionSource<void> canceledLater;

  Throws("at once").Forget();
  // Waits when forgotten, so its failure can be reported only once `later` is completed further
  // down.
  AwaitVoid(later.GetTask()).Forget();
  AwaitVoid(canceledLater.GetTask()).Forget();
  Task<void>::Canceled().Forget();
  Task<void>().Forget();  // no-op
  // Five tasks were forgotten, but just one has failed so far: two still wait, one was canceled
  // and one is invalid.
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("at once"));

  later.TrySetException(std::make_exception_ptr(std::runtime_error("later")));
  canceledLater.TrySetCanceled();
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("at once", "later"));
}

TEST(TaskTest, DroppingTheLastHandleKeepsTheCoroutineRunning) {
  TaskCompletionSource<int> source;
  int steps = 0;
  { auto dropped = AddOneAfter(source.GetTask(), &steps); }
  // The only handle is gone, but the coroutine is still waiting on the source, which can resume
  // it. `steps` is declared outside the braces because it is written again then.
  EXPECT_EQ(steps, 1);
  source.SetResult(1);
  EXPECT_EQ(steps, 2);
}

Task<void> Chain(Task<void> input, int* destroyed) {
  // A local of the coroutine, so it goes when the frame does, even if the body never gets past its
  // await.
  DestroyProbe probe(destroyed);
  co_await input;
}

TEST(TaskTest, LastSourceGoneUnsetDestroysTheWaitingChain) {
  int destroyed = 0;
  Task<void> inner, outer;
  {
    // Scoped more tightly than the two tasks, so the source goes while their handles still exist.
    TaskCompletionSource<void> source;
    inner = Chain(source.GetTask(), &destroyed);
    outer = Chain(inner, &destroyed);
    EXPECT_EQ(destroyed, 0);
  }
  // Losing the source destroys the frame of `inner`, which was the only thing that could finish
  // it, and that in turn destroys the frame of `outer`. Holding a Task keeps its state readable
  // but not its coroutine alive.
  EXPECT_EQ(destroyed, 2);
  // Nothing can finish them; they stay unfinished rather than pretending to an outcome.
  EXPECT_FALSE(inner.IsCompleted());
  EXPECT_FALSE(outer.IsCompleted());

  // Awaiting such a task later destroys the new waiter at once.
  Task<void> late = Chain(outer, &destroyed);
  // The third probe was constructed and then destroyed at the await, inside the call to Chain.
  EXPECT_EQ(destroyed, 3);
  EXPECT_FALSE(late.IsCompleted());
}

TEST(TaskTest, MoveOnlyResultsAreReadInPlace) {
  TaskCompletionSource<std::unique_ptr<int>> source;
  Task<std::unique_ptr<int>> task = source.GetTask();
  source.SetResult(std::make_unique<int>(9));
  // A unique_ptr cannot be copied, so this compiles only while Result() makes no copy of the
  // value.
  EXPECT_EQ(*task.Result(), 9);
}

}  // namespace
}  // namespace tovak::engine
