/*
 * Tests the order, the refusals and the failure handling of delivery through the process-wide
 * event bus. The fixture registers its messages and empties the handler lists around each test,
 * since the bus and its registrations outlive a test. Listeners append their name and the
 * message's value to a shared log, so one vector shows who ran, in which order and for which
 * raise. Subscriptions are owned objects, so tests hold them in variables or sets for as long as a
 * handler should stay.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

struct PingEvent final : IEvent {
  TOVAK_EVENT(PingEvent, "ping", false)
  PingEvent() = default;
  explicit PingEvent(int v) : Value(v) {}
  int Value = 0;
};
struct PongEvent final : IEvent {
  TOVAK_EVENT(PongEvent, "pong", true)
};
// No test may register this type: a registration lasts for the whole process, and the test of
// unregistered types needs it missing.
struct NeverRegisteredEvent final : IEvent {
  TOVAK_EVENT(NeverRegisteredEvent, "never_registered", false)
};
struct LateEvent final : IEvent {
  TOVAK_EVENT(LateEvent, "late", false)
};

// Writes its name and the value as one entry, so listener a hearing PingEvent(1) logs "a1". The
// log is borrowed and must outlive the listener.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnPing(const PingEvent& e) { log->push_back(name + std::to_string(e.Value)); }
};

class EventBusTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Repeating this for each test is harmless, because Bootstrapper::Add skips types it already
    // has.
    Bootstrapper::Register<PingEvent, PongEvent>();
    EventBus::ClearAllSubscribersForTests();
  }
  void TearDown() override { EventBus::ClearAllSubscribersForTests(); }

  IEventBinding<PingEvent>& Pings() { return EventBus::Instance().Get<PingEvent>(); }
  // Builds a new handler on each call, yet two for the same listener compare equal, which the
  // duplicate checks rely on.
  EventHandler<PingEvent> Of(Listener& l) { return {&l, &Listener::OnPing}; }
  void Keep(engine::Subscription subscription) { kept.Add(std::move(subscription)); }

  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"}, d{&log, "d"};
  // Declared after the log and the listeners, so it is destroyed before them and its subscriptions
  // end while their receivers still exist.
  engine::SubscriptionSet kept;
  // Held apart from the set so that a handler can end or replace this one subscription during a
  // delivery.
  engine::Subscription ofB;
};

TEST_F(EventBusTest, SubscribersRunPrimaryFirstAndOnlyOnce) {
  engine::SubscriptionSet subs;
  engine::Subscription ofA = Pings().Subscribe(Of(a));
  EXPECT_FALSE(Pings().Subscribe(Of(a)).Active());  // a fresh handler of the same receiver and member is the same
  subs.Add(Pings().Subscribe(Of(b)));
  subs.Add(Pings().SubscribePrimary(Of(c)));
  subs.Add(Pings().SubscribePrimary(Of(d)));              // the later primary runs first
  EXPECT_FALSE(Pings().SubscribePrimary(Of(b)).Active());  // already there: keeps its place
  EXPECT_FALSE(Pings().Subscribe(EventHandler<PingEvent>()).Active());
  // Four handlers from seven attempts: the repeated a, the repeated b and the empty handler were
  // refused.
  EXPECT_EQ(Pings().SubscriberCount(), 4u);
  Raise(PingEvent(1));
  EXPECT_EQ(log, (std::vector<std::string>{"d1", "c1", "a1", "b1"}));
  ofA.Reset();
  ofA.Reset();  // ended already: nothing happens
  log.clear();
  Raise(PingEvent(2));
  EXPECT_EQ(log, (std::vector<std::string>{"d2", "c2", "b2"}));
  subs.Clear();
  EXPECT_EQ(Pings().SubscriberCount(), 0u);
}

TEST_F(EventBusTest, ChangesDuringADeliveryFollowTheDeliveryRules) {
  // One scenario: arrange subscribes the handlers, first is the log expected after raising value
  // 1, and second the log after raising value 2 with the same handlers.
  struct Case {
    const char* name;
    std::function<void(EventBusTest&)> arrange;
    std::vector<std::string> first, second;
  };
  const std::vector<Case> cases = {
      {"ending a later subscription skips it",
       [](EventBusTest& t) {
         // Subscribed ahead of b, so it ends b's subscription before the delivery gets there. It
         // logs nothing itself, which leaves both expected logs empty.
         t.Keep(t.Pings().Subscribe([&t](const PingEvent&) { t.ofB.Reset(); }));
         t.ofB = t.Pings().Subscribe(t.Of(t.b));
       },
       {},
       {}},
      {"subscribing during a delivery waits for the next one, at either end",
       [](EventBusTest& t) {
         t.Keep(t.Pings().Subscribe([&t](const PingEvent& e) {
           if (e.Value != 1) return;
           t.Keep(t.Pings().Subscribe(t.Of(t.c)));
           t.Keep(t.Pings().SubscribePrimary(t.Of(t.d)));
         }));
         t.Keep(t.Pings().Subscribe(t.Of(t.a)));
       },
       {"a1"},
       {"d2", "a2", "c2"}},
      {"ended and subscribed again before it is reached: a new subscription, for the next one",
       [](EventBusTest& t) {
         t.Keep(t.Pings().Subscribe([&t](const PingEvent& e) {
           // Without this guard the second raise would replace b's subscription again, and "b2"
           // would never be logged.
           if (e.Value != 1) return;
           t.ofB.Reset();
           t.ofB = t.Pings().Subscribe(t.Of(t.b));
         }));
         t.ofB = t.Pings().Subscribe(t.Of(t.b));
       },
       {},
       {"b2"}},
      {"publishing from a handler is a complete nested delivery",
       [](EventBusTest& t) {
         t.Keep(t.Pings().Subscribe([](const PingEvent& e) {
           // The limit ends the recursion: 1 raises 10, and 10 raises nothing. The nested delivery
           // finishes before the outer one moves on to b, hence "b10" ahead of "b1".
           if (e.Value < 10) Raise(PingEvent(e.Value * 10));
         }));
         t.Keep(t.Pings().Subscribe(t.Of(t.b)));
       },
       {"b10", "b1"},
       {"b20", "b2"}},
      {"a primary subscribed in a nested delivery runs in neither",
       [](EventBusTest& t) {
         t.Keep(t.Pings().Subscribe([&t](const PingEvent& e) {
           if (e.Value == 1) Raise(PingEvent(10));
           // At this point two deliveries are running, the outer for 1 and the nested for 10. The
           // new primary waits for both to end and first hears value 2.
           if (e.Value == 10) t.Keep(t.Pings().SubscribePrimary(t.Of(t.d)));
         }));
         t.Keep(t.Pings().Subscribe(t.Of(t.b)));
       },
       {"b10", "b1"},
       {"d2", "b2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not for each case, so the handlers and the log of the
    // previous case are dropped here.
    kept.Clear();
    ofB.Reset();
    log.clear();
    c.arrange(*this);
    Raise(PingEvent(1));
    EXPECT_EQ(log, c.first);
    log.clear();
    Raise(PingEvent(2));
    EXPECT_EQ(log, c.second);
  }
}

TEST_F(EventBusTest, AFailingHandlerIsLoggedAndTheRestStillRun) {
  LogCapture capture;
  // The failing handler comes first, so that the entry from a proves the delivery went on after
  // the exception.
  Keep(Pings().Subscribe([](const PingEvent&) { throw std::runtime_error("handler failed"); }));
  Keep(Pings().Subscribe(Of(a)));
  Raise(PingEvent(3));
  EXPECT_EQ(log, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Exception, "std::runtime_error: handler failed"));
}

TEST_F(EventBusTest, LambdaHandlersEqualOnlyThemselves) {
  int calls = 0;
  auto count = [&calls](const PingEvent&) { ++calls; };
  EventHandler<PingEvent> first(count), second(count);
  engine::Subscription ofFirst = Pings().Subscribe(first);
  Keep(Pings().Subscribe(second));  // a different handler, though made from the same lambda
  EXPECT_FALSE(Pings().Subscribe(first).Active());
  Raise(PingEvent(5));
  // Two calls, not three: the second attempt to subscribe first was refused.
  EXPECT_EQ(calls, 2);
  ofFirst.Reset();
  Raise(PingEvent(6));
  // With first ended, only second adds a call, taking the count from 2 to 3.
  EXPECT_EQ(calls, 3);
}

TEST_F(EventBusTest, ClearingTheBusLeavesSubscriptionsInactive) {
  engine::Subscription ofA = Pings().Subscribe(Of(a));
  EventBus::ClearAllSubscribersForTests();
  // The variable still holds its subscription object; clearing the binding has only made it
  // inactive.
  EXPECT_FALSE(ofA.Active());
  Raise(PingEvent(7));
  EXPECT_TRUE(log.empty());
  ofA = Pings().Subscribe(Of(a));  // subscribing again works
  Raise(PingEvent(8));
  EXPECT_EQ(log, (std::vector<std::string>{"a8"}));
}

TEST_F(EventBusTest, UnregisteredTypesAreReportedNotDelivered) {
  LogCapture capture;
  Raise(PongEvent());  // registered, nobody listens: silent
  EXPECT_TRUE(capture.Lines().empty());
  Raise(NeverRegisteredEvent());
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{"Event binding for 'never_registered' cannot be found!"}));
  // Get has no binding to return a reference to, so it throws where a raise only logs.
  EXPECT_THROW(EventBus::Instance().Get<NeverRegisteredEvent>(), std::out_of_range);

  // Raised before its registration, then registered with the bus already made: from then on it is
  // delivered, and silent with nobody listening.
  capture.Clear();
  Raise(LateEvent());
  EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>{"Event binding for 'late' cannot be found!"}));
  capture.Clear();
  // The bus exists since SetUp, so Add enlists the binding at once, and that marks the type's
  // place as registered.
  Bootstrapper::Register<LateEvent>();
  // With no handler yet, Execute finds the list empty but the type registered, so it neither
  // delivers nor reports.
  Raise(LateEvent());
  int heard = 0;
  engine::Subscription late = EventBus::Instance().Get<LateEvent>().Subscribe([&heard](const LateEvent&) { ++heard; });
  Raise(LateEvent());
  // Only the last raise is heard; the two earlier ones are not kept for a later subscriber.
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace tovak::game
