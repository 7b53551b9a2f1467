#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/observer.h"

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
struct NeverRegisteredEvent final : IEvent {
  TOVAK_EVENT(NeverRegisteredEvent, "never_registered", false)
};

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnPing(const PingEvent& e) { log->push_back(name + std::to_string(e.Value)); }
};

class EventBusTest : public ::testing::Test {
 public:
  void SetUp() override {
    Bootstrapper::Register<PingEvent, PongEvent>();
    Observer::ClearAllSubscribersForTests();
  }
  void TearDown() override { Observer::ClearAllSubscribersForTests(); }

  IEventBinding<PingEvent>& Pings() { return Observer::Instance().Get<PingEvent>(); }
  EventHandler<PingEvent> Of(Listener& l) { return {&l, &Listener::OnPing}; }

  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"}, d{&log, "d"};
};

TEST_F(EventBusTest, SubscribersRunPrimaryFirstAndOnlyOnce) {
  Pings().Subscribe(Of(a));
  Pings().Subscribe(Of(a));  // a fresh handler from the same receiver and member is the same handler
  Pings().Subscribe(Of(b));
  Pings().SubscribePrimary(Of(c));
  Pings().SubscribePrimary(Of(d));  // the later primary runs first
  Pings().SubscribePrimary(Of(b));  // already there: keeps its place
  Raise(PingEvent(1));
  EXPECT_EQ(log, (std::vector<std::string>{"d1", "c1", "a1", "b1"}));
  Pings().Unsubscribe(Of(a));
  Pings().Unsubscribe(Of(a));  // not there any more: nothing happens
  log.clear();
  Raise(PingEvent(2));
  EXPECT_EQ(log, (std::vector<std::string>{"d2", "c2", "b2"}));
}

TEST_F(EventBusTest, ChangesDuringADeliveryFollowTheSnapshotRules) {
  struct Case {
    const char* name;
    std::function<void(EventBusTest&)> arrange;
    std::vector<std::string> first, second;
  };
  const std::vector<Case> cases = {
      {"unsubscribing a later handler skips it",
       [](EventBusTest& t) {
         t.Pings().Subscribe([&t](const PingEvent&) { t.Pings().Unsubscribe(t.Of(t.b)); });
         t.Pings().Subscribe(t.Of(t.b));
       },
       {},
       {}},
      {"subscribing during a delivery waits for the next one",
       [](EventBusTest& t) {
         t.Pings().Subscribe([&t](const PingEvent&) { t.Pings().Subscribe(t.Of(t.c)); });
       },
       {},
       {"c2"}},
      {"unsubscribed and subscribed again before it is reached: called once",
       [](EventBusTest& t) {
         t.Pings().Subscribe([&t](const PingEvent&) {
           t.Pings().Unsubscribe(t.Of(t.a));
           t.Pings().Subscribe(t.Of(t.a));
         });
         t.Pings().Subscribe(t.Of(t.a));
       },
       {"a1"},
       {"a2"}},
      {"publishing from a handler is a complete nested delivery",
       [](EventBusTest& t) {
         t.Pings().Subscribe([](const PingEvent& e) {
           if (e.Value < 10) Raise(PingEvent(e.Value * 10));
         });
         t.Pings().Subscribe(t.Of(t.b));
       },
       {"b10", "b1"},
       {"b20", "b2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Observer::ClearAllSubscribersForTests();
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
  Pings().Subscribe([](const PingEvent&) { throw std::runtime_error("handler failed"); });
  Pings().Subscribe(Of(a));
  Raise(PingEvent(3));
  EXPECT_EQ(log, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Exception, "std::runtime_error: handler failed"));
}

TEST_F(EventBusTest, EmptyHandlersAreNeverCalledAndLeaveOnTheNextDelivery) {
  Pings().Subscribe(EventHandler<PingEvent>());
  Pings().Subscribe(Of(a));
  EXPECT_EQ(Pings().SubscriberCount(), 2u);
  Raise(PingEvent(4));
  EXPECT_EQ(log, (std::vector<std::string>{"a4"}));
  EXPECT_EQ(Pings().SubscriberCount(), 1u);
}

TEST_F(EventBusTest, LambdaHandlersEqualOnlyThemselves) {
  int calls = 0;
  auto count = [&calls](const PingEvent&) { ++calls; };
  EventHandler<PingEvent> first(count), second(count);
  Pings().Subscribe(first);
  Pings().Subscribe(second);  // a different handler, though made from the same lambda
  Pings().Subscribe(first);
  Raise(PingEvent(5));
  EXPECT_EQ(calls, 2);
  Pings().Unsubscribe(first);
  Raise(PingEvent(6));
  EXPECT_EQ(calls, 3);
}

TEST_F(EventBusTest, UnregisteredTypesAreReportedNotDelivered) {
  LogCapture capture;
  Raise(PongEvent());  // registered, nobody listens: silent
  EXPECT_TRUE(capture.Lines().empty());
  Raise(NeverRegisteredEvent());
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{"Event binding for 'never_registered' cannot be found!"}));
  EXPECT_THROW(Observer::Instance().Get<NeverRegisteredEvent>(), std::out_of_range);
}

}  // namespace
}  // namespace tovak::game
