#pragma once
// PegBoardUtils: the arithmetic of a triangular peg board, shared by the machine's board routine, the bonus
// items and the path recorder so that every one of them places pegs at the same points. Row r (0 at the
// top) holds startPegCount + r pegs. Stateless: any thread, except CalculateSpacing, which reads a rect.

#include <cstdint>

#include "engine/core/math.h"

namespace tovak::engine {
class RectTransform;
}

namespace tovak::game {

struct PegBoardUtils {
  // The rows of a board whose last row holds lastRowPegCount pegs: lastRowPegCount - startPegCount + 1.
  static int32_t CalculateRowCountFromLastRowPegCount(int32_t startPegCount, int32_t lastRowPegCount);

  // The pegs of the rows above `row`: startPegCount * row + row * (row - 1) / 2.
  static int32_t CalculatePegCount(int32_t startPegCount, int32_t row);

  // (width / (startPegCount + rowCount - 2), height / (rowCount - 1)) of the board's current rect size.
  // Main thread (reads the rect).
  static engine::Vector2 CalculateSpacing(int32_t startPegCount, int32_t rowCount, const engine::RectTransform& board);
  // The same from a size.
  static engine::Vector2 CalculateSpacing(int32_t startPegCount, int32_t rowCount, engine::Vector2 boardSize);

  // Where peg `index` of row `row` sits in the board's anchored coordinates, the rows centred on x = 0:
  // (-h * (startPegCount + row - 1) / 2 + h * index, v * (rowCount - 1) / 2 - v * row).
  static engine::Vector2 PegPosition(int32_t row, int32_t index, engine::Vector2 spacing, int32_t rowCount,
                                     int32_t startPegCount = 3);
};

}  // namespace tovak::game
