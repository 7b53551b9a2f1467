#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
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
    std::function<void(Engine&, std::function<void()>)> subscribe;
    std::function<void(World&)> raise;
  };
  const std::vector<Case> cases = {
      {"FrameEnded", [](Engine& e, std::function<void()> f) { e.FrameEnded() += [f] { f(); }; },
       [](World& w) { w.Step(); }},
      {"FocusChanged", [](Engine& e, std::function<void()> f) { e.FocusChanged() += [f](bool) { f(); }; },
       [](World& w) { w.engine().SetFocus(false); }},
      {"PauseChanged", [](Engine& e, std::function<void()> f) { e.PauseChanged() += [f](bool) { f(); }; },
       [](World& w) { w.engine().SetPaused(true); }},
      {"Quitting", [](Engine& e, std::function<void()> f) { e.Quitting() += [f] { f(); }; },
       [](World& w) { w.engine().Quit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    testing::LogCapture log;
    std::vector<std::string> ran;
    c.subscribe(world.engine(), [&ran] { ran.push_back("first"); });
    c.subscribe(world.engine(), [] { throw std::runtime_error("handler failed"); });
    c.subscribe(world.engine(), [] { throw 7; });
    c.subscribe(world.engine(), [&ran] { ran.push_back("last"); });
    EXPECT_NO_THROW(c.raise(world));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: handler failed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Unknown exception in a ") + c.name + " handler"));
  }
}

TEST(EngineEventsTest, ARaiseCallsTheHandlersItStartedWith) {
  World world;
  std::vector<std::string> ran;
  Event<>::Handler second = [&ran] { ran.push_back("second"); };
  Event<>::Handler late = [&ran] { ran.push_back("late"); };
  world.engine().FrameEnded() += [&] {
    ran.push_back("first");
    world.engine().FrameEnded() -= second;
    world.engine().FrameEnded() += late;
    world.engine().FrameEnded() -= late;  // removed again before the next frame
  };
  world.engine().FrameEnded() += second;
  world.Step();
  world.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "first"}));
}

}  // namespace
}  // namespace tovak::engine
