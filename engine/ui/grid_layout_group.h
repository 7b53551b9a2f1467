/*
 * Holds the settings of the grid and overrides the four layout passes; the setters go through the
 * inherited Set, and both placing passes share one routine that tells them apart by axis.
 */
#pragma once
// GridLayoutGroup: places its children in cells of cellSize, filling rows (or columns) from a start corner.

#include "engine/ui/layout_group.h"

namespace tovak::engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  // The values are used in arithmetic (value % 2 for right, value / 2 for lower), so they must not
  // be renumbered.
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return start_corner_; }
  void SetStartCorner(Corner v) { Set(start_corner_, v); }
  Axis startAxis() const { return start_axis_; }
  void SetStartAxis(Axis v) { Set(start_axis_, v); }
  Vector2 cellSize() const { return cell_size_; }
  void SetCellSize(Vector2 v) { Set(cell_size_, v); }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 v) { Set(spacing_, v); }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint v) { Set(constraint_, v); }
  // At least 1.
  int constraintCount() const { return constraint_count_; }
  // The count serves as a divisor in the layout passes, so zero and negative values are stored as
  // 1.
  void SetConstraintCount(int v) { Set(constraint_count_, v < 1 ? 1 : v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void SetCellsAlongAxis(int axis);

  Corner start_corner_ = Corner::UpperLeft;
  Axis start_axis_ = Axis::Horizontal;
  Vector2 cell_size_{100, 100};
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  // Read only under the two fixed constraints; a flexible grid ignores it.
  int constraint_count_ = 2;
};

}  // namespace tovak::engine
