/*
 * Lays slots out row by row from the bottom, then turns that row-major list into a path by
 * flipping every second row. ItemPositions notes where each row begins in the list, and ApplySnake
 * cuts the list back into rows at those starts, so both depend on the same row-major order.
 * ArrowPositions and CreatePathToPosition work on the finished list and treat neighbours in it as
 * neighbours on the path. Nothing is kept between calls.
 */
#include "game/meta/endlesschain/endless_chain_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"

namespace tovak::game {

using engine::Vector2;
using engine::Vector3;

std::vector<Vector2> EndlessChainPath::ItemPositions(const EndlessChainPathLayout& layout) {
  std::vector<Vector2> positions;
  const int32_t n = layout.count;
  if (n <= 0) return positions;
  const float width = layout.containerSize.x;
  const float height = layout.containerSize.y;
  const float w = layout.itemSize.x;
  const float h = layout.itemSize.y;
  const float sx = layout.spacing.x;
  const float sy = layout.spacing.y;
  const auto left = static_cast<float>(layout.padding.left);
  const auto bottom = static_cast<float>(layout.padding.bottom);
  const float availW = std::max(0.0f, width - left - static_cast<float>(layout.padding.right));
  const float availH = std::max(0.0f, height - static_cast<float>(layout.padding.top) - bottom);

  // NOTE: a template without width and spacing would divide by zero; such a row holds every slot.
  const float step = w + sx;
  // k slots need k * w + (k - 1) * sx of width, which fits when k * step <= availW + sx; hence the
  // added sx. With 900 available, items 200 wide and 50 apart, 950 / 250 = 3.8 gives three. The
  // max also keeps the division below from meeting zero.
  const int32_t perRow = step > 0 ? std::max(1, static_cast<int32_t>(std::floor((availW + sx) / step))) : n;
  const int32_t rows = (n + perRow - 1) / perRow;

  const float blockH = h * static_cast<float>(rows) + sy * static_cast<float>(std::max(0, rows - 1));
  // A block taller than the padded height gets no offset: it starts at the bottom padding and runs
  // over the top.
  const float offY = std::max(0.0f, (availH - blockH) * 0.5f);
  std::vector<int32_t> rowStartIndices;
  rowStartIndices.reserve(static_cast<size_t>(rows));
  positions.reserve(static_cast<size_t>(n));
  for (int32_t r = 0; r < rows; ++r) {
    // Taking off half the container moves the origin to its centre; adding half an item gives the
    // slot's centre. Two rows 100 high and 40 apart in 600 have offY 180, so they lie at -70 and
    // 70.
    const float y = bottom - height * 0.5f + offY + h * 0.5f + (h + sy) * static_cast<float>(r);
    const int32_t count = std::min(perRow, n - perRow * r);
    const float rowW = w * static_cast<float>(count) + sx * static_cast<float>(std::max(0, count - 1));
    const float offX = std::max(0.0f, (availW - rowW) * 0.5f);
    const float x0 = left - width * 0.5f + offX + w * 0.5f;
    rowStartIndices.push_back(static_cast<int32_t>(positions.size()));
    for (int32_t j = 0; j < count; ++j) positions.emplace_back(x0 + step * static_cast<float>(j), y);
  }

  switch (layout.formation) {
    case PathFormation::ZFormation: ApplyZFormation(positions, rowStartIndices, rows); break;
    case PathFormation::SFormation: ApplySFormation(positions, rowStartIndices, rows); break;
    case PathFormation::Straight: break;
  }
  return positions;
}

std::vector<Vector3> EndlessChainPath::ArrowPositions(const std::vector<Vector2>& slots) {
  std::vector<Vector3> arrows;
  if (slots.size() < 2) return arrows;
  arrows.reserve(slots.size() - 1);
  for (size_t k = 0; k + 1 < slots.size(); ++k) {
    const Vector2 mid = GetMidPoint(slots[k], slots[k + 1]);
    arrows.emplace_back(mid.x, mid.y, GetAngleBetweenPoints(slots[k], slots[k + 1]));
  }
  return arrows;
}

void EndlessChainPath::ApplyZFormation(std::vector<Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                                       int32_t rows) {
  ApplySnake(positions, rowStartIndices, rows);
}

void EndlessChainPath::ApplySFormation(std::vector<Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                                       int32_t rows) {
  ApplySnake(positions, rowStartIndices, rows);
}

void EndlessChainPath::ApplySnake(std::vector<Vector2>& positions, const std::vector<int32_t>& rowStartIndices,
                                  int32_t rows) {
  // The list is both input and output and is emptied before the rows are read back, so the copy is
  // needed.
  const std::vector<Vector2> source = positions;
  positions.clear();
  const auto total = static_cast<int32_t>(source.size());
  for (int32_t r = 0; r < rows && static_cast<size_t>(r) < rowStartIndices.size(); ++r) {
    const int32_t start = rowStartIndices[static_cast<size_t>(r)];
    // A row ends where the next begins, the last one at the end of the list. Five slots with
    // starts 0 and 3 give rows 0-2 and 3-4; the second is reversed, so the order is 0, 1, 2, 4, 3.
    const int32_t end = static_cast<size_t>(r + 1) < rowStartIndices.size() ? rowStartIndices[static_cast<size_t>(r + 1)] : total;
    AddRowPositions(positions, source, start, end - start, r % 2 == 0);
  }
}

void EndlessChainPath::AddRowPositions(std::vector<Vector2>& result, const std::vector<Vector2>& source,
                                       int32_t startIdx, int32_t count, bool leftToRight) {
  const auto size = static_cast<int32_t>(source.size());
  for (int32_t j = 0; j < count; ++j) {
    const int32_t index = leftToRight ? startIdx + j : startIdx + count - 1 - j;
    if (index >= 0 && index < size) result.push_back(source[static_cast<size_t>(index)]);
  }
}

Vector2 EndlessChainPath::GetMidPoint(Vector2 a, Vector2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

float EndlessChainPath::GetAngleBetweenPoints(Vector2 from, Vector2 to) {
  // The range is -180 to 180: a step straight up gives 90, and one to the left along a row gives
  // 180.
  return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

std::vector<Vector2> EndlessChainPath::CreatePathToPosition(const std::vector<Vector2>& slots, int32_t startIndex,
                                                           int32_t targetIndex) {
  std::vector<Vector2> path;
  if (slots.empty()) {
    engine::Debug::LogError("Item positions list is null or empty");
    return path;
  }
  const auto last = static_cast<int32_t>(slots.size()) - 1;
  const int32_t start = std::clamp(startIndex, 0, last);
  const int32_t target = std::clamp(targetIndex, 0, last);
  // When start equals target the step is -1 but goes unused, since the loop leaves after that one
  // slot. The loop has no condition of its own: it ends because both ends are clamped and the step
  // heads for the target.
  const int32_t step = start < target ? 1 : -1;
  for (int32_t i = start;; i += step) {
    path.push_back(slots[static_cast<size_t>(i)]);
    if (i == target) break;
  }
  return path;
}

}  // namespace tovak::game
