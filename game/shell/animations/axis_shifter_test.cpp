/*
 * Runs scrolls in a simulated UI scene and reads the texture offset back between steps. Covers the
 * private material copy, the axis and direction flags, and how shifting, stopping and resetting
 * act on a scroll in progress.
 */
#include "game/shell/animations/axis_shifter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

// Two images start on one shared material, so a scroll that touched the shared one would show in
// its offset.
struct Background {
  engine::testing::UiScene ui{1080, 1920};
  engine::MaterialPtr shared = std::make_shared<engine::Material>();
  engine::Image* image = engine::testing::ImageElement(ui.world, "Sky", ui.root->gameObject(), {0, 0, 1080, 1920});
  engine::Image* other = engine::testing::ImageElement(ui.world, "Other", ui.root->gameObject(), {0, 0, 10, 10});
  AxisShifter* shifter = nullptr;

  explicit Background(bool horizontal, bool reverse = false) {
    image->material = shared;
    other->material = shared;
    // The scope holds back the creation hooks until the constructor ends, so Awake() finds
    // backgroundImage set when it copies the material.
    engine::ConstructionScope scope;
    shifter = image->gameObject()->AddComponent<AxisShifter>();
    shifter->isHorizontal = horizontal;
    shifter->reverseDirection = reverse;
    shifter->backgroundImage = image;
  }
};

TEST(AxisShifterTest, ScrollsItsOwnCopyOfTheMaterialAlongItsAxis) {
  Background b(true);
  EXPECT_NE(b.image->material, b.shared);
  b.shifter->Shift(1, engine::AnimationCurve::Linear(0, 0, 1, 1), 2);
  b.ui.world.StepFor(500);
  EXPECT_NEAR(b.shifter->Offset().x, 1, 0.05f);
  EXPECT_EQ(b.shifter->Offset().y, 0);
  b.ui.world.StepFor(600);
  // 1100 ms have passed, more than the one-second duration, so the offset rests exactly on its
  // target.
  EXPECT_EQ(b.shifter->Offset(), (engine::Vector2{2, 0}));
  EXPECT_EQ(b.shared->mainTextureOffset(), (engine::Vector2{0, 0}));

  b.shifter->isHorizontal = false;
  b.shifter->reverseDirection = true;
  EXPECT_EQ(b.shifter->GetVector2(3), (engine::Vector2{0, -3}));
}

TEST(AxisShifterTest, AShiftDuringAScrollKeepsItAndAfterAStopStartsFromWhereItStopped) {
  Background b(true);
  b.shifter->Shift(1, engine::AnimationCurve::Linear(0, 0, 1, 1), 1);
  b.ui.world.StepFor(500);
  b.shifter->Shift(1, engine::AnimationCurve::Linear(0, 0, 1, 1), 10);  // ignored
  b.ui.world.StepFor(600);
  // Had the second shift been taken, x would have gone past 1 on its way to 10.
  EXPECT_EQ(b.shifter->Offset().x, 1);

  b.shifter->Shift(1, engine::AnimationCurve::Linear(0, 0, 1, 1), 3);
  b.ui.world.StepFor(500);
  const float stoppedAt = b.shifter->StopAxis().Offset().x;
  // The scroll ran from 1 towards 3, so half its time brings it to about 2.
  EXPECT_NEAR(stoppedAt, 2, 0.05f);
  b.ui.world.StepFor(500);
  EXPECT_EQ(b.shifter->Offset().x, stoppedAt);

  b.shifter->Shift(1, engine::AnimationCurve::Linear(0, 0, 1, 1), 0);
  EXPECT_TRUE(b.shifter->IsShifting());
  b.ui.world.StepFor(250);
  // Putting the texture back at zero leaves the scroll running on from there.
  b.shifter->ResetAxis();
  // No frame runs between the reset and this check, so the tween has not yet written over the
  // zero.
  EXPECT_EQ(b.shifter->Offset().x, 0);
  EXPECT_TRUE(b.shifter->IsShifting());
}

}  // namespace
}  // namespace tovak::game
