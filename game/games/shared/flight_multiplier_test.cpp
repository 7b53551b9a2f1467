// The multiplier counter on the manual clock: its rounding, its stop at the crash point with the fly-away
// look, and whole flights through the colour phases with their pulses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/shared/flight_multiplier.h"

namespace tovak::game {
namespace {

struct Counter {
  explicit Counter(double frameMs = 100) : world(frameMs) { Build(); }
  engine::testing::World world;
  MultiplierController* counter = nullptr;
  PlanePhaseController* phases = nullptr;
  engine::Text* text = nullptr;
  engine::GameObject* flyAway = nullptr;

  void Build() {
    engine::GameObject* root = world.Create("Counter");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* label = world.Create("Text", root);
    label->AddComponent<engine::RectTransform>();
    text = label->AddComponent<engine::Text>();
    flyAway = world.Create("FlyAway", root);
    flyAway->SetActive(false);
    phases = root->AddComponent<PlanePhaseController>();
    counter = root->AddComponent<MultiplierController>();
    counter->multiplierText = text;
    counter->flayAwayState = flyAway;
    counter->planePhaseController = phases;
    world.Step();  // Start: the counter hooks the phases
  }
};

TEST(MultiplierControllerTest, ValuesRoundHalfToEvenAtTwoDecimals) {
  Counter c;
  struct Case {
    float start, end, t, expected;
  };
  // A linear curve over 1 s: the value is start + t x (end - start).
  const Case cases[] = {{1, 2, 0.125f, 1.12f}, {1, 2, 0.375f, 1.38f}, {1, 100, 0, 1}, {0, 10, 1, 10}, {1, 3, 2, 3}};
  for (const Case& k : cases) {
    c.counter->Evaluate(1000, k.end, 0, 1, 0, engine::AnimationCurve::Linear(0, 0, 1, 1), k.start);
    EXPECT_FLOAT_EQ(c.counter->CalculateMultiplier(k.t), k.expected) << k.start << ".." << k.end << " at " << k.t;
  }
  EXPECT_EQ(MultiplierController::MultiplierText(2.347f), "2.35x");
}

TEST(MultiplierControllerTest, StopsAtTheCrashPointThenShowsTheFlyAwayLookForTheDelay) {
  Counter c;
  std::vector<float> values;
  engine::Subscription seen = c.counter->OnMultiplierUpdated.Subscribe([&](float m) { values.push_back(m); });
  // 1 to 11 over 10 s, linear: 0.1 per 100 ms frame.
  c.counter->Evaluate(2.347f, 11, 0, 10, 2, engine::AnimationCurve::Linear(0, 0, 1, 1), 1);
  EXPECT_EQ(c.text->text, "1.00x");
  EXPECT_TRUE(c.world.StepUntil([&] { return !c.counter->IsCounting(); }, 200));
  EXPECT_FLOAT_EQ(values.back(), 2.4f);  // the first value not below the target + 0.01
  EXPECT_EQ(c.text->text, "2.35x");      // the crash point, not the value that passed it
  EXPECT_EQ(c.counter->State(), MultiplierController::MultiplierState::FlyAway);
  EXPECT_TRUE(c.flyAway->activeSelf());
  EXPECT_EQ(c.text->color, c.counter->flayAwayColor);
  c.world.StepFor(2100);
  EXPECT_EQ(c.counter->State(), MultiplierController::MultiplierState::Running);
  EXPECT_FALSE(c.flyAway->activeSelf());
  EXPECT_EQ(c.text->text, "");
  EXPECT_EQ(values.back(), 0);
}

TEST(MultiplierControllerTest, ATargetAboveTheEndRunsToTheEndValue) {
  Counter c;
  c.counter->clearTextOnComplete = false;
  c.counter->Evaluate(50, 3, 0, 1, 0.5f, engine::AnimationCurve::Linear(0, 0, 1, 1), 1);
  c.world.StepFor(1000);
  EXPECT_FALSE(c.counter->IsCounting());
  EXPECT_EQ(c.text->text, "3.00x");
  c.world.StepFor(1000);
  EXPECT_EQ(c.text->text, "3.00x");  // kept: clearTextOnComplete is off
}

// A whole flight from 0 to 7x through the phases 1, 2 and 5 with pulse intervals 1, 0.5 and 1, in frames
// of 20 ms: the phase changes, the pulses with the values they come at, and how each pulse punches the text.
TEST(PlanePhaseControllerTest, AFlightPassesThePhasesWithTheirPulses) {
  Counter c(20);
  c.phases->Setup({{1, 1, "#FF0000"}, {2, 0.5f, "#00FF00"}, {5, 1, "#0000FF"}});
  std::vector<int32_t> changes, pulses;
  engine::Subscription changed = c.phases->OnPhaseChanged.Subscribe([&](int32_t phase) { changes.push_back(phase); });
  engine::Subscription pulsed = c.phases->OnPulse.Subscribe([&](int32_t phase) { pulses.push_back(phase); });
  std::vector<float> pulseValues;
  engine::Subscription pulseAt = c.phases->OnPulse.Subscribe(
      [&](int32_t) { pulseValues.push_back(c.counter->CalculateMultiplier(c.counter->GetFlightTime())); });
  c.counter->clearTextOnComplete = false;  // the last phase stays for the checks below
  // 0 to 7 over 7 s: 0.02 per frame. Per phase of the last pulse: the largest scale and turn of the text.
  c.counter->Evaluate(100, 7, 0, 7, 0, engine::AnimationCurve::Linear(0, 0, 1, 1), 0);
  float largestScale[4] = {1, 1, 1, 1}, largestTurn[4] = {0, 0, 0, 0};
  for (int frame = 0; frame < 375; ++frame) {
    c.world.Step();
    const size_t phase = pulses.empty() ? 0 : static_cast<size_t>(pulses.back());
    const engine::Transform* text = c.text->transform();
    largestScale[phase] = std::max(largestScale[phase], text->localScale().x);
    const float z = text->localEulerAngles().z;  // 0 .. 360
    largestTurn[phase] = std::max(largestTurn[phase], std::min(std::abs(z), std::abs(360 - z)));
  }
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 2, 3}));
  // Phase 1 (from 1) pulses every 0.5: at 1.5; phase 2 (from 2) every 1: at 3 and 4; phase 3 (from 5) with
  // the last entry's interval: at 6 and 7. Entering a phase never pulses.
  EXPECT_EQ(pulses, (std::vector<int32_t>{1, 2, 2, 3, 3}));
  ASSERT_EQ(pulseValues.size(), 5u);
  const float expected[] = {1.5f, 3, 4, 6, 7};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(pulseValues[i], expected[i], 0.001f) << i;
  EXPECT_EQ(c.phases->CurrentPhaseIndex(), 3);
  EXPECT_EQ(c.phases->CurrentColor(), (engine::Color{0, 0, 1, 1}));
  // Before any pulse the text stays as it is; the phase-1 pulse punches its scale by up to 0.3 and never
  // turns it; the later phases punch the scale by up to 0.6 and turn it by up to 15 degrees.
  EXPECT_EQ(largestScale[0], 1);
  EXPECT_GT(largestScale[1], 1.1f);
  EXPECT_LE(largestScale[1], 1.3f);
  EXPECT_EQ(largestTurn[1], 0);
  for (size_t phase : {2u, 3u}) {
    EXPECT_GT(largestScale[phase], 1.3f) << phase;
    EXPECT_LE(largestScale[phase], 1.6f) << phase;
    EXPECT_GT(largestTurn[phase], 5) << phase;
    EXPECT_LE(largestTurn[phase], 15) << phase;
  }
  // Each punch dies away: the text ends at rest.
  EXPECT_EQ(c.text->transform()->localScale().x, 1);
  EXPECT_NEAR(c.text->transform()->localEulerAngles().z, 0, 1e-4);
  EXPECT_EQ(c.phases->GetPulseInterval(7), 1);
}

TEST(PlanePhaseControllerTest, ColoursBlendBetweenPhasesAndFallBackToWhite) {
  Counter c;
  c.phases->Setup({{1, 1, "#FF000080"}, {3, 1, "#0000FF"}, {5, 0, "not a colour"}});
  EXPECT_EQ(c.phases->Colors()[0], (engine::Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(c.phases->Colors()[2], engine::Color::white());
  const engine::Color mid = c.phases->GetPhaseColor(2);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5);
  EXPECT_EQ(c.phases->GetPhaseColor(0.5f), c.phases->Colors()[0]);
  EXPECT_EQ(c.phases->GetPhaseColor(9), engine::Color::white());
  EXPECT_EQ(c.phases->GetPulseInterval(3), 1);  // 0 counts as 1

  c.phases->Setup({});
  float progress = -1;
  engine::Subscription colour = c.phases->OnColorUpdate.Subscribe([&](engine::Color, float p) { progress = p; });
  int pulses = 0;
  engine::Subscription pulsed = c.phases->OnPulse.Subscribe([&](int32_t) { ++pulses; });
  for (float m = 0; m < 10; m += 0.25f) c.phases->ProcessMultiplier(m);
  EXPECT_EQ(c.phases->CurrentColor(), engine::Color::white());
  EXPECT_EQ(progress, 0);
  EXPECT_EQ(pulses, 0);
}

}  // namespace
}  // namespace tovak::game
