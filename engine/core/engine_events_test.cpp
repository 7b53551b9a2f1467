#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/subscription.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

// The engine's own events guard their handlers as the hooks are guarded: a throwing handler is logged,
// the others still run, and nothing leaves the engine's call.
TEST(EngineEventsTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
  struct Case {
    const char* name;
    std::function<Subscription(Engine&, std::function<void()>)> subscribe;
    std::function<void(World&)> raise;
  };
  const std::vector<Case> cases = {
      {"FrameEnded", [](Engine& e, std::function<void()> f) { return e.FrameEnded().Subscribe([f] { f(); }); },
       [](World& w) { w.Step(); }},
      {"FocusChanged", [](Engine& e, std::function<void()> f) { return e.FocusChanged().Subscribe([f](bool) { f(); }); },
       [](World& w) { w.GetEngine().SetFocus(false); }},
      {"PauseChanged", [](Engine& e, std::function<void()> f) { return e.PauseChanged().Subscribe([f](bool) { f(); }); },
       [](World& w) { w.GetEngine().SetPaused(true); }},
      {"Quitting", [](Engine& e, std::function<void()> f) { return e.Quitting().Subscribe([f] { f(); }); },
       [](World& w) { w.GetEngine().Quit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    testing::LogCapture log;
    std::vector<std::string> ran;
    SubscriptionSet subscriptions;
    subscriptions.Add(c.subscribe(world.GetEngine(), [&ran] { ran.push_back("first"); }));
    subscriptions.Add(c.subscribe(world.GetEngine(), [] { throw std::runtime_error("handler failed"); }));
    subscriptions.Add(c.subscribe(world.GetEngine(), [] { throw 7; }));
    subscriptions.Add(c.subscribe(world.GetEngine(), [&ran] { ran.push_back("last"); }));
    EXPECT_NO_THROW(c.raise(world));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: handler failed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Unknown exception in a ") + c.name + " handler"));
  }
}

// The engine's events keep the delivery rules of every event while guarding each handler: a handler
// ended during a raise and not yet reached is not called, one subscribed during it waits for the next.
TEST(EngineEventsTest, ARaiseFollowsTheDeliveryRules) {
  World world;
  std::vector<std::string> ran;
  Subscription second;
  Subscription late;
  Subscription first = world.GetEngine().FrameEnded().Subscribe([&] {
    ran.push_back("first");
    second.Reset();
    if (!late.Active()) late = world.GetEngine().FrameEnded().Subscribe([&ran] { ran.push_back("late"); });
  });
  second = world.GetEngine().FrameEnded().Subscribe([&ran] { ran.push_back("second"); });
  world.Step();
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
}  // namespace tovak::engine
