/*
 * Steps a simulated world frame by frame and checks what the engine's clocks report and how many
 * fixed steps follow. Each test builds its own World with a frame length in milliseconds, and
 * StepCounter counts the updates it receives.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

using testing::World;

struct StepCounter : Behaviour {
  int fixed = 0;
  int updates = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    // Read inside the fixed step, where deltaTime() gives the 20 ms step and not the 10 ms frame.
    fixedDelta = Time::deltaTime();
  }
  void Update() override { ++updates; }
};

TEST(TimeTest, FrameTimesFollowTheClockAndTheScale) {
  World world(10);
  world.Step();
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
  Time::SetTimeScale(0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.005f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.01f);
  // One frame at full scale and one at half: 0.010 + 0.005.
  EXPECT_NEAR(Time::timeAsDouble(), 0.015, 1e-9);
  EXPECT_NEAR(Time::unscaledTimeAsDouble(), 0.02, 1e-9);
  world.Clock().AdvanceMs(5);  // the real-time clock moves between frames too
  EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 0.025, 1e-9);
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(TimeTest, FixedStepsCatchUpWithACap) {
  World world(10);
  auto* counter = world.Create("c")->AddComponent<StepCounter>();
  world.Step();  // Start; 10 ms accumulated
  world.Step(3); // 40 ms: two fixed steps of 20 ms
  EXPECT_EQ(counter->fixed, 2);
  EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
  // A stall of 5 s is capped at maximumDeltaTime (1/3 s): at most 16 catch-up steps.
  counter->fixed = 0;
  world.SetFrameMs(5000);
  world.Step();
  EXPECT_EQ(counter->fixed, 16);
  EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
  // Only fixed was reset, so this counts all 1 + 3 + 1 frames.
  EXPECT_EQ(counter->updates, 5);
}

TEST(TimeTest, ZeroTimeScaleStopsFixedSteps) {
  World world(20);
  auto* counter = world.Create("c")->AddComponent<StepCounter>();
  world.Step();
  Time::SetTimeScale(0);
  // The first frame ran at full scale and may have made a fixed step, so the count starts here.
  counter->fixed = 0;
  world.Step(10);
  EXPECT_EQ(counter->fixed, 0);
  EXPECT_EQ(counter->updates, 11);
}

}  // namespace
}  // namespace tovak::engine
