/*
 * Lays out an object's children in a row or a column. The horizontal calculation collects the
 * children that take part, and the later passes work on that list, so it has to run first. For
 * each axis, CalcAlongAxis measures the children, keeps their sizes and stores the group's totals,
 * which a parent group can read in turn; SetChildrenAlongAxis then divides the group's actual rect
 * among the children from those sizes and totals. Changes to the group's settings or size queue a
 * new rebuild through the canvas system.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAt(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float At(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }

// An ignorer counts only while it is live and its flag is set; otherwise the child stays in the
// layout.
bool IgnoresLayout(const RectTransform& rect) {
  return LayoutUtility::HasLivePart(rect, [](const LayoutPart& p) { return p.ignorer && p.ignorer->ignoreLayout(); });
}

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::SetPadding(RectOffset padding) { Set(padding_, padding); }
void LayoutGroup::SetChildAlignment(TextAnchor alignment) { Set(child_alignment_, alignment); }

// Does nothing while the group is inactive or disabled, so OnDisable marks the rect itself instead
// of calling this.
void LayoutGroup::SetDirty() {
  if (!isActiveAndEnabled()) return;
  if (RectTransform* r = rectTransform()) CanvasSystem::Current().MarkLayoutForRebuild(r);
}

// The canvas's lists keep a layout group while it is disabled; one that goes must leave them.
LayoutGroup::~LayoutGroup() { CanvasSystem::NoteStructureChanged(); }

void LayoutGroup::OnEnable() {
  CanvasSystem::NoteComponentToggled(*this);
  SetDirty();
}

void LayoutGroup::OnDisable() {
  CanvasSystem::NoteComponentToggled(*this);
  // The lists hold plain pointers to children, which may go while the group is off. The next
  // horizontal calculation collects them again.
  rect_children_.clear();
  seen_children_.clear();
  if (RectTransform* r = rectTransform()) CanvasSystem::Current().MarkLayoutForRebuild(r);
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  // Layout passes resize rects themselves; marking the group dirty from inside a rebuild would
  // queue another one for the sizes that rebuild has just set.
  if (!CanvasSystem::Current().IsRebuildingLayout()) SetDirty();
}

// Compares the children, in order and with their active state, with those of the previous call,
// and keeps the new state as it goes. A swap of two siblings therefore reports true once, and the
// next call reports false if nothing else changed. Old pointers are only compared, not followed,
// so a child that has since gone does no harm here.
bool LayoutGroup::ChildrenChanged() {
  const GameObject& object = *gameObject();
  const size_t count = static_cast<size_t>(object.childCount());
  bool changed = seen_children_.size() != count;
  seen_children_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const GameObject* child = object.GetChild(static_cast<int>(i));
    const std::pair<const GameObject*, bool> now{child, child->activeInHierarchy()};
    if (seen_children_[i] != now) {
      seen_children_[i] = now;
      changed = true;
    }
  }
  return changed;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Cleared before the early return, so a group without a rect ends up with no children to lay
  // out.
  rect_children_.clear();
  const RectTransform* self = rectTransform();
  if (!self) return;
  LayoutUtility::ForEachChildRect(*self, [this](RectTransform& child) {
    if (child.gameObject()->activeInHierarchy() && !IgnoresLayout(child)) rect_children_.push_back(&child);
  });
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  total_min_[axis] = totalMin;
  total_preferred_[axis] = totalPreferred;
  total_flexible_[axis] = totalFlexible;
}

// Reads the alignment as a cell of a three by three grid, numbered row by row from 0: the
// remainder is the column, the quotient the row. Value 5 gives 1 across (right) and 0.5 down
// (middle).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(child_alignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const RectTransform* r = rectTransform();
  return StartOffset(axis, requiredSpaceWithoutPadding, r ? At(r->rect().size(), axis) : 0.0f);
}

// Where the content starts, from the left or top edge. With 200 available, padding 10 and 30,
// content 100 and alignment 0.5, the surplus is 60 and the start 10 + 30 = 40. When the content
// does not fit, the surplus is negative: with 100 available the start is 10 - 20 = -10, so it
// overflows on both sides.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding, float available) const {
  const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) {
  // Both anchors go to the parent's top left corner, so that sizeDelta is the child's size and pos
  // counts from that corner. Both axes' anchors are set even though only one axis is placed.
  child.SetAnchorMin({0, 1});
  child.SetAnchorMax({0, 1});
  Vector2 sizeDelta = child.sizeDelta();
  SetAt(sizeDelta, axis, size);
  child.SetSizeDelta(sizeDelta);
  Vector2 position = child.anchoredPosition();
  const float p = At(child.pivot(), axis);
  // The anchored position is that of the pivot, and y points up while pos counts down. On the
  // vertical axis pos 10, size 40, pivot 0.5 and scale 1 give -10 - 20 = -30.
  SetAt(position, axis, axis == 0 ? pos + size * p * scaleFactor : -pos - size * (1 - p) * scaleFactor);
  child.SetAnchoredPosition(position);
}

void LayoutGroup::SetChildAlongAxisKeepingSize(RectTransform& child, int axis, float pos, float scaleFactor) {
  SetChildAlongAxis(child, axis, pos, At(child.sizeDelta(), axis), scaleFactor);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child,
                                                                                            int axis) const {
  ChildSizes s;
  // A child whose size the group does not control counts with the size it has, as both min and
  // preferred, and its layout elements are not asked.
  if (!control_size_[axis]) {
    s.min = At(child.sizeDelta(), axis);
    s.preferred = s.min;
    s.flexible = 0;
  } else {
    const LayoutUtility::Sizes sizes = LayoutUtility::GetSizes(child, axis);
    s.min = sizes.min;
    s.preferred = sizes.preferred;
    s.flexible = sizes.flexible;
  }
  // Forced expansion gives each child a share of the spare space of at least 1, also when its size
  // is not controlled; the child then gets a larger cell, not a larger size.
  if (force_expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis lies across the group's direction: the horizontal one of a column, the
  // vertical one of a row. Across, the largest child decides the totals; along, the children add
  // up.
  const bool alongOtherAxis = vertical_ != (axis == 1);
  std::vector<ChildSizes>& sizes = child_sizes_[axis];
  sizes.clear();
  for (RectTransform* child : rect_children_) {
    ChildSizes s = GetChildSizes(*child, axis);
    // Kept before scaling, because SetChildrenAlongAxis applies the scale itself; only the totals
    // hold scaled sizes.
    sizes.push_back(s);
    if (use_scale_[axis]) {
      const float k = At(child->localScale(), axis);
      s.min *= k;
      s.preferred *= k;
      s.flexible *= k;
    }
    if (alongOtherAxis) {
      totalMin = std::max(s.min + combinedPadding, totalMin);
      totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing_;
      totalPreferred += s.preferred + spacing_;
      totalFlexible += s.flexible;
    }
  }
  // Each child added a spacing, one more than there are gaps. Widths 50 and 70 with spacing 5 and
  // padding 20 in all give 20 + 55 + 75 - 5 = 145. An empty group keeps the bare padding.
  if (!alongOtherAxis && !rect_children_.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  const RectTransform* self = rectTransform();
  if (!self) return;
  const float size = At(self->rect().size(), axis);
  const bool control = control_size_[axis];
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = vertical_ != (axis == 1);
  const int count = static_cast<int>(rect_children_.size());
  std::vector<ChildSizes>& sizes = child_sizes_[axis];
  // Sizes from the calculation pass are reused when their count matches the children; otherwise
  // they are measured again here.
  if (static_cast<int>(sizes.size()) != count) {
    sizes.clear();
    for (RectTransform* child : rect_children_) sizes.push_back(GetChildSizes(*child, axis));
  }
  // Reversing changes only the order in which children are visited. Positions still grow from the
  // left or top, so the last child comes first.
  const int start = reverse_ ? count - 1 : 0;
  const int step = reverse_ ? -1 : 1;
  if (alongOtherAxis) {
    const float inner = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    for (int n = 0, i = start; n < count; ++n, i += step) {
      RectTransform& child = *rect_children_[static_cast<size_t>(i)];
      const ChildSizes& s = sizes[static_cast<size_t>(i)];
      const float scale = use_scale_[axis] ? At(child.localScale(), axis) : 1.0f;
      // In a group 200 wide with padding 20 in all, a child with min 20 and preferred 60 gets 60,
      // or the full inner 180 once it is flexible.
      const float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      const float startOffset = StartOffset(axis, required * scale, size);
      if (control) {
        SetChildAlongAxis(child, axis, startOffset, required, scale);
      } else {
        // A child that keeps its size is aligned within its cell: 60 in a cell of 100 at 0.5 is
        // moved in by 20.
        const float inCell = (required - At(child.sizeDelta(), axis)) * alignment;
        SetChildAlongAxisKeepingSize(child, axis, startOffset + inCell, scale);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  float flexibleMultiplier = 0;
  // Space beyond the preferred total goes to the flexible children by weight, or, when none is
  // flexible, shifts the whole run by the alignment. For a size of 300, a preferred total of 200
  // and weights 1 and 3, the multiplier is 25 and the children gain 25 and 75.
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = StartOffset(axis, GetTotalPreferredSize(axis) - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()),
                        size);
    else if (GetTotalFlexibleSize(axis) > 0)
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  // Between the min and preferred totals all children grow by the same fraction: size 150 with
  // totals 100 and 200 gives 0.5. Below the min total it stays 0, so children keep their min and
  // run past the edge. Equal totals are skipped, as they would divide by zero.
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  for (int n = 0, i = start; n < count; ++n, i += step) {
    RectTransform& child = *rect_children_[static_cast<size_t>(i)];
    const ChildSizes& s = sizes[static_cast<size_t>(i)];
    const float scale = use_scale_[axis] ? At(child.localScale(), axis) : 1.0f;
    float childSize = s.min + (s.preferred - s.min) * minMaxLerp;
    childSize += s.flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize, scale);
    } else {
      const float inCell = (childSize - At(child.sizeDelta(), axis)) * alignment;
      SetChildAlongAxisKeepingSize(child, axis, pos + inCell, scale);
    }
    // childSize is unscaled, so the advance multiplies it by the scale; the spacing is not scaled.
    pos += childSize * scale + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come before CalcAlongAxis, which reads the children collected here.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0);
}
// Uses the children collected by the horizontal calculation of the same rebuild.
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

}  // namespace tovak::engine
