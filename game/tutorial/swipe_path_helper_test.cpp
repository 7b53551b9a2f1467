/*
 * Checks the path and angle geometry with coordinates small enough to verify by hand: how many
 * points a smoothed path has and where they fall, how short or absent paths come back, and how
 * angles wrap around. The helper keeps no state, so the tests share nothing and can run in any
 * order.
 */
#include "game/tutorial/swipe_path_helper.h"

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

using engine::Vector2;
using Path = SwipePathHelper::Path;

TEST(SwipePathHelperTest, ABezierPathOfThreePointsByTenGivesTwentyOnePointsDenserNearTheCorners) {
  const auto path = SwipePathHelper::GenerateBezierPath(Path{{0, 0}, {100, 0}, {100, 100}}, 10);
  ASSERT_TRUE(path.has_value());
  // Two edges of 10 points each plus the final corner make 2 * 10 + 1 = 21, which puts the middle
  // corner at index 10.
  ASSERT_EQ(path->size(), 21u);
  EXPECT_EQ((*path)[0], Vector2(0, 0));
  EXPECT_EQ((*path)[10], Vector2(100, 0));
  EXPECT_EQ(path->back(), Vector2(100, 100));
  for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ((*path)[i].y, 0);  // the first piece stays on its segment
  // The gap beside a corner is compared with one in mid-edge; evenly spaced points would fail
  // here.
  const float nearStart = (*path)[1].x - (*path)[0].x;
  const float middle = (*path)[5].x - (*path)[4].x;
  EXPECT_LT(nearStart, middle);
}

TEST(SwipePathHelperTest, SmoothingAndShortPaths) {
  const auto even = SwipePathHelper::SmoothPath(Path{{0, 0}, {100, 0}}, 5);
  ASSERT_EQ(even->size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ((*even)[i].x, 20.0f * static_cast<float>(i));
  // Two waypoints are smoothed evenly; fewer come back as they are; none stays none.
  EXPECT_EQ(SwipePathHelper::GenerateBezierPath(Path{{0, 0}, {100, 0}}, 5)->size(), 6u);
  EXPECT_EQ(SwipePathHelper::GenerateBezierPath(Path{{3, 4}}, 10), (Path{{3, 4}}));
  EXPECT_FALSE(SwipePathHelper::GenerateBezierPath(std::nullopt).has_value());
  EXPECT_FALSE(SwipePathHelper::SmoothPath(std::nullopt).has_value());
  // A degenerate count gives the corners rather than a division by zero.
  EXPECT_EQ(SwipePathHelper::SmoothPath(Path{{0, 0}, {100, 0}}, 0)->size(), 2u);
}

TEST(SwipePathHelperTest, AnglesAndDistances) {
  EXPECT_FLOAT_EQ(SwipePathHelper::CalculateAngle({0, 0}, {0, -10}), 270);
  EXPECT_FLOAT_EQ(SwipePathHelper::NormalizeAngle(-30), 330);
  EXPECT_FLOAT_EQ(SwipePathHelper::NormalizeAngle(725), 5);
  struct Case {
    float angle, target, tolerance;
    bool within;
  };
  // 10 against 350 is 20 degrees apart across zero, not 340. The -30 case is outside [0, 360) and
  // lies exactly on its tolerance, which counts as within.
  for (const Case& c : {Case{10, 350, 30, true}, Case{25, 0, 30, true}, Case{35, 0, 30, false},
                        Case{-30, 0, 30, true}, Case{180, 0, 179, false}}) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(SwipePathHelper::IsAngleWithinTolerance(c.angle, c.target, c.tolerance), c.within);
  }
  // The edges measure 5 and 6.
  EXPECT_FLOAT_EQ(SwipePathHelper::CalculatePathDistance({{0, 0}, {3, 4}, {3, 10}}), 11);
  EXPECT_FLOAT_EQ(SwipePathHelper::CalculatePathDistance({{1, 1}}), 0);
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 25 + 25 and y is 50.
  EXPECT_EQ(SwipePathHelper::QuadraticBezierPoint({0, 0}, {50, 100}, {100, 0}, 0.5f), Vector2(50, 50));
}

}  // namespace
}  // namespace tovak::game
