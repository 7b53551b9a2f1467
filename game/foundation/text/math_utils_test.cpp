/*
 * Pins the layout and conversion arithmetic to numbers that can be worked out by hand, along with
 * the results for no cards, no values and refused arguments. Results that pass through sine,
 * cosine or atan2 are mostly compared with a tolerance. Only the row layout needs an engine world,
 * because it reads its size from a RectTransform.
 */
#include "game/foundation/text/math_utils.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(MathUtils, DegreeAndVectorConversions) {
  Vector2 up = MathUtils::DegreeToVector2(90, 2, 3, {10, 20});
  EXPECT_FLOAT_EQ(up.x, 10.0f);
  EXPECT_FLOAT_EQ(up.y, 23.0f);
  Vector2 left = MathUtils::DegreeToVector2(180, 2, 3, {0, 0});
  EXPECT_FLOAT_EQ(left.x, -2.0f);
  // The sine of 180 degrees is not exactly zero in floating point, hence the tolerance.
  EXPECT_NEAR(left.y, 0.0f, 1e-6f);
  struct Case {
    Vector2 to;
    float degrees;
  };
  // One direction per axis plus a diagonal. The last two have negative atan2 results, -90 and -45,
  // and check the wrap to 270 and 315.
  for (const Case& c : {Case{{1, 0}, 0}, Case{{0, 1}, 90}, Case{{-1, 0}, 180}, Case{{0, -1}, 270}, Case{{1, -1}, 315}}) {
    EXPECT_NEAR(MathUtils::Vector2ToDegree({0, 0}, c.to), c.degrees, 1e-4f) << c.to.x << "," << c.to.y;
  }
  EXPECT_NEAR(MathUtils::Vector2ToDegree({5, 5}, {6, 6}), 45.0f, 1e-4f);
}

TEST(MathUtils, CalculateDegreeCentresTheFanOn90) {
  float interval = 0;
  double degree = 0;
  MathUtils::CalculateDegree(interval, degree, 3, 120, 60, 50);  // odd: the middle card at 90
  EXPECT_FLOAT_EQ(interval, 20.0f);
  // The spread of 60 over 3 cards gives 20, below the cap of 50, and one step left of 90 is 110.
  EXPECT_DOUBLE_EQ(degree, 110.0);
  MathUtils::CalculateDegree(interval, degree, 4, 120, 60, 10);  // even, capped interval
  EXPECT_FLOAT_EQ(interval, 10.0f);
  // 60 / 4 = 15 is cut to 10; two steps left of 90 less half a step is 105.
  EXPECT_DOUBLE_EQ(degree, 105.0);
  MathUtils::CalculateDegree(interval, degree, 0, 120, 60, 10);  // no cards: the cap
  EXPECT_FLOAT_EQ(interval, 10.0f);
}

TEST(MathUtils, CalculateEllipse1PlacesCardsFromLeftToRight) {
  std::vector<Vector3> positions;
  std::vector<Vector3> rotations;
  MathUtils::CalculateEllipse1(3, 30, 100, 50, 0.5f, 0.1f, {10, 5, 0}, 2, positions, rotations);
  ASSERT_EQ(positions.size(), 3u);
  // Angles 120, 90, 60.
  EXPECT_FLOAT_EQ(positions[1].x, 20.0f);  // (10 + 0) x 2
  EXPECT_FLOAT_EQ(positions[1].y, 5.0f);   // 5 + 50 - 50
  // The cosine of 120 degrees is -0.5, so the offset is -50 and the start of 10 is scaled with it:
  // -80.
  EXPECT_NEAR(positions[0].x, (10.0f - 50.0f) * 2, 1e-3f);
  EXPECT_NEAR(positions[2].x, (10.0f + 50.0f) * 2, 1e-3f);
  EXPECT_FLOAT_EQ(positions[2].z, 1.0f);
  // The rotation follows the horizontal offset, not the angle: -50 * 0.1 = -5.
  EXPECT_NEAR(rotations[0].z, -5.0f, 1e-4f);
  EXPECT_NEAR(rotations[2].z, 5.0f, 1e-4f);
  // The vectors still hold three cards from the call above, so this also shows that they are
  // cleared.
  MathUtils::CalculateEllipse1(0, 30, 100, 50, 0.5f, 0.1f, {}, 1, positions, rotations);
  EXPECT_TRUE(positions.empty());
  EXPECT_TRUE(rotations.empty());
}

TEST(MathUtils, CalculateEllipsePutsThePartialRowOnTop) {
  engine::testing::World world;
  auto* rect = world.Create("Sort")->AddComponent<engine::RectTransform>();
  // A width of 400 and a multiplier of 2 give a radius of 800, with the top of the circle at the
  // start position.
  rect->SetSizeDelta({400, 200});
  std::vector<Vector3> positions;
  std::vector<Vector3> rotations;
  MathUtils::CalculateEllipse(7, 30, 1, 3, 40, 2, {0, 0, 10}, *rect, positions, rotations);
  ASSERT_EQ(positions.size(), 7u);
  // Rows of 1, 3 and 3 cards with the row index 2, 1, 0 (y offsets 80, 40, 0 above the circle).
  EXPECT_NEAR(positions[0].x, 0.0f, 1e-3f);
  EXPECT_NEAR(positions[0].y, 80.0f, 1e-2f);
  EXPECT_FLOAT_EQ(positions[0].z, 10.0f);
  EXPECT_NEAR(rotations[0].z, 0.0f, 1e-4f);
  // Depth changes per row and not per card: 10 for the first row, then 9 and 8.
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(positions[i].z, 9.0f) << i;
  for (int i = 4; i <= 6; ++i) EXPECT_FLOAT_EQ(positions[i].z, 8.0f) << i;
  EXPECT_NEAR(positions[2].x, 0.0f, 1e-3f);  // the middle card of a full row
  EXPECT_NEAR(positions[2].y, 40.0f, 1e-2f);
  EXPECT_NEAR(positions[5].y, 0.0f, 1e-2f);
  EXPECT_LT(positions[1].x, positions[3].x);  // left to right
  // Cards of a row sit `distance` apart at the top of the circle (the step is capped there).
  EXPECT_NEAR(std::hypot(positions[3].x - positions[2].x, positions[3].y - positions[2].y), 30.0f, 0.05f);
  // The outer cards of a row lie equally far from 90 degrees, so their tilts are opposite.
  EXPECT_NEAR(rotations[1].z, -rotations[3].z, 1e-4f);
  // A row size of 0 is refused before any division by it.
  EXPECT_THROW(MathUtils::CalculateEllipse(3, 30, 1, 0, 40, 2, {}, *rect, positions, rotations), std::invalid_argument);
}

TEST(MathUtils, ClosestValue) {
  const std::vector<float> values = {1, 3};
  EXPECT_EQ(MathUtils::GetClosestValueIndex(values, 2), 0);  // the first of two equally near
  EXPECT_EQ(MathUtils::GetClosestValueIndex(values, 2.5f), 1);
  EXPECT_EQ(MathUtils::GetClosestValueIndex({}, 2), -1);
  EXPECT_FLOAT_EQ(MathUtils::GetClosestValue(values, 10), 3.0f);
  EXPECT_THROW(MathUtils::GetClosestValue({}, 1), std::out_of_range);
}

TEST(MathUtils, Combinations) {
  using Sets = std::vector<std::vector<std::string>>;
  const std::vector<std::string> abc = {"a", "b", "c"};
  EXPECT_EQ(MathUtils::Combinations(abc, 2), (Sets{{"a", "b"}, {"a", "c"}, {"b", "c"}}));
  EXPECT_EQ(MathUtils::Combinations(abc, 0), (Sets{{}}));
  EXPECT_EQ(MathUtils::Combinations(abc, 3), (Sets{{"a", "b", "c"}}));
  // Asking for more elements than there are gives no combinations, unlike k = 0, which gives one
  // empty combination.
  EXPECT_EQ(MathUtils::Combinations(abc, 4), Sets{});
  EXPECT_EQ(MathUtils::Combinations(std::vector<int>{1, 2, 3, 4}, 3).size(), 4u);
  // With no elements, k = 0 still counts as one way to choose nothing.
  EXPECT_EQ(MathUtils::Combinations(std::vector<int>{}, 0).size(), 1u);
}

}  // namespace
}  // namespace tovak::game
