#pragma once
// Layout groups place their active children that do not ignore layout: HorizontalLayoutGroup and
// VerticalLayoutGroup in a row or a column, GridLayoutGroup (grid_layout_group.h) in cells. Children are
// anchored to the group's upper-left corner. The group also reports its children's combined sizes as a
// layout element, so a ContentSizeFitter or a parent group can size it.
//
// Members are set by the layout or by scripts; after changing one from a script, call SetDirty() (the
// setters do). Changes of the children (added, removed, reordered, activated) are found at the next
// canvas update.

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Behaviour,
                    public ILayoutElement,
                    public ILayoutGroup,
                    public IRectTransformDimensionsChangeHandler {
 public:
  ~LayoutGroup() override;

  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset padding);
  TextAnchor childAlignment() const { return child_alignment_; }
  void SetChildAlignment(TextAnchor alignment);

  RectTransform* rectTransform() const;
  // The children the last input calculation placed, in order.
  const std::vector<RectTransform*>& rectChildren() const { return rect_children_; }
  // Queues this group's layout root for the next canvas update.
  void SetDirty();

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return total_min_[0]; }
  float preferredWidth() const override { return total_preferred_[0]; }
  float flexibleWidth() const override { return total_flexible_[0]; }
  float minHeight() const override { return total_min_[1]; }
  float preferredHeight() const override { return total_preferred_[1]; }
  float flexibleHeight() const override { return total_flexible_[1]; }
  int layoutPriority() const override { return 0; }

  void OnRectTransformDimensionsChange() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return total_min_[axis]; }
  float GetTotalPreferredSize(int axis) const { return total_preferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return total_flexible_[axis]; }
  // 0, 0.5 or 1 along the axis, from the child alignment.
  float GetAlignmentOnAxis(int axis) const;
  // Where content of that size starts along the axis (padding and alignment taken into account).
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // The same inside `available` units (the group's own size along the axis).
  float StartOffset(int axis, float requiredSpaceWithoutPadding, float available) const;
  // Places a child: anchors at the upper left, the size along the axis (when given) and the position.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor = 1);
  static void SetChildAlongAxisKeepingSize(RectTransform& child, int axis, float pos, float scaleFactor = 1);

  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  RectOffset padding_;
  TextAnchor child_alignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rect_children_;

 private:
  friend class CanvasSystem;
  // True when the children (or their activity) differ from what the last check saw.
  bool ChildrenChanged();

  float total_min_[2] = {0, 0};
  float total_preferred_[2] = {0, 0};
  float total_flexible_[2] = {0, 0};
  std::vector<std::pair<const GameObject*, bool>> seen_children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float v) { Set(spacing_, v); }
  bool childForceExpandWidth() const { return force_expand_[0]; }
  void SetChildForceExpandWidth(bool v) { Set(force_expand_[0], v); }
  bool childForceExpandHeight() const { return force_expand_[1]; }
  void SetChildForceExpandHeight(bool v) { Set(force_expand_[1], v); }
  bool childControlWidth() const { return control_size_[0]; }
  void SetChildControlWidth(bool v) { Set(control_size_[0], v); }
  bool childControlHeight() const { return control_size_[1]; }
  void SetChildControlHeight(bool v) { Set(control_size_[1], v); }
  bool childScaleWidth() const { return use_scale_[0]; }
  void SetChildScaleWidth(bool v) { Set(use_scale_[0], v); }
  bool childScaleHeight() const { return use_scale_[1]; }
  void SetChildScaleHeight(bool v) { Set(use_scale_[1], v); }
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v) { Set(reverse_, v); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);

 private:
  struct ChildSizes {
    float min, preferred, flexible;
  };
  ChildSizes GetChildSizes(const RectTransform& child, int axis) const;

  bool vertical_;
  float spacing_ = 0;
  bool force_expand_[2] = {true, true};
  bool control_size_[2] = {true, true};
  bool use_scale_[2] = {false, false};
  bool reverse_ = false;
  std::vector<ChildSizes> child_sizes_[2];  // per axis, from the last input calculation
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace tovak::engine
