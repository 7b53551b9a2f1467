/*
 * Places cards along an arc and converts between angles and vectors on the way. Both layouts
 * centre the fan on 90 degrees, straight above the centre, and walk towards smaller angles, so
 * with positive radii and steps the cards run from left to right. CalculateEllipse measures its
 * angles with Vector2ToDegree and has CalculateDegree turn them into a step and a first angle,
 * while CalculateEllipse1 is handed its step. Both get their points from DegreeToVector2 and clear
 * the output vectors before filling them.
 */
#include "game/foundation/text/math_utils.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/ui/rect_transform.h"

namespace tovak::game {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRadiansToDegrees = 57.29578f;

// The engine's min: the second value unless the first is smaller (so a NaN first value loses).
float Min(float a, float b) { return a < b ? a : b; }

// a / count in float; a count of 0 gives what the float division gives.
float DividedBy(float a, int32_t count) {
  // C++ leaves division by zero undefined, so that case is spelled out. CalculateDegree builds on
  // it: a spread of 60 over 0 cards gives infinity, and Min then picks the cap.
  if (count != 0) return a / static_cast<float>(count);
  if (a > 0) return std::numeric_limits<float>::infinity();
  if (a < 0) return -std::numeric_limits<float>::infinity();
  return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

engine::Vector2 MathUtils::DegreeToVector2(double degrees, float radiusX, float radiusY, engine::Vector2 origin) {
  double radians = degrees * kPi / 180.0;
  return {origin.x + static_cast<float>(std::cos(radians)) * radiusX,
          origin.y + static_cast<float>(std::sin(radians)) * radiusY};
}

float MathUtils::Vector2ToDegree(engine::Vector2 from, engine::Vector2 to) {
  float angle = static_cast<float>(std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x)));
  // atan2 answers between -180 and 180 degrees; adding a full turn before fmod makes the result
  // non-negative: -45 becomes 315, and 45 goes over 405 back to 45.
  return std::fmod(angle * kRadiansToDegrees + 360.0f, 360.0f);
}

void MathUtils::CalculateDegree(float& degreeInterval, double& degree, int32_t cardCount, float degLeftPoint,
                                float degRightPoint, float maxDegreeInterval) {
  degreeInterval = Min(DividedBy(degLeftPoint - degRightPoint, cardCount), maxDegreeInterval);
  // An even count has no middle card, so the fan shifts by half a step. A spread of 60 with 3
  // cards gives step 20 and first 20 * 1 + 90 = 110; 4 cards capped at 10 give 10 * 2 + 90 - 5 =
  // 105.
  float first = degreeInterval * static_cast<float>(cardCount / 2) + 90.0f - (cardCount % 2 == 0 ? degreeInterval / 2 : 0.0f);
  degree = first;
}

void MathUtils::CalculateEllipse1(int32_t cardCount, float degreeInterval, float radiusX, float radiusY,
                                  float cardZOffset, float zRotMultiplier, engine::Vector3 startPos,
                                  float xPositionMultiplier, std::vector<engine::Vector3>& positions,
                                  std::vector<engine::Vector3>& rotations) {
  positions.clear();
  rotations.clear();
  if (cardCount <= 0) return;
  float start = 90.0f + static_cast<float>(cardCount / 2) * degreeInterval;
  if (cardCount % 2 == 0) start -= degreeInterval / 2;
  float z = 0;
  for (int32_t i = 0; i < cardCount; ++i) {
    float angle = start - static_cast<float>(i) * degreeInterval;
    engine::Vector2 v = DegreeToVector2(angle, radiusX, radiusY, {0, 0});
    // Taking off radiusY puts the top of the ellipse at startPos.y. The multiplier scales
    // startPos.x along with the offset.
    positions.emplace_back((startPos.x + v.x) * xPositionMultiplier, startPos.y + v.y - radiusY, z);
    rotations.emplace_back(0.0f, 0.0f, v.x * zRotMultiplier);
    z += cardZOffset;
  }
}

void MathUtils::CalculateEllipse(int32_t cardCount, float distance, float cardZOffset, int32_t maxCardCountInRow,
                                 float centerOffsetY, float radiusMultiplier, engine::Vector3 startPos,
                                 const engine::RectTransform& sortRect, std::vector<engine::Vector3>& positions,
                                 std::vector<engine::Vector3>& rotations) {
  // Checked before the vectors are cleared, so a refused call leaves them as they were.
  if (maxCardCountInRow <= 0) throw std::invalid_argument("maxCardCountInRow must be above 0");
  positions.clear();
  rotations.clear();
  if (cardCount <= 0) return;

  const engine::Rect rect = sortRect.rect();
  const float w = rect.width;
  const float h = rect.height;
  const float r = w * radiusMultiplier;
  const engine::Vector2 centre{startPos.x, startPos.y - r};

  const float left = Vector2ToDegree(centre, {-w / 2, h / 2});
  const float right = Vector2ToDegree(centre, {w / 2, h / 2});
  const engine::Vector2 top = DegreeToVector2(90, r, r, centre);
  // The cap is the angle that `distance` spans at the top of the circle: about 2.15 degrees for a
  // radius of 800 and a distance of 30.
  const float maxStep = std::fabs(Vector2ToDegree(centre, top) - Vector2ToDegree(centre, {top.x - distance, top.y}));

  const int32_t perRow = std::min(cardCount, maxCardCountInRow);
  // Rounds up, and the first row takes what the full rows leave: 7 cards at 3 per row give 3 rows
  // and 7 - 3 * 2 = 1 card in the first, while 6 cards give two full rows.
  const int32_t rows = (cardCount + maxCardCountInRow - 1) / maxCardCountInRow;
  const int32_t first = cardCount - perRow * (rows - 1);
  float firstStep = 0;
  float fullStep = 0;
  double firstAngle = 0;
  double fullAngle = 0;
  CalculateDegree(firstStep, firstAngle, first, left, right, maxStep);
  CalculateDegree(fullStep, fullAngle, perRow, left, right, maxStep);

  int32_t row = rows - 1;
  float z = startPos.z;
  double angle = firstAngle;
  float step = firstStep;
  int32_t rowSize = first;
  int32_t placedInRow = 0;
  for (int32_t i = 0; i < cardCount; ++i) {
    engine::Vector2 p = DegreeToVector2(angle, r, r, centre);
    positions.emplace_back(p.x, p.y + static_cast<float>(row) * centerOffsetY, z);
    rotations.emplace_back(0.0f, 0.0f, static_cast<float>(angle - 90));
    angle -= step;
    // Only the first row has its own step and first angle; later rows share the full ones. Row 0
    // is the last, so nothing is reset after it.
    if (++placedInRow == rowSize && row > 0) {
      --row;
      z -= cardZOffset;
      angle = fullAngle;
      step = fullStep;
      rowSize = perRow;
      placedInRow = 0;
    }
  }
}

int32_t MathUtils::GetClosestValueIndex(std::span<const float> values, float targetVal) {
  int32_t best = -1;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < values.size(); ++i) {
    float distance = std::fabs(values[i] - targetVal);
    // The strict comparison keeps the earlier of two equally near values.
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

float MathUtils::GetClosestValue(std::span<const float> values, float targetVal) {
  int32_t index = GetClosestValueIndex(values, targetVal);
  if (index < 0) throw std::out_of_range("Index was outside the bounds of the array.");
  return values[static_cast<size_t>(index)];
}

}  // namespace tovak::game
