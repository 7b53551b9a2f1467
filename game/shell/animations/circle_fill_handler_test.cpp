/*
 * Builds a ring with an image, a tip and a handler, then steps the world through its fills. Covers
 * the final amount and angles, a fill replaced halfway, and a ring destroyed while filling.
 */
#include "game/shell/animations/circle_fill_handler.h"

#include <gtest/gtest.h>

#include "engine/async/cancellation.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

struct Ring {
  engine::testing::World world;
  CircleFillHandler* ring = nullptr;

  Ring() {
    engine::GameObject* go = world.Create("Ring");
    go->AddComponent<engine::RectTransform>();
    ring = go->AddComponent<CircleFillHandler>();
    ring->fillImage = go->AddComponent<engine::Image>();
    ring->fillImage->type = engine::Image::Type::Filled;
    // Fills start from the image's current amount, so it has to be empty for the timings below to
    // hold.
    ring->fillImage->SetFillAmount(0);
    ring->fillTip = world.Create("Tip", go)->AddComponent<engine::RectTransform>();
    ring->fillHandler = world.Create("Handler", go)->AddComponent<engine::RectTransform>();
  }
  float tip() const { return ring->fillTip->localEulerAngles().z; }
  float handler() const { return ring->fillHandler->localEulerAngles().z; }
};

TEST(CircleFillHandlerTest, FillsAQuarterAndTurnsTheTipAndHandlerOppositeWays) {
  Ring r;
  auto fill = r.ring->FillAsync(0.25f, 0.5f);
  // 520 ms is just past the half-second fill.
  r.world.StepFor(520);
  EXPECT_TRUE(fill.IsCompleted());
  EXPECT_FLOAT_EQ(r.ring->fillImage->fillAmount(), 0.25f);
  EXPECT_NEAR(r.tip(), 90, 1e-3f);
  // The tip stands at 0.25 x 360 = 90, and the handler's opposite turn reads back as 360 - 90 =
  // 270.
  EXPECT_NEAR(r.handler(), 270, 1e-3f);  // -90 degrees
}

TEST(CircleFillHandlerTest, ASecondFillContinuesFromWhereTheFirstStopped) {
  Ring r;
  auto first = r.ring->FillAsync(1, 1);
  r.world.StepFor(500);
  const float reached = r.ring->fillImage->fillAmount();
  auto second = r.ring->FillAsync(0, 1);
  // Starting the second fill kills the first tween, which ends the first wait although that fill
  // never reached 1.
  EXPECT_TRUE(first.IsCompleted());
  r.world.Step();
  EXPECT_LE(r.ring->fillImage->fillAmount(), reached);
  // A single frame may lower the amount only slightly; a larger drop would mean the fill had
  // restarted elsewhere.
  EXPECT_GT(r.ring->fillImage->fillAmount(), reached - 0.05f);
  r.world.StepFor(1100);
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_FLOAT_EQ(r.ring->fillImage->fillAmount(), 0);
}

TEST(CircleFillHandlerTest, DestroyingTheRingCancelsTheFill) {
  Ring r;
  auto fill = r.ring->FillAsync(1, 2);
  r.world.Step();
  engine::Object::Destroy(r.ring->gameObject());
  r.world.Step();
  ASSERT_TRUE(fill.IsCompleted());
  EXPECT_THROW(fill.Result(), engine::OperationCanceled);
}

}  // namespace
}  // namespace tovak::game
