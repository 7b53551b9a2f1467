/*
 * Checks the averaged normal by exact comparison for two, one and no contacts.
 */
#include "game/foundation/runtime/physic_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovak::game {
namespace {

TEST(PhysicUtilsTest, AverageNormalIsTheComponentMeanWithoutNormalising) {
  // The sum (1, 1) halves to (0.5, 0.5), about 0.71 long; a normalised result would fail.
  const std::vector<engine::Vector2> normals{{0, 1}, {1, 0}};
  EXPECT_EQ(PhysicUtils::GetCollisionAverageNormal(normals), engine::Vector2(0.5f, 0.5f));
  const std::vector<engine::Vector2> one{{0.6f, -0.8f}};
  EXPECT_EQ(PhysicUtils::GetCollisionAverageNormal(one), engine::Vector2(0.6f, -0.8f));
  EXPECT_EQ(PhysicUtils::GetCollisionAverageNormal({}), engine::Vector2::zero());
}

}  // namespace
}  // namespace tovak::game
