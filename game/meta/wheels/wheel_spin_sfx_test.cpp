/*
 * Drives the tick coroutine in a simulated world of 10 ms frames and reads the results from the
 * requests recorded by the audio source. The fixture wires up one wheel; the tests start a run,
 * step the world and check click times, pitches and the pointer's angle.
 */
#include "game/meta/wheels/wheel_spin_sfx.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

class WheelSpinSfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the random pitches the same on each run.
    engine::Random::InitState(7);
    engine::GameObject* object = world.Create("WheelSpinSfx");
    source = object->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    sfx = object->AddComponent<WheelSpinSfx>();
    sfx->source = source;
    sfx->click = std::make_shared<engine::AudioClip>(engine::AudioClip{"tick", 0.05f, ""});
    sfx->pin = world.Create("Pin")->transform();
    world.Step();
  }
  // The engine times of the clicks played so far.
  std::vector<double> Clicks() const {
    std::vector<double> at;
    for (const engine::AudioRequest& request : source->requests())
      if (request.kind == engine::AudioRequest::Kind::PlayOneShot) at.push_back(request.at);
    return at;
  }

  engine::testing::World world{10};
  engine::AudioSource* source = nullptr;
  WheelSpinSfx* sfx = nullptr;
};

TEST_F(WheelSpinSfxTest, TicksSlowFromTheStartIntervalToTheEndIntervalAndStopAtTheDuration) {
  engine::Task<void> ticks = sfx->PlayAsync(3.8f);
  world.StepFor(1000);
  EXPECT_NE(sfx->pin->localEulerAngles().z, 0);  // the pointer swings with each click
  world.StepFor(3000);
  ASSERT_TRUE(ticks.IsCompleted());

  const std::vector<double> clicks = Clicks();
  // Gaps of 0.3 s alone would give about 13 clicks in 3.8 s, so more than 20 needs the short early
  // gaps.
  ASSERT_GT(clicks.size(), 20u);
  // A click waits for the first frame at or after its planned time, so a gap can be off by one 10
  // ms frame; the extra 0.5 ms absorbs rounding.
  EXPECT_NEAR(clicks[1] - clicks[0], 0.04, 0.0105);
  EXPECT_LE(clicks.back() - clicks.front(), 3.8 + 1e-6);
  // Gaps grow towards 0.3 s (to within a frame of 10 ms).
  for (size_t i = 2; i < clicks.size(); ++i) EXPECT_GE(clicks[i] - clicks[i - 1], clicks[i - 1] - clicks[i - 2] - 0.0105);
  EXPECT_GT(clicks.back() - clicks[clicks.size() - 2], 0.25);
  for (const engine::AudioRequest& request : source->requests()) {
    if (request.kind != engine::AudioRequest::Kind::PlayOneShot) continue;
    EXPECT_EQ(request.clip, "tick");
    EXPECT_GE(request.pitch, 0.96f);
    EXPECT_LE(request.pitch, 1.04f);
  }
  EXPECT_FLOAT_EQ(sfx->pin->localEulerAngles().z, 0);  // the last swing is finished
  EXPECT_FLOAT_EQ(sfx->IntervalAt(0, 3.8f), 0.04f);
  EXPECT_FLOAT_EQ(sfx->IntervalAt(3.8f, 3.8f), 0.3f);
}

TEST_F(WheelSpinSfxTest, EndsEarlyWhenCancelledOrDisabledAndAtOnceWithNothingToPlay) {
  engine::CancellationTokenSource cancel;
  engine::Task<void> cancelled = sfx->PlayAsync(3.8f, cancel.Token());
  world.StepFor(200);
  cancel.Cancel();
  // The loop looks at the token only when it resumes, so one more frame is needed before the task
  // ends.
  world.Step();
  EXPECT_TRUE(cancelled.IsCompleted());
  const size_t clicks = Clicks().size();

  engine::Task<void> disabled = sfx->PlayAsync(3.8f);
  world.StepFor(200);
  sfx->SetEnabled(false);
  world.Step();
  EXPECT_TRUE(disabled.IsCompleted());
  EXPECT_GT(Clicks().size(), clicks);
  sfx->SetEnabled(true);

  // Cleared so that the final check sees only what the two refused runs play; both finish inside
  // the call, without a frame.
  source->ClearRequests();
  EXPECT_TRUE(sfx->PlayAsync(0).IsCompleted());
  sfx->click = nullptr;
  EXPECT_TRUE(sfx->PlayAsync(3.8f).IsCompleted());
  EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace tovak::game
