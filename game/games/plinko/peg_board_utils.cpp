#include "game/games/plinko/peg_board_utils.h"

#include "engine/ui/rect_transform.h"

namespace tovak::game {

int32_t PegBoardUtils::CalculateRowCountFromLastRowPegCount(int32_t startPegCount, int32_t lastRowPegCount) {
  return lastRowPegCount - startPegCount + 1;
}

int32_t PegBoardUtils::CalculatePegCount(int32_t startPegCount, int32_t row) {
  return startPegCount * row + row * (row - 1) / 2;
}

engine::Vector2 PegBoardUtils::CalculateSpacing(int32_t startPegCount, int32_t rowCount,
                                                const engine::RectTransform& board) {
  return CalculateSpacing(startPegCount, rowCount, board.rect().size());
}

engine::Vector2 PegBoardUtils::CalculateSpacing(int32_t startPegCount, int32_t rowCount, engine::Vector2 boardSize) {
  // NOTE: float division as the board's sizes are; a board of one row (or a start of two pegs with no
  // row) divides by zero and gives an infinite spacing, which the callers never ask for.
  return {boardSize.x / static_cast<float>(startPegCount + rowCount - 2),
          boardSize.y / static_cast<float>(rowCount - 1)};
}

engine::Vector2 PegBoardUtils::PegPosition(int32_t row, int32_t index, engine::Vector2 spacing, int32_t rowCount,
                                           int32_t startPegCount) {
  const float h = spacing.x;
  const float v = spacing.y;
  const float x = -h * static_cast<float>(startPegCount - 1 + row) / 2.0f + h * static_cast<float>(index);
  const float y = v * static_cast<float>(rowCount - 1) / 2.0f - v * static_cast<float>(row);
  return {x, y};
}

}  // namespace tovak::game
