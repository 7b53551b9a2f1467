// The crane on the manual clock: the hook's swing rule stepped as a table (dt <= 0, the pull back, the
// limits and their bounce), the sweep's timing by speed, and the rise and descent of a drop.
#include "game/games/towerblock/crane_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/games/towerblock/tower_block.h"

namespace tovak::game {
namespace {

TEST(CraneSwingTest, OneUpdateFollowsTheSwingRule) {
  struct Case {
    const char* what;
    float angle, velocity, previousArm;  // before
    float arm, dt;
    float wantAngle, wantVelocity;
  };
  // v' = 0.96 (v + dt (-(arm - prev) / dt x 3 - s x 50)); s' = s + dt v'; beyond +-15: clamped, v' x -0.4.
  const Case cases[] = {
      {"dt 0 changes nothing", 5, 10, 250, 260, 0, 5, 10},
      {"negative dt changes nothing", 5, 10, 250, 260, -0.016f, 5, 10},
      {"at rest with a still arm", 0, 0, 270, 270, 0.02f, 0, 0},
      {"the arm moving right pushes the hook left", 0, 0, 250, 251, 0.02f, 0.02f * 0.96f * -3, 0.96f * -3},
      {"gravity pulls a swung hook back", 10, 0, 270, 270, 0.02f, 10 + 0.02f * (0.96f * (0.02f * -500)), 0.96f * (0.02f * -500)},
      {"past +15 stops at 15 and turns back", 14, 200, 270, 270, 0.02f, 15, -0.4f * 0.96f * (200 + 0.02f * -700)},
      {"past -15 stops at -15 and turns back", -14, -200, 270, 270, 0.02f, -15, -0.4f * 0.96f * (-200 + 0.02f * 700)},
  };
  for (const Case& c : cases) {
    // A fresh swing for each row keeps the default limits and lets no state pass from one row to
    // the next.
    CraneSwing swing;
    swing.angle = c.angle;
    swing.velocity = c.velocity;
    swing.previousArm = c.previousArm;
    swing.Step(c.arm, c.dt);
    EXPECT_NEAR(swing.angle, c.wantAngle, 1e-4) << c.what;
    EXPECT_NEAR(swing.velocity, c.wantVelocity, 1e-3) << c.what;
    // An ignored update must not be held to this: previousArm moves on only when time has passed.
    if (c.dt > 0) {
      EXPECT_EQ(swing.previousArm, c.arm) << c.what;
    }
  }
}

// Builds the chain Crane, Arm, Hook, Attach, as in a layout, plus a block beside the arm that the
// tests hang up themselves.
class CraneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* root = world.Create("Crane");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* arm = world.Create("Arm", root);
    arm->AddComponent<engine::RectTransform>();
    engine::GameObject* hook = world.Create("Hook", arm);
    hook->AddComponent<engine::RectTransform>();
    engine::GameObject* attach = world.Create("Attach", hook);
    attach->AddComponent<engine::RectTransform>();
    // Inactive while the references are filled in, because Awake reads the hook's position and the
    // arm's rotation through them.
    root->SetActive(false);
    crane = root->AddComponent<CraneController>();
    crane->craneArm = arm->transform();
    crane->craneHook = hook->transform();
    crane->blockAttachPoint = attach->transform();
    root->SetActive(true);
    engine::GameObject* blockObject = world.Create("Block", root);
    // The height of 100 is what the -50 expected after attaching rests on.
    blockObject->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    block = blockObject->AddComponent<TowerBlock>();
  }

  // Steps of 10 ms; the step counts and waits in the tests are worked out from this.
  engine::testing::World world{10};
  CraneController* crane = nullptr;
  TowerBlock* block = nullptr;
};

TEST_F(CraneTest, TheSweepTakesTheArcOverTheSpeedAndHooksLagBehindWithinTheirLimit) {
  crane->ResetController();
  EXPECT_FLOAT_EQ(crane->CurrentAngle(), 220) << "the sweep starts at the start angle";
  float maxSwing = 0;
  // 142 steps are 1.42 s, just short of the 1.43 s leg; the two steps after the loop carry it to
  // 1.44 s, past the turn. The pair of checks brackets the leg's length from both sides.
  for (int i = 0; i < 142; ++i) {
    world.Step();
    maxSwing = std::max(maxSwing, std::fabs(crane->swing.angle));
  }
  EXPECT_LT(crane->CurrentAngle(), 320);
  world.Step(2);
  EXPECT_GT(crane->CurrentAngle(), 319) << "one leg takes 100 / 70 = 1.43 s";
  EXPECT_GT(maxSwing, 0.1f);
  // Equality is allowed, as the clamp can leave the hook exactly at the limit.
  EXPECT_LE(maxSwing, crane->swing.maxSwingAngle);
  EXPECT_NEAR(crane->craneArm->localPosition().x, 200 * std::cos(320 * engine::Mathf::Deg2Rad), 1);

  // Must come before the reset, which starts the sweep that reads the speed. A leg is then 100 /
  // 140 = 0.714 s, so 720 ms lands just past its end.
  crane->SetMovementSpeed(140);
  crane->ResetController();
  world.StepFor(720);
  EXPECT_GT(crane->CurrentAngle(), 319) << "speed 140 halves the leg";

  crane->enableSwing = false;
  // The reset clears the swing left by the earlier sweeps; with swinging off, nothing steps it
  // again.
  crane->ResetController();
  world.StepFor(500);
  EXPECT_EQ(crane->swing.angle, 0) << "without swing the hook never turns";
}

TEST_F(CraneTest, ADropRisesAndTheDescentReturnsTheOffsetToZero) {
  int ups = 0, downs = 0, dropped = 0;
  engine::SubscriptionSet subs;
  subs.Add(crane->OnCraneUp.Subscribe([&] { ++ups; }));
  subs.Add(crane->OnCraneDown.Subscribe([&] { ++downs; }));
  subs.Add(crane->OnBlockDropped.Subscribe([&] { ++dropped; }));
  crane->ResetController();
  EXPECT_FALSE(crane->IsReadyToUse()) << "no block hangs";
  crane->AttachBlock(block);
  EXPECT_TRUE(crane->IsReadyToUse());
  EXPECT_FLOAT_EQ(block->Rect()->localPosition().y, -50) << "its top edge at the attach point";
  crane->DropBlock();
  // Checked without a step of the clock: the event is raised inside DropBlock itself.
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(crane->IsReadyToUse());
  // The rise takes 300 ms; the extra step lets its completion run.
  world.StepFor(310);
  EXPECT_EQ(ups, 1);
  EXPECT_FLOAT_EQ(crane->CurrentOffset(), 100);
  // Hung before the descent, so that the not ready state below can come only from the crane still
  // being up.
  crane->AttachBlock(block);
  crane->MoveCraneDown(0.2f);
  // The delay of 200 ms and the descent of 300 ms end at 500: 400 is still on the way down, and
  // 110 more pass the end.
  world.StepFor(400);
  EXPECT_FALSE(crane->IsReadyToUse()) << "waiting and descending";
  world.StepFor(110);
  EXPECT_EQ(downs, 1);
  EXPECT_FLOAT_EQ(crane->CurrentOffset(), 0);
  EXPECT_TRUE(crane->IsReadyToUse());
}

}  // namespace
}  // namespace tovak::game
