/*
 * Checks the patterns by stepping a simulated world and comparing the sets of bulbs that count as
 * lit. Ring builds the hierarchy that Initialize reads, and Record turns the frames after a
 * request into a list of timed changes. Lit sets come from IsLightOn, which flips at once, while
 * the switching test also reads alpha to see the fades. Each ring gets one world step before its
 * first request.
 */
#include "game/meta/wheels/light_blinker.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

using BlinkType = BaseLightBlinker::BlinkType;
using Lit = std::set<int32_t>;

class LightBlinkerTest : public ::testing::Test {
 protected:
  // A ring of `count` bulbs, each holding its on-image as its first child.
  LightBlinkerV2* Ring(int32_t count) {
    engine::GameObject* ring = world.Create("Lights");
    ring->AddComponent<engine::RectTransform>();
    for (int32_t i = 0; i < count; ++i) {
      engine::GameObject* bulb = world.Create("Bulb" + std::to_string(i), ring);
      // This image is not the one that blinks; the blinker takes the image of the bulb's first
      // child.
      bulb->AddComponent<engine::Image>();
      world.Create("On", bulb)->AddComponent<engine::Image>();
    }
    auto* lights = ring->AddComponent<LightBlinkerV2>();
    lights->lightsParent = ring->transform();
    return lights;
  }
  static Lit LitNow(const LightBlinkerV2& lights) {
    Lit lit;
    for (int32_t i = 0; i < lights.LightCount(); ++i)
      if (lights.IsLightOn(i)) lit.insert(i);
    return lit;
  }
  double NowMs() { return world.Clock().NowSeconds() * 1000; }
  struct Change {
    double atMs;
    Lit lit;
  };
  // The lit sets the ring passes through (the one on at the start first), frame by frame for `ms`.
  std::vector<Change> Record(const LightBlinkerV2& lights, double ms) {
    const double from = NowMs();
    // Taken before any frame passes, because a pattern makes its first step inside BlinkLights.
    std::vector<Change> changes{{0, LitNow(lights)}};
    while (NowMs() - from < ms) {
      world.Step();
      Lit lit = LitNow(lights);
      // Frames that leave the set unchanged add nothing, so each entry after the first is one
      // visible step.
      if (lit != changes.back().lit) changes.push_back({NowMs() - from, lit});
    }
    return changes;
  }

  engine::testing::World world{10};
};

TEST_F(LightBlinkerTest, EachPatternStepsThroughTheRingAtItsOwnInterval) {
  struct Case {
    BlinkType type;
    int32_t lights;
    double intervalMs;
    std::vector<Lit> steps;
  };
  const std::vector<Case> cases = {
      // The ring fills from light 0 up, then empties in the same order.
      {BlinkType::OneByOne, 4, 70, {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3}, {2, 3}, {3}, {}, {0}}},
      // One light runs down from the last, wrapping from 0 to the last.
      {BlinkType::ClockWise, 4, 150, {{3}, {2}, {1}, {0}, {3}}},
      // The even lights first.
      {BlinkType::OddAndEven, 5, 400, {{0, 2, 4}, {1, 3}, {0, 2, 4}}},
      {BlinkType::All, 3, 550, {{0, 1, 2}, {}, {0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    LightBlinkerV2* lights = Ring(c.lights);
    world.Step();
    lights->BlinkLights(c.type);
    // Stops half an interval after the last expected step: OneByOne has 9 sets, so 8.5 * 70 = 595
    // ms, between the change at 560 and the next at 630.
    const std::vector<Change> changes = Record(*lights, c.intervalMs * (static_cast<double>(c.steps.size()) - 0.5));
    ASSERT_EQ(changes.size(), c.steps.size());
    for (size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].lit, c.steps[i]) << "step " << i;
      // The tolerance does not grow with i, so lateness may not add up over the steps.
      EXPECT_NEAR(changes[i].atMs, c.intervalMs * static_cast<double>(i), 10.5) << "step " << i;
    }
    engine::Object::Destroy(lights->gameObject());
  }
}

TEST_F(LightBlinkerTest, TwelveLightsFillInTwelveStepsAndEmptyInTwelveMore) {
  LightBlinkerV2* lights = Ring(12);
  world.Step();
  lights->BlinkLights(BlinkType::OneByOne);
  // 1645 ms covers the starting set and 23 changes, the last due at 1610 ms; light 0 would come on
  // again at 1680. Entry 11 is the full ring and entry 23 the empty one.
  const std::vector<Change> changes = Record(*lights, 70 * 23.5);
  ASSERT_EQ(changes.size(), 24u);
  EXPECT_EQ(changes[11].lit.size(), 12u);
  EXPECT_EQ(changes[12].lit, (Lit{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(changes[23].lit.empty());
  EXPECT_NEAR(changes[23].atMs, 70 * 23, 23 * 10.5);
}

TEST_F(LightBlinkerTest, SwitchingTurnsEveryLightOffAtOnceThenFadesTheNewPatternIn) {
  LightBlinkerV2* lights = Ring(6);
  world.Step();
  // The one-second interval holds the even lights on well past their fade.
  lights->BlinkLights(BlinkType::OddAndEven, true, 1.0f);
  world.StepFor(300);  // the even lights' fades (0.25 s) are done
  ASSERT_FLOAT_EQ(lights->Light(0)->color.a, 1);

  lights->BlinkLights(BlinkType::All);
  EXPECT_EQ(lights->CurrentType(), BlinkType::All);
  // No frame has passed since the switch, so the new fades have not moved the alpha yet, though
  // the lights already count as lit.
  for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(lights->Light(i)->color.a, 0) << i;
  EXPECT_EQ(LitNow(*lights), (Lit{0, 1, 2, 3, 4, 5}));  // fading in
  world.StepFor(120);
  EXPECT_GT(lights->Light(1)->color.a, 0);
  EXPECT_LT(lights->Light(1)->color.a, 1);
  // Now 320 ms in: past the 250 ms fade, yet before All turns the lights off at 550 ms.
  world.StepFor(200);
  for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(lights->Light(i)->color.a, 1) << i;
}

TEST_F(LightBlinkerTest, APatternAskedOfADisabledRingStartsWhenItIsEnabledAndStopsWhenDisabled) {
  LightBlinkerV2* lights = Ring(3);
  world.Step();
  lights->SetEnabled(false);
  lights->BlinkLights(BlinkType::ClockWise);
  EXPECT_TRUE(LitNow(*lights).empty());
  // Long enough for three ClockWise steps, had the pattern been running.
  world.StepFor(500);
  EXPECT_TRUE(LitNow(*lights).empty());

  lights->SetEnabled(true);
  // Enabling runs the first step without waiting for a frame, and ClockWise begins at the last of
  // the three lights.
  EXPECT_EQ(LitNow(*lights), Lit{2});
  EXPECT_TRUE(lights->IsBlinking());
  lights->SetEnabled(false);
  world.StepFor(1000);
  // Disabling does not clear the lit state, so the last light still counts as on.
  EXPECT_EQ(LitNow(*lights), Lit{2});
  EXPECT_FALSE(lights->IsBlinking());
}

TEST_F(LightBlinkerTest, RefusesAnUnknownPatternAndBlinksNothingWithoutLights) {
  LightBlinkerV2* lights = Ring(3);
  world.Step();
  try {
    // One past OddAndEven, the highest value. The exception is caught by hand so that its text can
    // be compared too.
    lights->BlinkLights(static_cast<BlinkType>(4));
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Light blink type not supported");
  }
  EXPECT_FALSE(lights->IsBlinking());

  LightBlinkerV2* empty = Ring(0);
  world.Step();
  for (BlinkType type : {BlinkType::All, BlinkType::OneByOne, BlinkType::ClockWise, BlinkType::OddAndEven}) {
    empty->BlinkLights(type);
    world.StepFor(200);
  }
  EXPECT_FALSE(empty->IsBlinking());
  // An empty ring returns 0 before the modulo, which would otherwise divide by zero.
  EXPECT_EQ(empty->GetPreviousIndex(3, 1), 0);
}

}  // namespace
}  // namespace tovak::game
