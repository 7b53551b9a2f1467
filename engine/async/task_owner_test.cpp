/*
 * Exercises TaskOwner against real waits: a task is started and given an owner, which is then
 * dropped from outside, from inside the task or from a predicate it waits on, or is kept to the
 * end. Frames are stepped by hand through ManualFrames, so the state between two frames can be
 * checked. The coroutines write to a Journal held by the test, since a destroyed frame can no
 * longer be asked. A task runs up to its first wait before it gets its owner, so most drops find
 * it already waiting.
 */
#include "engine/async/task_owner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/async_test_util.h"
#include "engine/async/awaitables.h"

namespace tovak::engine {
namespace {

using async_test::DestroyProbe;
using async_test::ManualFrames;
using async_test::ReportedExceptions;

// What an owned task did: how far it got and whether its frame is gone.
struct Journal {
  // Counts the times the task got past a wait; 0 after a drop shows that the frame was never
  // resumed.
  int resumed = 0;
  // Raised through a DestroyProbe among the frame's locals, so it counts an ordinary return as
  // well as a drop.
  int destroyed = 0;
};

// Awaits what `wait` makes, then notes that it was resumed.
Task<void> WaitThenNote(std::function<Task<void>()> wait, Journal* journal) {
  // Declared first, so it goes after the task handle below. `journal` is a raw pointer and must
  // outlive the frame.
  DestroyProbe probe(&journal->destroyed);
  auto waiting = wait();
  co_await waiting;
  ++journal->resumed;
}

// With `count` 0 it ends without waiting; with 3 it needs three frames.
Task<void> Frames(int count) {
  for (int i = 0; i < count; ++i) {
    auto frame = NextFrame();
    co_await frame;
  }
}

TEST(TaskOwnerTest, ADroppedOwnerDestroysItsWaitingTaskWhereverItWaits) {
  struct Case {
    const char* name;
    // Gets the test's completion source, so that a case can wait on something that no frame ends;
    // the others ignore it.
    std::function<Task<void>(TaskCompletionSource<void>&)> wait;
  };
  const std::vector<Case> cases = {
      {"next frame", [](TaskCompletionSource<void>&) { return Frames(3); }},
      {"delay", [](TaskCompletionSource<void>&) { return Delay(50); }},
      {"wait until", [](TaskCompletionSource<void>&) { return WaitUntil([] { return false; }); }},
      {"a task completed by hand", [](TaskCompletionSource<void>& source) { return source.GetTask(); }},
      {"when all", [](TaskCompletionSource<void>& source) { return WhenAll(Delay(10), source.GetTask()); }},
      {"when any",
       [](TaskCompletionSource<void> source) -> Task<void> {
         // The source is taken by value because a coroutine keeps a reference parameter as a mere
         // reference, while a copy lives in the frame. The wrapper also drops WhenAny's result,
         // which makes the case a Task<void>.
         auto any = WhenAny(Delay(30), source.GetTask());
         co_await any;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualFrames frames;
    TaskCompletionSource<void> source;
    Journal journal;
    {
      TaskOwner owner;
      WaitThenNote([&] { return c.wait(source); }, &journal).ForgetOwnedBy(owner);
      frames.Step();
      // Only the frame of WaitThenNote is owned. The tasks it awaits do not count, so this is 1
      // even where two inputs are combined.
      EXPECT_EQ(owner.PendingCount(), 1u);
      EXPECT_EQ(journal.destroyed, 0);
    }
    EXPECT_EQ(journal.destroyed, 1) << "destroyed when the owner goes, not when the wait ends";
    // Completes the wait after the drop: the continuation still queued on the source must find its
    // handle gone and resume nothing.
    source.TrySetResult();
    frames.Steps(5);
    EXPECT_EQ(journal.resumed, 0);
    EXPECT_EQ(journal.destroyed, 1);
  }
}

Task<void> FailAfterFrame(std::string message) {
  auto frame = NextFrame();
  co_await frame;
  throw std::runtime_error(message);
}

Task<void> CanceledAfterFrame() {
  auto frame = NextFrame();
  co_await frame;
  throw OperationCanceled();
}

TEST(TaskOwnerTest, ATaskItsOwnerOutlivesEndsAndReportsWhatEscapesItAsForgetDoes) {
  ManualFrames frames;
  ReportedExceptions reported;
  TaskOwner owner;
  Journal journal;
  WaitThenNote([] { return Frames(2); }, &journal).ForgetOwnedBy(owner);
  FailAfterFrame("lost").ForgetOwnedBy(owner);
  CanceledAfterFrame().ForgetOwnedBy(owner);
  // Frames(2) is the longest of the three waits, so all have ended by the third step.
  frames.Steps(3);
  EXPECT_EQ(journal.resumed, 1);
  EXPECT_EQ(journal.destroyed, 1);
  // The canceled task is absent: only a task that ends Faulted is reported, and OperationCanceled
  // is classed as Canceled.
  EXPECT_THAT(reported.Messages(), ::testing::ElementsAre("lost"));
  EXPECT_EQ(owner.PendingCount(), 0u);
}

// Drops `*owner` when resumed, then tries to wait again.
Task<void> DropOwnerThenWait(std::unique_ptr<TaskOwner>* owner, Journal* journal, bool waitAgain) {
  DestroyProbe probe(&journal->destroyed);
  auto first = NextFrame();
  co_await first;
  // The frame is marked Running here, so the drop cannot destroy it; it only sets the flag in the
  // core, which the task state keeps alive through its own reference.
  owner->reset();
  ++journal->resumed;  // still running: the code up to the next wait runs
  if (!waitAgain) co_return;
  auto second = NextFrame();
  co_await second;
  ++journal->resumed;
}

TEST(TaskOwnerTest, AnOwnerDroppedFromInsideItsTaskEndsTheTaskAtItsNextWait) {
  for (bool waitAgain : {true, false}) {
    SCOPED_TRACE(waitAgain ? "waits again" : "ends without waiting");
    ManualFrames frames;
    Journal journal;
    auto owner = std::make_unique<TaskOwner>();
    Task<void> task = DropOwnerThenWait(&owner, &journal, waitAgain);
    task.ForgetOwnedBy(*owner);
    frames.Steps(3);
    EXPECT_EQ(journal.resumed, 1) << "destroyed at its wait, not resumed after it";
    EXPECT_EQ(journal.destroyed, 1);
    // Holds on both paths: a dropped Task<void> is completed without an error, and the other one
    // simply returns.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
}

TEST(TaskOwnerTest, AWaitUntilWhosePredicateDropsTheOwnerEndsAfterThePredicate) {
  ManualFrames frames;
  Journal journal;
  auto owner = std::make_unique<TaskOwner>();
  int checks = 0;
  WaitThenNote(
      [&owner, &checks] {
        return WaitUntil([&owner, &checks] {
          if (++checks > 1) owner.reset();  // the first check runs at once, before the task has its owner
          return false;
        });
      },
      &journal)
      .ForgetOwnedBy(*owner);
  EXPECT_EQ(journal.destroyed, 0);
  // Runs the second check, which drops the owner. WaitThenNote is then waiting on the WaitUntil
  // task, so its frame is destroyed while the predicate is still running.
  frames.Step();
  EXPECT_EQ(journal.destroyed, 1);
  frames.Steps(2);
  EXPECT_EQ(journal.resumed, 0);
}

TEST(TaskOwnerTest, ADroppedOwnerEndsItsTasksAcrossWhenAllAndWhenAnyWhileTheirInputsRunOn) {
  ManualFrames frames;
  Journal all;
  Journal any;
  Task<void> slow = Delay(100);
  {
    TaskOwner owner;
    WaitThenNote([&slow] { return WhenAll(Delay(10), slow); }, &all).ForgetOwnedBy(owner);
    WaitThenNote(
        [&slow]() -> Task<void> {
          // The closure sits in the `wait` parameter of WaitThenNote and dies with that frame,
          // while this coroutine runs on. It may therefore read the captured `slow` only before it
          // waits.
          auto first = WhenAny(slow, Frames(50));
          co_await first;
        },
        &any)
        .ForgetOwnedBy(owner);
    frames.Steps(3);  // the 10 ms delay has ended: WhenAll waits on the slow one
  }
  EXPECT_EQ(all.destroyed, 1);
  EXPECT_EQ(any.destroyed, 1);
  // Lets `slow` finish after both waiters are gone: it was never owned, so the drop must neither
  // end it nor let it resume them.
  frames.Steps(12);
  EXPECT_TRUE(slow.IsCompletedSuccessfully());
  EXPECT_EQ(all.resumed + any.resumed, 0);
}

TEST(TaskOwnerTest, AnOwnerStaysUsableAfterDropAllAndOwnsWhatItsDroppedTasksStartAsTheyGo) {
  ManualFrames frames;
  TaskOwner owner;
  Journal first;
  Journal second;
  struct StartsAnotherOnDestroy {
    TaskOwner* owner;
    Journal* journal;
    // Runs inside DropAll, when the owner has already given up its old core. Adopt therefore makes
    // a new one, and the loop in DropAll goes round again to drop this task too.
    ~StartsAnotherOnDestroy() { WaitThenNote([] { return Frames(1); }, journal).ForgetOwnedBy(*owner); }
  };
  auto task = [](TaskOwner* o, Journal* j, Journal* next) -> Task<void> {
    // Declared before the probe, so it is destroyed after it: `first` is counted before the next
    // task starts.
    StartsAnotherOnDestroy starter{o, next};
    DestroyProbe probe(&j->destroyed);
    auto wait = Frames(5);
    co_await wait;
  };
  task(&owner, &first, &second).ForgetOwnedBy(owner);
  owner.DropAll();
  EXPECT_EQ(first.destroyed, 1);
  EXPECT_EQ(second.destroyed, 1) << "a task owned during the drop is dropped with it";
  Journal third;
  WaitThenNote([] { return Frames(1); }, &third).ForgetOwnedBy(owner);
  frames.Steps(2);
  EXPECT_EQ(third.resumed, 1);
}

Task<int> CountAfterFrames(int frames, Journal* journal) {
  DestroyProbe probe(&journal->destroyed);
  auto wait = Frames(frames);
  co_await wait;
  ++journal->resumed;
  // Reached only without a drop. A dropped Task<int> has no value to give, which is why it ends
  // with OperationCanceled instead.
  co_return 7;
}

Task<std::string> Outcome(Task<int> task) {
  try {
    // A drop of the awaited task arrives here as an exception, so the outcome is "canceled" rather
    // than "7".
    co_return std::to_string(co_await task);
  } catch (const OperationCanceled&) {
    co_return "canceled";
  }
}

TEST(TaskOwnerTest, ADroppedAwaitedTaskEndsInTheNextFrameSoThatItsAwaiterGoesOn) {
  ManualFrames frames;
  Journal inner;
  Journal outer;
  Journal valued;
  auto owner = std::make_unique<TaskOwner>();
  // OwnedBy hands the task back, unlike the forgotten tasks above, so that others can await it
  // while the owner may still drop it.
  Task<void> owned = WaitThenNote([] { return Frames(5); }, &inner).OwnedBy(*owner);
  Task<void> awaiter = WaitThenNote([owned] { return owned; }, &outer);
  Task<std::string> outcome = Outcome(CountAfterFrames(5, &valued).OwnedBy(*owner));
  frames.Step();
  owner.reset();
  EXPECT_EQ(inner.destroyed, 1);
  EXPECT_EQ(valued.destroyed, 1);
  EXPECT_EQ(outer.resumed, 0) << "not inside the owner's destruction";
  // Runs the ends posted by the drop: completing `owned` resumes `awaiter`, and the cancellation
  // resumes `outcome`.
  frames.Step();
  EXPECT_TRUE(owned.IsCompletedSuccessfully()) << "a Task<void> ends as if it returned";
  EXPECT_EQ(outer.resumed, 1);
  ASSERT_TRUE(outcome.IsCompletedSuccessfully());
  EXPECT_EQ(outcome.Result(), "canceled");
  // Long enough for the unowned Frames(5) tasks to finish, eight steps in all, and find that their
  // waiters are gone.
  frames.Steps(6);
  EXPECT_EQ(inner.resumed + valued.resumed, 0);
}

// Drops its owner in a plain call (as a handler of a raised event may), then passes a checkpoint.
Task<void> DropOwnerThenCheck(std::unique_ptr<TaskOwner>* owner, bool drop, Journal* journal) {
  DestroyProbe probe(&journal->destroyed);
  auto frame = NextFrame();
  co_await frame;
  if (drop) owner->reset();
  auto owned = StillOwned();
  // Destroys the frame here when the owner is gone, so the count below stays 0; otherwise it goes
  // on without waiting for a frame.
  co_await owned;
  ++journal->resumed;
}

TEST(TaskOwnerTest, StillOwnedEndsATaskWhoseOwnerWasDroppedSinceItsLastWaitAndElseGoesOn) {
  for (bool drop : {true, false}) {
    SCOPED_TRACE(drop ? "dropped" : "kept");
    ManualFrames frames;
    Journal journal;
    auto owner = std::make_unique<TaskOwner>();
    Task<void> task = DropOwnerThenCheck(&owner, drop, &journal);
    task.ForgetOwnedBy(*owner);
    // One step resumes the task; the second leaves room for the posted end of a dropped one,
    // needed for the completion check below.
    frames.Steps(2);
    EXPECT_EQ(journal.resumed, drop ? 0 : 1);
    EXPECT_EQ(journal.destroyed, 1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
}

}  // namespace
}  // namespace tovak::engine
