#pragma once
// The endless chain's path: rows of item slots across a container that snake upward from the bottom,
// and one arrow between every two neighbouring slots. All positions are in the container's own
// coordinates with the origin at its centre; slot 0 is the start of the path. Pure geometry, any thread.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/layout_group.h"

namespace tovak::game {

enum class PathFormation : int32_t { Straight = 0, ZFormation = 1, SFormation = 2 };

struct EndlessChainPathLayout {
  engine::Vector2 containerSize;
  engine::Vector2 itemSize;
  engine::Vector2 spacing;
  engine::RectOffset padding;
  int32_t count = 0;  // slots to place
  PathFormation formation = PathFormation::SFormation;
};

class EndlessChainPath {
 public:
  // `layout.count` slots: rows as wide as the padded container allows (at least one slot a row), the
  // block of rows centred vertically when it fits, each row centred horizontally, then ordered by the
  // formation. None for a count of 0 or less.
  static std::vector<engine::Vector2> ItemPositions(const EndlessChainPathLayout& layout);
  // One (x, y, degrees) per pair of neighbouring slots: their midpoint and the angle from slot k to
  // slot k + 1. Empty for fewer than two slots.
  static std::vector<engine::Vector3> ArrowPositions(const std::vector<engine::Vector2>& slots);

  // Reorder row-major slots into the path: even rows left to right, odd rows right to left. The two
  // formations give the same order.
  static void ApplyZFormation(std::vector<engine::Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                              int32_t rows);
  static void ApplySFormation(std::vector<engine::Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                              int32_t rows);
  // Appends `count` slots of `source` from `startIdx`, in order or reversed.
  static void AddRowPositions(std::vector<engine::Vector2>& result, const std::vector<engine::Vector2>& source,
                              int32_t startIdx, int32_t count, bool leftToRight);

  static engine::Vector2 GetMidPoint(engine::Vector2 a, engine::Vector2 b);
  // Degrees, counter-clockwise from the x axis.
  static float GetAngleBetweenPoints(engine::Vector2 from, engine::Vector2 to);

  // The slots from startIndex to targetIndex inclusive (both clamped to the slots), stepping towards
  // the target; empty, with the error "Item positions list is null or empty", when there are no slots.
  static std::vector<engine::Vector2> CreatePathToPosition(const std::vector<engine::Vector2>& slots,
                                                           int32_t startIndex, int32_t targetIndex);

 private:
  static void ApplySnake(std::vector<engine::Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                         int32_t rows);
};

}  // namespace tovak::game
