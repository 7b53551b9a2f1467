/*
 * Checks how cancellation spreads from a source to its tokens, registered callbacks and linked
 * sources. Most tests register callbacks that append to a local list, cancel, then compare the
 * list, so both the order and the number of runs are checked. A callback stays registered only as
 * long as its registration object lives, which is why results are kept in named variables. The
 * CancelAfter tests also need a running scheduler: ManualFrames steps it by hand, and the timers
 * fire from its RunUpdate.
 */
#include "engine/async/cancellation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/async_test_util.h"

namespace tovak::engine {
namespace {

using async_test::ManualFrames;
using async_test::ReportedExceptions;

TEST(CancellationTest, DefaultTokenIsNeverCancelled) {
  for (const CancellationToken& token : {CancellationToken(), CancellationToken::None()}) {
    EXPECT_FALSE(token.CanBeCanceled());
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
    bool ran = false;
    // Registering on a token that can never be cancelled is allowed, and must not be mistaken for
    // the already cancelled case, where the callback runs at once.
    auto registration = token.Register([&] { ran = true; });
    EXPECT_FALSE(ran);
  }
}

TEST(CancellationTest, CopiesOfASourceCancelTheSameTokens) {
  CancellationTokenSource source;
  CancellationTokenSource copy = source;
  CancellationToken token = source.Token();
  EXPECT_TRUE(token.CanBeCanceled());
  EXPECT_FALSE(token.IsCancellationRequested());

  copy.Cancel();
  EXPECT_TRUE(source.IsCancellationRequested());
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceled);
}

TEST(CancellationTest, CallbacksRunOnceNewestFirstUnlessUnregistered) {
  CancellationTokenSource source;
  std::vector<std::string> ran;
  auto first = source.Token().Register([&] { ran.push_back("first"); });
  auto second = source.Token().Register([&] { ran.push_back("second"); });
  // Held in an optional so that reset() can end this registration before the cancel, while the
  // others live to the end of the test.
  std::optional<CancellationRegistration> dropped = source.Token().Register([&] { ran.push_back("dropped"); });
  CancellationRegistration moved = source.Token().Register([&] { ran.push_back("moved"); });
  // The move hands over the registration without changing its place: it was made last, so it still
  // runs first.
  CancellationRegistration target = std::move(moved);
  dropped.reset();

  source.Cancel();
  // The second call must add nothing; ElementsAre below would fail on a repeated entry.
  source.Cancel();
  EXPECT_THAT(ran, testing::ElementsAre("moved", "second", "first"));

  // Registering on a cancelled token runs the callback at once.
  auto late = source.Token().Register([&] { ran.push_back("late"); });
  EXPECT_EQ(ran.back(), "late");
}

// Registrations dropped in any order free their places for later ones: the survivors and the later ones
// still run newest first, and a freed place taken again does not answer to its earlier registration.
TEST(CancellationTest, RegistrationsDroppedInAnyOrderKeepTheOrderOfTheRest) {
  CancellationTokenSource source;
  std::vector<int> ran;
  std::vector<std::optional<CancellationRegistration>> kept;
  for (int i = 0; i < 6; ++i) kept.emplace_back(source.Token().Register([&ran, i] { ran.push_back(i); }));
  // Takes out the oldest, a middle one, the newest and then another old one, which leaves 2 and 4.
  for (int dropped : {0, 3, 5, 1}) kept[static_cast<size_t>(dropped)].reset();
  for (int i = 6; i < 9; ++i) kept.emplace_back(source.Token().Register([&ran, i] { ran.push_back(i); }));
  // A registration moved away leaves nothing behind that could take a later one out.
  CancellationRegistration moved = std::move(*kept[7]);
  // The optional still holds the moved-from registration. Destroying it must not unregister
  // callback 7, which now belongs to `moved`.
  kept[7].reset();

  source.Cancel();
  EXPECT_THAT(ran, testing::ElementsAre(8, 7, 6, 4, 2));
}

// A state with more registrations than a small block holds takes the room an earlier such state left: its
// registrations, and those dropped meanwhile, behave as in a list of its own.
TEST(CancellationTest, ALongListInTheRoomAnEarlierStateLeftKeepsItsOrder) {
  {
    CancellationTokenSource earlier;
    std::vector<CancellationRegistration> registrations;
    // These registrations go before their source at the end of the block, since locals are
    // destroyed in reverse order.
    for (int i = 0; i < 300; ++i) registrations.push_back(earlier.Token().Register([] {}));
  }
  CancellationTokenSource source;
  std::vector<int> ran;
  std::vector<std::optional<CancellationRegistration>> kept;
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) {
    kept.emplace_back(source.Token().Register([&ran, i] { ran.push_back(i); }));
    // Dropped right after being added, so the next registration comes just after a place was
    // freed. Of 0 to 199 this removes 67 (0, 3, ... 198) and leaves 133.
    if (i % 3 == 0) kept.back().reset();
  }
  for (int i = 199; i >= 0; --i)
    if (i % 3 != 0) expected.push_back(i);
  source.Cancel();
  EXPECT_EQ(ran, expected);
}

TEST(CancellationTest, ACallbackMayUnregisterOneNotRunYetAndThrowingOnesAreReported) {
  ReportedExceptions reported;
  CancellationTokenSource source;
  std::vector<std::string> ran;
  // Registered first, so its turn would come last, after the killer has already dropped it.
  std::optional<CancellationRegistration> victim = source.Token().Register([&] { ran.push_back("victim"); });
  // Runs between the other two. Its exception must go to the unhandled-exception handler and not
  // out of Cancel.
  auto thrower = source.Token().Register([] { throw std::runtime_error("callback failed"); });
  auto killer = source.Token().Register([&] {
    ran.push_back("killer");
    victim.reset();
  });

  source.Cancel();
  EXPECT_THAT(ran, testing::ElementsAre("killer"));
  EXPECT_THAT(reported.Messages(), testing::ElementsAre("callback failed"));
}

TEST(CancellationTest, CallbacksRunOnTheCancellingThread) {
  CancellationTokenSource source;
  // Starts as the id of no thread, so the comparison also fails if the callback never ran. join()
  // makes the worker's writes visible here.
  std::thread::id ranOn;
  auto registration = source.Token().Register([&] { ranOn = std::this_thread::get_id(); });
  std::thread::id canceller;
  std::thread worker([&] {
    canceller = std::this_thread::get_id();
    source.Cancel();
  });
  worker.join();
  EXPECT_EQ(ranOn, canceller);
}

TEST(CancellationTest, LinkedSourceFollowsAnyParentButNotTheOtherWay) {
  CancellationTokenSource a, b;
  // The None token can never be cancelled, so it must neither cancel the linked source nor disturb
  // the links to a and b.
  auto linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token(), CancellationToken::None()});
  EXPECT_FALSE(linked.IsCancellationRequested());
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  EXPECT_FALSE(a.IsCancellationRequested());

  CancellationTokenSource parent;
  auto child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
  child.Cancel();
  EXPECT_FALSE(parent.IsCancellationRequested());

  // b was cancelled above, so the new source must start out cancelled, with no later Cancel to
  // tell it.
  auto ofCancelled = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
  EXPECT_TRUE(ofCancelled.IsCancellationRequested());
}

TEST(CancellationTest, ADroppedLinkedSourceLeavesItsParentAlone) {
  CancellationTokenSource parent;
  CancellationToken childToken;
  {
    auto child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
    childToken = child.Token();
  }
  // The child's state lives on through its token and still follows the parent.
  parent.Cancel();
  EXPECT_TRUE(childToken.IsCancellationRequested());

  CancellationTokenSource other;
  { auto gone = CancellationTokenSource::CreateLinkedTokenSource({other.Token()}); }
  // Unlike above, no token of the linked source was kept, and the parent must still cancel cleanly
  // after it is gone.
  EXPECT_NO_THROW(other.Cancel());
}

TEST(CancellationTest, CancelAfterCountsUnscaledTimeFrameByFrame) {
  ManualFrames frames;
  frames.timeScale = 0;  // scaled time stands still; CancelAfter does not care
  CancellationTokenSource source;
  source.CancelAfter(30);
  frames.Steps(2);
  EXPECT_FALSE(source.IsCancellationRequested());
  // The third step reaches the due time. The scheduler allows a microsecond of rounding, so summed
  // frame times cannot push the cancel into a fourth.
  frames.Step();
  EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(CancellationTest, ALaterCancelAfterReplacesTheEarlierTime) {
  ManualFrames frames;
  CancellationTokenSource source;
  source.CancelAfter(10);
  // The scheduler drops a timer whose generation no longer matches the state's, so the one for 10
  // must not fire.
  source.CancelAfter(50);
  frames.Steps(4);
  EXPECT_FALSE(source.IsCancellationRequested());
  frames.Step();
  EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(CancellationTest, CancelAfterNeedsASchedulerAndATimeNotNegative) {
  CancellationTokenSource source;
  // Runs before any ManualFrames exists, because the missing scheduler is the case under test. A
  // plain try block is used so that the message can be checked as well as the type.
  try {
    source.CancelAfter(10);
    FAIL() << "CancelAfter without a scheduler must throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No scheduler is running");
  }
  ManualFrames frames;
  // With a scheduler now present, the negative time is the only reason left to throw.
  EXPECT_THROW(source.CancelAfter(-1), std::invalid_argument);
}

}  // namespace
}  // namespace tovak::engine
