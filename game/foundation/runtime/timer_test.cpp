/*
 * Runs Timer in an engine test world that advances time by fixed frames, and compares the exact
 * callbacks and values that follow. Where a timer runs, the World is created first and the Timer
 * after it, so the timer's destructor still has a host on which to stop its routine. A Recorder
 * turns the callbacks into short texts, so one vector comparison checks their order, number and
 * values together. The last tests need no World, because they only set values and read back what
 * is derived from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/timer_manager.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::World;

// Compared as a whole with the captured log text, so it must match the timer's warning character
// for character.
constexpr const char* kAlreadyRunning = "Time is continue.You have to stop first for start it !";

// Records every callback as "e<CurrentTime>" or "over".
struct Recorder {
  // Shared by both callbacks, so it also shows their order relative to each other.
  std::vector<std::string> events;
  // The callback holds a pointer to this Recorder, which therefore has to stay in place and
  // outlive the timer; the tests declare it before the Timer.
  Timer::Callback Elapsed() {
    return [this](Timer& t) { events.push_back("e" + Number(t.CurrentTime())); };
  }
  Timer::Callback Over() {
    return [this](Timer&) { events.push_back("over"); };
  }
  // std::to_string writes six decimals, so 3875 starts as "3875.000000"; the trailing zeros go
  // first, then the bare point. The zeros of 1000 survive because the cut stops at the point.
  static std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
};

using Events = std::vector<std::string>;

struct RunCase {
  const char* name;
  double frameMs;
  double start;
  double target;
  Events expected;
};

// With 375 ms frames the third frame is the first at least 1000 ms away from 5000, so the tick
// comes at 3875 and the next one is measured from there. After the tick at 500 the target is only
// 500 away, so just the end reports 0. With 250 ms frames the last frame is 1000 past the previous
// tick, so it is a tick as well as the end. Counting up, the tick reports 2250, past the target,
// before the end sets the value to 2000.
TEST(TimerTest, TicksFromTheLastTickValueAndEndsExactlyOnTheTarget) {
  const RunCase cases[] = {
      // every tick on the first frame at least an interval past the last tick's value
      {"down, uneven frames", 375, 5000, 0, {"e5000", "e3875", "e2750", "e1625", "e500", "e0", "over"}},
      // the last frame ticks and ends: OnElapsed twice
      {"down, even frames", 250, 5000, 0, {"e5000", "e4000", "e3000", "e2000", "e1000", "e0", "e0", "over"}},
      {"up", 375, 0, 2000, {"e0", "e1125", "e2250", "e2000", "over"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    World world(c.frameMs);
    Recorder recorder;
    Timer timer(c.start, c.target, recorder.Elapsed(), recorder.Over());
    EXPECT_TRUE(recorder.events.empty());  // no callback during construction
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    // The limit of 100 frames makes a timer that does not end fail here instead of looping; the
    // longest case needs 20.
    EXPECT_TRUE(world.StepUntil([&] { return !timer.IsRunning(); }, 100));
    EXPECT_EQ(recorder.events, c.expected);
    EXPECT_EQ(timer.CurrentTime(), c.target);
    // Further frames must add no event, which shows that the routine has ended.
    world.Step(3);
    EXPECT_EQ(recorder.events.size(), c.expected.size());
  }
}

// 32-bit floats near 10000 are 1/1024 s apart, and the one nearest to 0.1 s further on is 102/1024
// = 0.099609375 s, so the 100 ms frame counts 99.609375. A clock kept in double would miss this
// exact value.
TEST(TimerTest, CountsOnTheThirtyTwoBitRealTimeClock) {
  World world(100);
  // Late in a run the float clock is coarse: 10000.1 s reads as 10000.099609375 s.
  world.Clock().AdvanceSeconds(10000);
  Timer timer(0, 5000);
  timer.Start();
  world.Step();
  EXPECT_EQ(timer.CurrentTime(), 99.609375);
}

TEST(TimerTest, IgnoresTheGameTimeScale) {
  World world(250);
  engine::Time::SetTimeScale(0);
  Timer timer(0, 1000);
  timer.Start();
  world.Step(2);
  EXPECT_EQ(timer.CurrentTime(), 500);
}

// The first step runs inside Start(), so without a single frame the timer reports its start, finds
// the target reached, reports again for the end and calls OnTimeOver.
TEST(TimerTest, AStartEqualToTheTargetEndsInsideStart) {
  World world;
  Recorder recorder;
  Timer timer(3000, 3000, recorder.Elapsed(), recorder.Over());
  timer.Start();
  EXPECT_EQ(recorder.events, (Events{"e3000", "e3000", "over"}));
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_TRUE(timer.IsTimeover());
}

// The first call comes from setting the start value, the second from the routine's first step.
TEST(TimerTest, StartWithAValueCallsOnElapsedTwiceBeforeTheFirstFrame) {
  World world(250);
  Recorder recorder;
  Timer timer(0, 5000, recorder.Elapsed(), recorder.Over());
  timer.Start(2000);
  EXPECT_EQ(recorder.events, (Events{"e2000", "e2000"}));
  EXPECT_EQ(timer.TimeWay(), 1);
  world.Step();
  EXPECT_EQ(timer.CurrentTime(), 2250);
}

TEST(TimerTest, StopKeepsTheValuesAndStartResumesFromTheLastTick) {
  World world(250);
  Recorder recorder;
  Timer timer(5000, 0, recorder.Elapsed(), recorder.Over());
  timer.Start();
  world.Step(6);  // 4750 ... 3500, a tick at 4000
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.CurrentTime(), 3500);
  EXPECT_EQ(timer.LastElapsedTime(), 4000);
  world.Step(4);
  EXPECT_EQ(timer.CurrentTime(), 3500);
  EXPECT_EQ(recorder.events, (Events{"e5000", "e4000"}));

  timer.Start();  // counts again from 4000: the 500 ms after the tick are repeated
  EXPECT_EQ(timer.CurrentTime(), 4000);
  // Four frames from 4000 bring the next tick at 3000; the second e4000 is the start call of the
  // resumed routine.
  world.Step(4);
  EXPECT_EQ(recorder.events, (Events{"e5000", "e4000", "e4000", "e3000"}));
  timer.Stop();
  timer.Stop();  // not running: nothing
}

TEST(TimerTest, StartWhileRunningOnlyWarns) {
  World world(250);
  LogCapture log;
  Recorder recorder;
  Timer timer(0, 10000, recorder.Elapsed(), recorder.Over());
  timer.Start();
  world.Step(4);  // 1000, a tick
  timer.Start();
  EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{kAlreadyRunning}));
  world.Step();
  EXPECT_EQ(timer.CurrentTime(), 1250);  // one routine, counting once per frame

  // The values are reset and reported before the warning; the running routine keeps its clock start.
  timer.Start(5000);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(recorder.events, (Events{"e0", "e1000", "e5000"}));
  // Six frames since the first Start() make 1500 ms, which the routine adds to the new start value
  // of 5000. A restarted clock would give 5250.
  world.Step();
  EXPECT_EQ(timer.CurrentTime(), 6500);
}

// The timer must no longer count as running when OnTimeOver is called, or the Start(5000) inside
// it would only log the warning. Twenty frames of 250 ms make one round, so two rounds give two
// saves.
TEST(TimerTest, ATimeOverCallbackMayRestartTheTimer) {
  World world(250);
  int saves = 0;
  Timer timer(5000, 0);
  timer.SetOnTimeOver([&](Timer& t) {
    ++saves;
    t.Start(5000);
  });
  timer.Start();
  world.StepFor(5000);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_EQ(timer.CurrentTime(), 5000);
  world.StepFor(5000);
  EXPECT_EQ(saves, 2);
}

// The fourth frame reaches 0 and is both a tick and the end, so without the Stop() it would give
// e0 twice and then over.
TEST(TimerTest, AStopFromATickCallbackEndsTheRoutineWithoutFurtherCallbacks) {
  World world(250);
  Recorder recorder;
  Timer timer(1000, 0, recorder.Elapsed(), recorder.Over());
  timer.SetOnElapsed([&](Timer& t) {
    recorder.events.push_back("e" + Recorder::Number(t.CurrentTime()));
    if (t.CurrentTime() == 0 && t.IsRunning()) t.Stop();
  });
  timer.Start();
  world.Step(6);
  // The last frame's tick stopped it: the end callbacks of that frame do not come.
  EXPECT_EQ(recorder.events, (Events{"e1000", "e0"}));
  EXPECT_FALSE(timer.IsRunning());
}

// The first timer is destroyed inside its own callback: the start call makes ticks 1, and the tick
// at 1000 makes it 2 and resets the pointer. The second is destroyed between frames, after its
// start call has made ticks 3. The host's count of 0 at the end shows that neither left a routine
// behind.
TEST(TimerTest, ATimerDestroyedByItsOwnCallbackOrWhileRunningIsLeftAlone) {
  World world(250);
  int ticks = 0;
  auto owned = std::make_unique<Timer>(0, 5000);
  owned->SetOnElapsed([&](Timer&) {
    if (++ticks == 2) owned.reset();  // the tick at 1000
  });
  owned->Start();
  world.Step(8);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(owned, nullptr);

  auto running = std::make_unique<Timer>(0, 5000);
  running->SetOnElapsed([&](Timer&) { ++ticks; });
  running->Start();
  running.reset();
  world.Step(8);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(TimerManager::Instance()->RunningRoutineCount(), 0u);
}

TEST(TimerTest, DisposeStopsOnceAndClearsTheCallbacks) {
  World world(250);
  Recorder recorder;
  Timer timer(0, 5000, recorder.Elapsed(), recorder.Over());
  timer.Start();
  timer.Dispose(false);  // what a finalizer would do: nothing
  EXPECT_TRUE(timer.IsRunning());
  timer.Dispose();
  EXPECT_TRUE(timer.IsDisposed());
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_FALSE(timer.OnElapsed());
  EXPECT_FALSE(timer.OnTimeOver());
  timer.SetOnElapsed(recorder.Elapsed());
  timer.Dispose();  // already disposed: the new callback stays
  EXPECT_TRUE(timer.OnElapsed());
  world.Step(8);
  EXPECT_EQ(recorder.events, (Events{"e0"}));
}

// Both timers run on the same host, and the scene load does not interrupt them: four frames of 250
// ms move each by 1000 in its own direction.
TEST(TimerTest, TheHostIsOneManagerThatOutlivesSceneLoads) {
  World world(250);
  Timer first(0, 5000);
  Timer second(5000, 0);
  first.Start();
  second.Start();
  TimerManager* host = TimerManager::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->gameObject()->name(), "TimerManager");
  EXPECT_EQ(host->RunningRoutineCount(), 2u);
  world.GetEngine().LoadScene("Next");
  world.Step(4);
  EXPECT_EQ(first.CurrentTime(), 1000);
  EXPECT_EQ(second.CurrentTime(), 4000);
  EXPECT_EQ(TimerManager::Instance(), host);
}

// Setting the target takes the current value, 300, as the last elapsed one and leaves the start
// alone, while setting the start overwrites the current and last elapsed values too. The way to
// -500 leads down from 0 but up from -800.
TEST(TimerTest, SettersRecomputeTheDirection) {
  Timer timer(0, 1000);
  EXPECT_EQ(timer.TimeWay(), 1);
  EXPECT_EQ(timer.ElapsedInterval(), 1000);
  timer.SetCurrentTime(300);
  timer.SetTargetTime(-500);
  EXPECT_EQ(timer.TimeWay(), -1);
  EXPECT_EQ(timer.LastElapsedTime(), 300);
  EXPECT_EQ(timer.StartTime(), 0);
  timer.SetStartTime(-800);
  EXPECT_EQ(timer.TimeWay(), 1);
  EXPECT_EQ(timer.CurrentTime(), -800);
  EXPECT_EQ(timer.LastElapsedTime(), -800);

  // nullptr does not convert to double, so this picks the constructor that takes only callbacks,
  // and the times keep their default of 0.
  Timer callbacksOnly(nullptr, nullptr);
  EXPECT_EQ(callbacksOnly.StartTime(), 0);
  EXPECT_EQ(callbacksOnly.TargetTime(), 0);
  EXPECT_EQ(callbacksOnly.TimeWay(), 1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(timer.SetTargetTime(nan), std::invalid_argument);
  EXPECT_THROW(timer.Start(nan), std::invalid_argument);
  EXPECT_THROW(Timer(nan, 0), std::invalid_argument);
}

// From 5000 to 0, a current value of 1000 is 4000/5000 = 0.8 of the way, and 6000 would be -0.2,
// which is held at 0. With equal ends the progress is 1 whatever the current value, but the end
// test still compares in the upward direction: 0 is short of 700, and 900 is past it.
TEST(TimerTest, ProgressAndTimeOver) {
  struct Case {
    double start, target, current;
    float progress;
    bool over;
  };
  const Case cases[] = {
      {5000, 0, 1000, 0.8f, false},  {5000, 0, 0, 1, true},      {5000, 0, 6000, 0, false},
      {0, 1000, 250, 0.25f, false},  {0, 1000, -50, 0, false},   {0, 1000, 2000, 1, true},
      {700, 700, 0, 1, false},       {700, 700, 900, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.target) + " at " + std::to_string(c.current));
    Timer timer(c.start, c.target);
    timer.SetCurrentTime(c.current);
    EXPECT_FLOAT_EQ(timer.Progress(), c.progress);
    EXPECT_EQ(timer.IsTimeover(), c.over);
  }
}

// 93789 s is 26 h 3 min 9 s: the long text lets the hours pass 24, the short one leaves them out.
// 3999.5 ms rounds to 4000 and shows 4 s, while 3999.4 rounds to 3999 and shows 3 s, as the
// seconds are cut, not rounded.
TEST(TimerTest, TextsOfTheCurrentTime) {
  struct Case {
    double current;
    const char* hhmmss;
    const char* mmss;
  };
  const Case cases[] = {
      {((26 * 60 + 3) * 60 + 9) * 1000.0, "26:03:09", "03:09"},
      {59000, "00:00:59", "00:59"},
      {3999.5, "00:00:04", "00:04"},  // whole milliseconds first, half away from zero
      {3999.4, "00:00:03", "00:03"},
      {0, "00:00:00", "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Timer timer(0, 0);
    timer.SetCurrentTime(c.current);
    EXPECT_EQ(timer.ToStringHHDDMM(), c.hhmmss);
    EXPECT_EQ(timer.ToStringDDMM(), c.mmss);
  }
  Timer timer(0, 0);
  timer.SetCurrentTime(1500);
  EXPECT_EQ(timer.CurrentTimeBySecond(), 1.5);
  EXPECT_EQ(timer.ToTimeSpan(), std::chrono::milliseconds(1500));
  timer.SetCurrentTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_THROW(timer.ToTimeSpan(), std::invalid_argument);
  // The texts go through the same conversion as ToTimeSpan(), so a value beyond the duration's
  // range throws from them too.
  timer.SetCurrentTime(1e300);
  EXPECT_THROW(timer.ToStringDDMM(), std::overflow_error);
}

}  // namespace
}  // namespace tovak::game
