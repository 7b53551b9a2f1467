#pragma once
// Geometry for laying cards out on an arc or an ellipse, angle and vector conversions, the nearest value
// in a list and k-combinations. The arithmetic is float, in the order written: positions depend on its
// rounding, so do not widen or reorder it. Thread-safe (CalculateEllipse reads a RectTransform: main
// thread only).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace tovak::engine {
class RectTransform;
}

namespace tovak::game {

class MathUtils {
 public:
  // (origin.x + cos(d)·radiusX, origin.y + sin(d)·radiusY) with d in radians; cosine and sine in double,
  // narrowed to float before the products.
  static engine::Vector2 DegreeToVector2(double degrees, float radiusX, float radiusY, engine::Vector2 origin);
  // The direction from `from` to `to` in degrees in [0, 360).
  static float Vector2ToDegree(engine::Vector2 from, engine::Vector2 to);
  // degreeInterval = min(spread / cardCount, maxDegreeInterval); degree = the angle of the first card so
  // that the fan is centred on 90 degrees.
  static void CalculateDegree(float& degreeInterval, double& degree, int32_t cardCount, float degLeftPoint,
                              float degRightPoint, float maxDegreeInterval);
  // A card fan on an ellipse; positions and rotations (Euler angles) per card.
  static void CalculateEllipse1(int32_t cardCount, float degreeInterval, float radiusX, float radiusY,
                                float cardZOffset, float zRotMultiplier, engine::Vector3 startPos,
                                float xPositionMultiplier, std::vector<engine::Vector3>& positions,
                                std::vector<engine::Vector3>& rotations);
  // A card fan in rows of at most maxCardCountInRow on a circle fitted to sortRect, the first (partial)
  // row on top. maxCardCountInRow <= 0 fails with std::invalid_argument.
  static void CalculateEllipse(int32_t cardCount, float distance, float cardZOffset, int32_t maxCardCountInRow,
                               float centerOffsetY, float radiusMultiplier, engine::Vector3 startPos,
                               const engine::RectTransform& sortRect, std::vector<engine::Vector3>& positions,
                               std::vector<engine::Vector3>& rotations);

  // The index of the value nearest to targetVal, the first of equally near ones; -1 for no values.
  static int32_t GetClosestValueIndex(std::span<const float> values, float targetVal);
  // The nearest value; no values fails with std::out_of_range.
  static float GetClosestValue(std::span<const float> values, float targetVal);

  // Every k-element combination in input order, ordered by the positions of their elements; k = 0 gives
  // one empty combination, k above the count (or below 0) none.
  template <class T>
  static std::vector<std::vector<T>> Combinations(const std::vector<T>& elements, int32_t k) {
    std::vector<std::vector<T>> result;
    if (k < 0 || static_cast<size_t>(k) > elements.size()) return result;
    std::vector<size_t> picked(static_cast<size_t>(k));
    for (size_t i = 0; i < picked.size(); ++i) picked[i] = i;
    while (true) {
      std::vector<T>& combination = result.emplace_back();
      combination.reserve(picked.size());
      for (size_t index : picked) combination.push_back(elements[index]);
      // Advance the rightmost position that can still move, then pack the ones after it.
      size_t i = picked.size();
      while (i > 0 && picked[i - 1] == elements.size() - picked.size() + (i - 1)) --i;
      if (i == 0) return result;
      ++picked[i - 1];
      for (size_t j = i; j < picked.size(); ++j) picked[j] = picked[j - 1] + 1;
    }
  }
};

}  // namespace tovak::game
