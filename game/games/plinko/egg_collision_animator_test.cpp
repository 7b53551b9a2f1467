/*
 * Checks the tilt angle, the averaged contact normal and the centring force against small tables,
 * then runs the animator on two real transforms in a stepped world. The world has to be stepped
 * between hits, as the rotation is read only after time has passed.
 */
#include "game/games/plinko/egg_collision_animator.h"

#include <gtest/gtest.h>

#include "game/games/plinko/plinko_board_test_util.h"
#include "game/games/plinko/plinko_chip_physical.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

TEST(EggCollisionAnimatorTest, TheTiltFollowsTheHitsSideAndStrength) {
  struct Case {
    engine::Vector2 direction;
    float magnitude;
    float degrees;
  };
  // The expected angle is -30 degrees times the sideways part times the strength: 0.6 at strength
  // 1 gives -18, and a purely vertical hit gives 0 however strong it is.
  for (const Case& c : {Case{{1, 0}, 1, -30}, Case{{-1, 0}, 2, 60}, Case{{0, 1}, 5, 0}, Case{{0.6f, 0.8f}, 1, -18}})
    EXPECT_NEAR(EggCollisionAnimator::TiltAngle(c.direction, c.magnitude), c.degrees, 1e-4) << c.direction.x;

  const engine::ContactPoint2D two[] = {{{0, 0}, {1, 0}, 0}, {{0, 0}, {0, 1}, 0}};
  const engine::Vector2 n = AverageContactNormal(two);
  EXPECT_NEAR(n.x, 0.70710678f, 1e-5);
  EXPECT_NEAR(n.y, 0.70710678f, 1e-5);
  // Opposite normals cancel out, so no direction is left to normalise and the result must be
  // exactly zero.
  const engine::ContactPoint2D opposite[] = {{{0, 0}, {1, 0}, 0}, {{0, 0}, {-1, 0}, 0}};
  EXPECT_EQ(AverageContactNormal(opposite), (engine::Vector2{0, 0}));
}

TEST(EggCollisionAnimatorTest, SuccessiveHitsAddUpAndAResetStandsTheEggUpright) {
  engine::testing::World world(kStepMs);
  EggCollisionAnimator animator;
  engine::GameObject* egg = engine::GameObject::Create("Egg");
  animator.egg = egg->AddComponent<engine::RectTransform>();
  engine::GameObject* shadow = engine::GameObject::Create("Shadow");
  animator.shadow = shadow->AddComponent<engine::RectTransform>();

  animator.Animate({-1, 0}, 1);  // +30
  world.StepFor(300);
  animator.Animate({-1, 0}, 1);  // +30 more
  world.StepFor(300);
  EXPECT_NEAR(animator.egg->localEulerAngles().z, 60, 1e-2);
  EXPECT_NEAR(animator.shadow->localEulerAngles().z, 60, 1e-2);
  animator.ResetRotation();
  EXPECT_NEAR(animator.egg->localEulerAngles().z, 0, 1e-4);
}

TEST(ForcedPlinkoChipTest, TheForcePushesSidewaysTowardsTheCentreLine) {
  struct Case {
    engine::Vector2 position;
    float x;
  };
  // The chip a millionth off the centre must get practically no push, where a bare test of the
  // sign of x would give -5.
  for (const Case& c : {Case{{100, 0}, -5}, Case{{-3, 4}, 3}, Case{{0, 50}, 0}, Case{{0.000001f, 0}, 0}}) {
    const engine::Vector2 f = ForcedPlinkoChip::CentringForce(c.position, 5);
    EXPECT_NEAR(f.x, c.x, 1e-4) << c.position.x;
    EXPECT_EQ(f.y, 0);
  }
}

}  // namespace
}  // namespace tovak::game
