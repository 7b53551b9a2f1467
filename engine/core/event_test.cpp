/*
 * Exercises delegate equality and event delivery through handlers that append to a string log, so
 * one vector comparison proves which handlers ran, in what order and with which argument. Most
 * cases change the event from inside a running handler: they end or add subscriptions, invoke
 * again, throw, or destroy the event. The argument tells the levels apart, because a handler that
 * invokes again passes a different number and guards on it to avoid endless recursion. The logs
 * and listeners are held by pointer or reference, so each is declared before the event and
 * subscriptions that use it. A last test checks the seeded random source separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/random.h"

namespace tovak::engine {
namespace {

// Does not own the log, which must outlive every delivery. The two methods share one signature and
// differ only in the separator, so "a:1" and "a!1" show which of them ran.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnHit(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "!" + std::to_string(v)); }
};

TEST(EventTest, MemberDelegatesCompareByReceiverAndMethod) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  using D = Delegate<void(int)>;
  EXPECT_TRUE(D(&a, &Listener::OnHit) == D(&a, &Listener::OnHit));
  EXPECT_FALSE(D(&a, &Listener::OnHit) == D(&b, &Listener::OnHit));
  // Both member pointers have the same type and size, so only the comparison of their stored bytes
  // can tell these two apart.
  EXPECT_FALSE(D(&a, &Listener::OnHit) == D(&a, &Listener::OnOther));
  auto lambda = [](int) {};
  // Each construction from a callable takes a new id, so l1 and l2 differ although they come from
  // the same lambda; the copy below carries l1's id along.
  D l1(lambda), l2(lambda);
  D copy = l1;
  EXPECT_FALSE(l1 == l2);
  EXPECT_TRUE(l1 == copy);
  EXPECT_FALSE(l1 == D(&a, &Listener::OnHit));
}

// A hook and three listeners a, b, c on one event, their subscriptions in that order; `during` runs in the
// hook, the first handler, in the first invocation only.
struct DeliveryCase {
  const char* name;
  // The subscriptions arrive as index 0 for the hook and 1, 2, 3 for a, b, c, so resetting subs[2]
  // ends b.
  std::function<void(Event<int>&, std::vector<Subscription>&, std::vector<std::string>&)> during;
  // The log after the invocation with 1 and after the one with 2; it is cleared in between, so
  // `second` shows only what lasts.
  std::vector<std::string> first, second;
};

TEST(EventTest, ChangesDuringAnInvocationFollowTheDeliveryRules) {
  const std::vector<DeliveryCase> cases = {
      {"ending a later subscription skips it at once",
       [](Event<int>&, std::vector<Subscription>& subs, std::vector<std::string>&) { subs[2].Reset(); },
       {"a:1", "c:1"},
       {"a:2", "c:2"}},
      {"ending one's own subscription finishes that call",
       [](Event<int>&, std::vector<Subscription>& subs, std::vector<std::string>& log) {
         subs[0].Reset();
         log.push_back("hook");
       },
       {"hook", "a:1", "b:1", "c:1"},
       {"a:2", "b:2", "c:2"}},
      {"a subscription made during an invocation waits for the next one",
       [](Event<int>& event, std::vector<Subscription>& subs, std::vector<std::string>& log) {
         // Enough to move the list: the running handler must not depend on where it is stored.
         for (int i = 0; i < 64; ++i) subs.push_back(event.Subscribe([&log, i](int v) {
           // All 64 handlers run in the second invocation but only the first logs, which gives the
           // single "late:2" after a, b and c.
           if (i == 0) log.push_back("late:" + std::to_string(v));
         }));
       },
       {"a:1", "b:1", "c:1"},
       {"a:2", "b:2", "c:2", "late:2"}},
      {"an invocation from a handler is complete and nested",
       [](Event<int>& event, std::vector<Subscription>&, std::vector<std::string>&) { event.Invoke(10); },
       {"a:10", "b:10", "c:10", "a:1", "b:1", "c:1"},
       {"a:2", "b:2", "c:2"}},
      {"clearing drops the handlers not reached yet",
       [](Event<int>& event, std::vector<Subscription>&, std::vector<std::string>&) { event.Clear(); },
       {},
       {}},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"}, cc{&log, "c"};
    Event<int> event;
    std::vector<Subscription> subs;
    // The largest case holds 4 + 64 = 68 subscriptions, so the vector does not reallocate while
    // the hook adds to it.
    subs.reserve(80);
    bool first = true;
    subs.push_back(event.Subscribe([&](int) {
      // The flag is cleared before `during` runs. The nested Invoke(10) enters this hook again,
      // finds it false and goes on to a, b and c instead of recursing.
      if (std::exchange(first, false)) c.during(event, subs, log);
    }));
    subs.push_back(event.Subscribe({&a, &Listener::OnHit}));
    subs.push_back(event.Subscribe({&b, &Listener::OnHit}));
    subs.push_back(event.Subscribe({&cc, &Listener::OnHit}));
    std::swap(subs[1], subs[2]);  // moved subscriptions keep their handlers
    std::swap(subs[1], subs[2]);
    event.Invoke(1);
    EXPECT_EQ(log, c.first);
    log.clear();
    event(2);
    EXPECT_EQ(log, c.second);
  }
}

TEST(EventTest, ASubscriptionEndsWithItsOwnerAndOutlivesItsSource) {
  std::vector<std::string> log;
  Listener a{&log, "a"};
  auto event = std::make_unique<Event<int>>();
  Subscription kept;
  EXPECT_FALSE(kept.Active());
  {
    SubscriptionSet set;
    set.Add(event->Subscribe({&a, &Listener::OnHit}));
    set.Add(event->Subscribe({&a, &Listener::OnHit}));  // an event keeps duplicates
    // An empty delegate yields an inactive Subscription, which the set does not count: two of the
    // three additions remain.
    set.Add(event->Subscribe(Delegate<void(int)>()));     // refused: not kept
    EXPECT_EQ(set.Count(), 2u);
    kept = event->Subscribe([&](int v) { log.push_back("kept:" + std::to_string(v)); });
    event->Invoke(1);
    EXPECT_EQ(event->Count(), 3u);
  }
  // Leaving the scope destroyed the set and with it both of a's subscriptions, so the count falls
  // from 3 to 1; `kept` lives outside and stays.
  EXPECT_EQ(event->Count(), 1u);
  EXPECT_TRUE(kept.Active());
  event->Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "kept:1", "kept:2"}));

  Subscription other = event->Subscribe({&a, &Listener::OnHit});
  event.reset();  // the source goes first
  EXPECT_FALSE(kept.Active());
  EXPECT_FALSE(other.Active());
  // Ending a subscription after its event is gone must not reach into the freed event.
  kept.Reset();
}

TEST(EventTest, ASourceDestroyedByItsOwnHandlerStopsSafely) {
  std::vector<std::string> log;
  auto event = std::make_unique<Event<int>>();
  Subscription first = event->Subscribe([&](int v) {
    log.push_back("first:" + std::to_string(v));
    // Invoke(1) logs first:1, then the nested call logs first:2 and reaches the second handler,
    // which destroys the event. Neither level may continue: third never runs, and second never
    // sees 1.
    if (v == 1) event->Invoke(2);  // the nested delivery is cut short too
  });
  Subscription second = event->Subscribe([&](int v) {
    event.reset();
    log.push_back("second:" + std::to_string(v));  // its own storage is still there
  });
  Subscription third = event->Subscribe([&](int v) { log.push_back("third:" + std::to_string(v)); });
  event->Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first:1", "first:2", "second:2"}));
  EXPECT_FALSE(first.Active());
  EXPECT_FALSE(third.Active());
}

TEST(EventTest, AnEndedSubscriptionLetsGoOfItsHandlerOnceNoInvocationUsesIt) {
  Event<int> event;
  auto held = std::make_shared<int>(0);
  Subscription kept = event.Subscribe([held](int) {});
  Subscription self;
  // `self` is captured by reference because it is assigned only after the lambda has been built.
  self = event.Subscribe([held, &self](int) {
    self.Reset();
    // Of the three owners, the local, `kept` and this capture, `kept` is already gone, so 2 means
    // the reset has not destroyed the running closure.
    EXPECT_EQ(held.use_count(), 2);  // still running: its captures are still there
  });
  kept.Reset();
  // No invocation is running here, so the handler is released at once.
  EXPECT_EQ(held.use_count(), 2);
  event.Invoke(1);
  EXPECT_EQ(held.use_count(), 1);
}

TEST(EventTest, AThrowingHandlerStopsTheInvocationAndLeavesTheEventUsable) {
  std::vector<std::string> log;
  Listener a{&log, "a"};
  Event<int> event;
  Subscription thrower = event.Subscribe([](int v) {
    if (v == 1) throw std::runtime_error("handler failed");
  });
  Subscription later = event.Subscribe({&a, &Listener::OnHit});
  EXPECT_THROW(event.Invoke(1), std::runtime_error);
  EXPECT_TRUE(log.empty());
  thrower.Reset();
  // The count and the next delivery show that the exception did not leave the event stuck in a
  // running invocation.
  EXPECT_EQ(event.Count(), 1u);
  event.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST(EventTest, AnExceptionLeavesNestedAndDestroyedInvocationsCleanly) {
  std::vector<std::string> log;
  Listener a{&log, "a"};
  {
    // Thrown in a nested invocation and caught by the outer handler: the outer invocation goes on under
    // its rules, and a subscription it ended is dropped once it leaves.
    Event<int> event;
    Subscription ended;
    Subscription outer = event.Subscribe([&](int v) {
      if (v == 2) throw std::runtime_error("nested failure");
      if (v != 1) return;
      try {
        event.Invoke(2);
      } catch (const std::runtime_error&) {
        log.push_back("caught");
      }
      ended.Reset();
    });
    // Logs with "!", so an "a!1" would reveal that it ran after the outer handler had ended it.
    ended = event.Subscribe({&a, &Listener::OnOther});
    Subscription later = event.Subscribe({&a, &Listener::OnHit});
    event.Invoke(1);
    // The throw at 2 stops the nested invocation before it reaches a, hence no "a:2"; the outer
    // one then skips `ended` and delivers a:1.
    EXPECT_EQ(log, (std::vector<std::string>{"caught", "a:1"}));
    EXPECT_EQ(event.Count(), 2u);
    event.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"caught", "a:1", "a:3"}));
  }
  log.clear();
  {
    // Caught from a nested invocation, then the event destroyed by the same handler: the outer invocation
    // stops, as it would had nothing been thrown.
    auto event = std::make_unique<Event<int>>();
    Subscription first = event->Subscribe([&](int v) {
      if (v == 2) throw std::runtime_error("nested failure");
      EXPECT_THROW(event->Invoke(2), std::runtime_error);
      event.reset();
    });
    Subscription second = event->Subscribe({&a, &Listener::OnOther});
    event->Invoke(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(second.Active());
  }
  log.clear();
  {
    // A handler that destroys its event and then throws: the exception reaches the invoker, and nothing
    // of the gone event is touched on the way out.
    auto event = std::make_unique<Event<int>>();
    Subscription first = event->Subscribe([&](int) {
      event.reset();
      throw std::runtime_error("after the end");
    });
    Subscription second = event->Subscribe({&a, &Listener::OnHit});
    EXPECT_THROW(event->Invoke(1), std::runtime_error);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(second.Active());
  }
}

TEST(RandomTest, SeededRangesAreReproducibleAndInBounds) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 6));
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 6), first[static_cast<size_t>(i)]);
  std::set<int> seen(first.begin(), first.end());
  // Reaching 0 to 5 but not 6 shows that the upper bound of the integer range is exclusive. The
  // fixed seed keeps the outcome the same on every run.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(-5, -4), -5);
  for (int i = 0; i < 1000; ++i) {
    const float f = Random::Range(-1.0f, 1.0f);
    // Unlike the integer form, the float range may return its upper bound.
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    const float v = Random::value();
    EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
  }
  const std::string guid = Random::NewGuid();
  ASSERT_EQ(guid.size(), 36u);
  // In the 8-4-4-4-12 text form, index 14 opens the third group and holds the UUID version, 4 for
  // random ones.
  EXPECT_EQ(guid[14], '4');
  EXPECT_NE(guid, Random::NewGuid());
  Random::SetSource(nullptr);
}

}  // namespace
}  // namespace tovak::engine
