#pragma once
// RecyclingScrollGridItem<T>: one row of a RecyclingScrollView used as a grid, holding ItemPerRow cells of type
// T. The cells are made on first use and never change in number; a row near the end of the data shows
// only the cells that have data. The owning screen fills cell i of row r with data item
// r x ItemPerRow + i. Members are set by the layout; main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/scrollviews/recycling_scroll_view.h"

namespace tovak::game {

template <class T>
class RecyclingScrollGridItem : public RecyclingScrollItem {
 public:
  // Every cell is a copy of it.
  engine::Prefab<T> cellTemplate;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::LayoutGroup> layoutGroup;
  // Where the cells are made when the row has no layout group.
  engine::Ref<engine::Transform> parentTransform;

  // The active cells for grid row `rowIndex` of a grid of listItemCount cells, in order; the cells are
  // made (ItemPerRow of the list that bound the row last) on the first call. The list is reused.
  const std::vector<T*>& GetItems(int32_t rowIndex, int32_t listItemCount);
  // The number of cells made, 0 before the first GetItems.
  int32_t ChildCount() const { return static_cast<int32_t>(items_.size()); }

  // Places the cells under the grid (sized and spread over the row) or under the plain layout group.
  void SetLayoutGroup();

 private:
  int32_t PerRow() const {
    const RecyclingScrollView* list = boundList.get();
    return list ? list->ItemPerRow() : 1;
  }

  std::vector<engine::Ref<T>> items_;
  std::vector<T*> active_;
  bool made_ = false;
};

// ---- templates ----

template <class T>
void RecyclingScrollGridItem<T>::SetLayoutGroup() {
  if (engine::GridLayoutGroup* grid = gridLayoutGroup.get()) {
    parentTransform = grid->transform();
    const auto* cell = items_.empty() || !items_.front() ? nullptr
                                                          : dynamic_cast<engine::RectTransform*>(items_.front()->transform());
    if (!cell) return;
    const engine::Vector2 size = cell->rect().size();
    grid->SetCellSize(size);
    const float width = grid->rectTransform() ? grid->rectTransform()->rect().width : 0;
    grid->SetSpacing({width / static_cast<float>(std::max(1, PerRow())) - size.x, 0});
  } else if (engine::LayoutGroup* group = layoutGroup.get()) {
    parentTransform = group->transform();
  }
}

template <class T>
const std::vector<T*>& RecyclingScrollGridItem<T>::GetItems(int32_t rowIndex, int32_t listItemCount) {
  if (!made_) {
    made_ = true;
    // The cells go under the layout group when there is one; the grid is sized from the first cell.
    if (engine::GridLayoutGroup* grid = gridLayoutGroup.get()) parentTransform = grid->transform();
    else if (engine::LayoutGroup* group = layoutGroup.get()) parentTransform = group->transform();
    engine::Transform* parent = parentTransform ? parentTransform.get() : transform();
    for (int32_t i = 0; i < PerRow(); ++i)
      if (T* cell = engine::Instantiate(cellTemplate, parent)) items_.emplace_back(cell);
    SetLayoutGroup();
  }
  active_.clear();
  const int32_t shown = listItemCount - rowIndex * ChildCount();
  for (int32_t i = 0; i < ChildCount(); ++i) {
    T* cell = items_[static_cast<size_t>(i)].get();
    if (!cell) continue;
    const bool active = i < shown;
    cell->gameObject()->SetActive(active);
    if (active) active_.push_back(cell);
  }
  return active_;
}

}  // namespace tovak::game
