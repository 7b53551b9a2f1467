/*
 * Turns a child count, a cell size and a constraint into a grid. The two input passes report the
 * space the grid wants, and the two layout passes size and then place the children. The horizontal
 * input pass runs the base version before it reads the child list that the later passes share.
 * With a flexible constraint the row count follows from the rect's current width, so the width has
 * to be settled before the vertical input pass.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

int CeilInt(float v) { return static_cast<int>(std::ceil(v)); }
int FloorInt(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(rect_children_.size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraint_count_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Seven children in 3 rows give 2.333 and so 3 columns. The small subtraction keeps a quotient
    // that rounding left just above a whole number from adding a column.
    minColumns = preferredColumns = CeilInt(static_cast<float>(n) / static_cast<float>(constraint_count_) - 0.001f);
  } else {
    // A flexible grid can shrink to one column but prefers a nearly square shape: 10 children give
    // a root of 3.16 and so 4 columns.
    minColumns = 1;
    preferredColumns = CeilInt(std::sqrt(static_cast<float>(n)));
  }
  const float pad = static_cast<float>(padding_.horizontal());
  // Each column brings one spacing, but there is no gap after the last, so one is taken off: 3
  // columns of 100 with spacing 5 need 315 - 5 = 310 plus padding.
  SetLayoutInputForAxis(pad + (cell_size_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                        pad + (cell_size_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(rect_children_.size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = CeilInt(static_cast<float>(n) / static_cast<float>(constraint_count_) - 0.001f);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraint_count_;
  } else {
    const RectTransform* self = rectTransform();
    const float width = self ? self->rect().width : 0;
    // One spacing is added to the width because the last column needs no gap: cells of 100 with
    // spacing 10 in a width of 320 give 330 / 110 = 3 columns, where 320 / 110 would give 2. The
    // 0.001 absorbs rounding at an exact fit.
    const int cellCountX = std::max(1, FloorInt((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                (cell_size_.x + spacing_.x)));
    minRows = CeilInt(static_cast<float>(n) / static_cast<float>(cellCountX));
  }
  const float minSpace = static_cast<float>(padding_.vertical()) + (cell_size_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int n = static_cast<int>(rect_children_.size());
  if (axis == 0) {
    // The horizontal pass only sizes the cells; the vertical one places them.
    for (RectTransform* child : rect_children_) {
      // With both anchors on the same corner of the parent, the size delta is the child's size
      // itself.
      child->SetAnchorMin({0, 1});
      child->SetAnchorMax({0, 1});
      child->SetSizeDelta(cell_size_);
    }
    return;
  }
  const RectTransform* self = rectTransform();
  if (!self || n == 0) return;
  const Vector2 size = self->rect().size();
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraint_count_;
    // Integer division rounded up: 7 children in 3 columns need 2 full rows and one more.
    if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraint_count_;
    if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
  } else {
    // Cells that take up no room along an axis would divide by zero or less, so the count is
    // unbounded here and the clamps below bring it down.
    cellCountX = cell_size_.x + spacing_.x <= 0
                     ? INT_MAX
                     : std::max(1, FloorInt((size.x - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                            (cell_size_.x + spacing_.x)));
    cellCountY = cell_size_.y + spacing_.y <= 0
                     ? INT_MAX
                     : std::max(1, FloorInt((size.y - static_cast<float>(padding_.vertical()) + spacing_.y + 0.001f) /
                                            (cell_size_.y + spacing_.y)));
  }
  // The corner's value holds two choices: the remainder is 1 for the right-hand corners, the
  // quotient 1 for the lower ones.
  const int cornerX = static_cast<int>(start_corner_) % 2;
  const int cornerY = static_cast<int>(start_corner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (start_axis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Shrinks the grid to the cells in use, so that the start offset is computed for the occupied
    // block: 3 children where 5 columns fit give a block of 3 by 1. The clamp needs n to be at
    // least 1, which the early return ensures.
    actualX = std::clamp(cellCountX, 1, n);
    actualY = std::clamp(cellCountY, 1, CeilInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, n);
    actualX = std::clamp(cellCountX, 1, CeilInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
  }
  const Vector2 required{static_cast<float>(actualX) * cell_size_.x + static_cast<float>(actualX - 1) * spacing_.x,
                         static_cast<float>(actualY) * cell_size_.y + static_cast<float>(actualY - 1) * spacing_.y};
  const Vector2 startOffset{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (start_axis_ == Axis::Horizontal) {
      x = i % cellsPerMainAxis;
      y = i / cellsPerMainAxis;
    } else {
      x = i / cellsPerMainAxis;
      y = i % cellsPerMainAxis;
    }
    // Mirrors the index within the occupied block: with 3 columns, column 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& child = *rect_children_[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, startOffset.x + (cell_size_.x + spacing_.x) * static_cast<float>(x), cell_size_.x);
    SetChildAlongAxis(child, 1, startOffset.y + (cell_size_.y + spacing_.y) * static_cast<float>(y), cell_size_.y);
  }
}

}  // namespace tovak::engine
