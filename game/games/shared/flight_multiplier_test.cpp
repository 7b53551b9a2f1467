// The multiplier counter on the manual clock: its rounding, its stop at the crash point with the fly-away
// look, and whole flights through the colour phases with their pulses.

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/shared/flight_multiplier.h"

namespace tovak::game {
namespace {

struct Counter {
  engine::testing::World world{100};
  MultiplierController* counter = nullptr;
  PlanePhaseController* phases = nullptr;
  engine::Text* text = nullptr;
  engine::GameObject* flyAway = nullptr;

  Counter() {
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

// A whole flight from 0 to 7x through the phases 1, 2 and 5 with pulse intervals 1, 0.5 and 1.
TEST(PlanePhaseControllerTest, AFlightPassesThePhasesWithTheirPulses) {
  Counter c;
  c.phases->Setup({{1, 1, "#FF0000"}, {2, 0.5f, "#00FF00"}, {5, 1, "#0000FF"}});
  std::vector<int32_t> changes, pulses;
  engine::Subscription changed = c.phases->OnPhaseChanged.Subscribe([&](int32_t phase) { changes.push_back(phase); });
  engine::Subscription pulsed = c.phases->OnPulse.Subscribe([&](int32_t phase) { pulses.push_back(phase); });
  std::vector<float> pulseValues;
  engine::Subscription pulseAt = c.phases->OnPulse.Subscribe(
      [&](int32_t) { pulseValues.push_back(c.counter->CalculateMultiplier(c.counter->GetFlightTime())); });
  c.counter->clearTextOnComplete = false;  // the last phase stays for the checks below
  // 0 to 7 over 7 s: 0.1 per frame.
  c.counter->Evaluate(100, 7, 0, 7, 0, engine::AnimationCurve::Linear(0, 0, 1, 1), 0);
  c.world.StepFor(7500);
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 2, 3}));
  // Phase 1 (from 1) pulses every 0.5: at 1.5; phase 2 (from 2) every 1: at 3 and 4; phase 3 (from 5) with
  // the last entry's interval: at 6 and 7. Entering a phase never pulses.
  EXPECT_EQ(pulses, (std::vector<int32_t>{1, 2, 2, 3, 3}));
  ASSERT_EQ(pulseValues.size(), 5u);
  const float expected[] = {1.5f, 3, 4, 6, 7};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(pulseValues[i], expected[i], 0.001f) << i;
  EXPECT_EQ(c.phases->CurrentPhaseIndex(), 3);
  EXPECT_EQ(c.phases->CurrentColor(), (engine::Color{0, 0, 1, 1}));
  // The phase-1 pulse punches the text's scale; a phase-2 pulse also its rotation.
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
