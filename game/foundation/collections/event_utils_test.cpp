/*
 * Raises events whose second of three subscribers throws, then compares the recorded calls with
 * the captured log to tell the kinds of guard apart. Further tests cover empty events, single
 * callbacks and the lookup of a subscribed handler. A LogCapture is created before anything is
 * raised, so its counts cover the whole test.
 */
#include "game/foundation/collections/event_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

struct Sender {};

// Writes to a list it does not own, which must outlive it. The sender is ignored, so tests may
// pass nullptr for it.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void OnDone(Sender*, int value) { calls->push_back(name + ":" + std::to_string(value)); }
};

// Three subscribers of which the second fails in the given way.
struct Fixture {
  std::vector<std::string> calls;
  Listener first{&calls, "first"};
  Listener third{&calls, "third"};
  engine::Event<Sender*, int> event;
  // Declared last and so destroyed first, while the event and the listeners it refers to still
  // exist.
  engine::SubscriptionSet subscriptions;

  explicit Fixture(std::function<void()> failure) {
    subscriptions.Add(event.Subscribe({&first, &Listener::OnDone}));
    // The entry is written before the failure, so the record shows that the handler was reached.
    // Capturing this ties the fixture to its address: it must not be copied or moved.
    subscriptions.Add(event.Subscribe([this, failure](Sender*, int) {
      calls.push_back("second");
      failure();
    }));
    subscriptions.Add(event.Subscribe({&third, &Listener::OnDone}));
  }
};

TEST(EventUtilsTest, GuardedFanOutRunsEveryHandlerAndLogsEachFailure) {
  LogCapture log;
  Fixture f([] { throw std::runtime_error("handler broke"); });
  Sender sender;
  EventUtils::FireEventInTryCatch(f.event, &sender, 7);
  EXPECT_THAT(f.calls, ::testing::ElementsAre("first:7", "second", "third:7"));
  EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "handler broke"));
}

TEST(EventUtilsTest, DisposedReceiversAreSkippedSilently) {
  LogCapture log;
  Fixture f([] { throw ObjectDisposed(); });
  // The argument types are deduced from the event alone, which is why a bare nullptr converts to
  // Sender* here.
  EventUtils::FireEventInTryCatchWithParam(f.event, nullptr, 1);
  EXPECT_THAT(f.calls, ::testing::ElementsAre("first:1", "second", "third:1"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EventUtilsTest, WithoutReflectionOneGuardStopsAtTheFailure) {
  LogCapture log;
  Fixture f([] { throw std::logic_error("late"); });
  EventUtils::FireEventWithoutReflection(f.event, nullptr, 2);
  // No "third:2": the exception leaves the single Invoke call, and the rest of the handlers go
  // with it.
  EXPECT_THAT(f.calls, ::testing::ElementsAre("first:2", "second"));
  EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "late"));
}

TEST(EventUtilsTest, EmptyEventsAndCallbacksDoNothing) {
  LogCapture log;
  engine::Event<int> none;
  EventUtils::FireEventWithoutReflection(none, 1);
  EventUtils::FireEventInTryCatch(none, 1);
  std::function<void(int)> empty;
  // Calling an empty std::function would throw std::bad_function_call and leave a log line; the
  // count of one below shows that it is never called.
  EventUtils::FireEventInTryCatch(empty, 1);
  int got = 0;
  // The type is spelled out because a bare lambda would not match the std::function overload.
  std::function<void(int)> callback = [&](int v) {
    got = v;
    throw std::runtime_error("single");
  };
  EventUtils::FireEventInTryCatch(callback, 5);
  EXPECT_EQ(got, 5);
  EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
  engine::Event<> noArgs;
  int ran = 0;
  const engine::Subscription subscription = noArgs.Subscribe([&] { ++ran; });
  EventUtils::FireEventInTryCatch(noArgs);
  EXPECT_EQ(ran, 1);
}

TEST(EventUtilsTest, RegisteredMeansAnEqualHandlerIsSubscribed) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  engine::Event<Sender*, int> event;
  using Handler = engine::Delegate<void(Sender*, int)>;
  EXPECT_FALSE(EventUtils::IsEventHandlerRegistered(event, Handler(&a, &Listener::OnDone)));
  engine::Subscription subscription = event.Subscribe(Handler(&a, &Listener::OnDone));
  // Equality goes by receiver and member function, not by the identity of the delegate object; the
  // same function on b is a different handler.
  EXPECT_TRUE(EventUtils::IsEventHandlerRegistered(event, Handler(&a, &Listener::OnDone)));  // a fresh one
  EXPECT_FALSE(EventUtils::IsEventHandlerRegistered(event, Handler(&b, &Listener::OnDone)));
  subscription.Reset();
  EXPECT_FALSE(EventUtils::IsEventHandlerRegistered(event, Handler(&a, &Listener::OnDone)));
}

}  // namespace
}  // namespace tovak::game
