/*
 * Stateless helpers that resize, re-anchor and place rects, and that query or scroll a scroll
 * view. Changing a pivot, an anchor or a size can disturb the other values, so several of them
 * read the old geometry first and write a correction afterwards. The anchor presets build on this:
 * a text anchor becomes a point from 0 to 1 per axis, which then serves as anchor, pivot and
 * position within the parent. The two scroll helpers pass their work to RectTransformUtils.
 */
#include "game/shell/scrollviews/recycling_scroll_rect_extensions.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Here size is the final size of the rect, whatever its anchors, not the engine's sizeDelta. The
// difference is split between the offsets by the pivot, so the pivot point stays put: widening
// from 100 to 140 with pivot.x 0.25 moves the left side by -10 and the right side by +30.
void RectTransformExtensions::SetSizeDelta(RectTransform& rect, Vector2 size) {
  const Vector2 d = size - rect.rect().size();
  const Vector2 pivot = rect.pivot();
  rect.SetOffsetMin(rect.offsetMin() - Vector2{d.x * pivot.x, d.y * pivot.y});
  rect.SetOffsetMax(rect.offsetMax() + Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

void RectTransformExtensions::SetWidth(RectTransform& rect, float width) {
  SetSizeDelta(rect, {width, rect.rect().height});
}

void RectTransformExtensions::SetHeight(RectTransform& rect, float height) {
  SetSizeDelta(rect, {rect.rect().width, height});
}

// Collapses both anchors onto the pivot's point. Unlike SetPivot and SetAnchors, it makes no
// correction to position or size afterwards.
void RectTransformExtensions::SetPivotAndAnchors(RectTransform& rect, Vector2 value) {
  rect.SetPivot(value);
  rect.SetAnchorMin(value);
  rect.SetAnchorMax(value);
}

void RectTransformExtensions::SetLocalPosition(RectTransform& rect, Vector2 value) {
  rect.SetLocalPosition({value.x, value.y, rect.localPosition().z});
}

namespace {
// Places the rect's point `corner` (0 or 1 per axis) at `value` in the parent.
void SetCornerPosition(RectTransform& rect, Vector2 corner, Vector2 value) {
  // The local position is that of the pivot, so the distance from corner to pivot is added. For a
  // 100 x 40 rect with a centred pivot, putting the left top corner {0, 1} at (10, 20) gives x =
  // 10 + 50 = 60 and y = 20 - 20 = 0.
  const Vector2 size = rect.rect().size(), pivot = rect.pivot();
  rect.SetLocalPosition({value.x + (pivot.x - corner.x) * size.x, value.y + (pivot.y - corner.y) * size.y,
                         rect.localPosition().z});
}
}  // namespace

void RectTransformExtensions::SetLeftBottomPosition(RectTransform& rect, Vector2 value) {
  SetCornerPosition(rect, {0, 0}, value);
}
void RectTransformExtensions::SetLeftTopPosition(RectTransform& rect, Vector2 value) {
  SetCornerPosition(rect, {0, 1}, value);
}
void RectTransformExtensions::SetRightBottomPosition(RectTransform& rect, Vector2 value) {
  SetCornerPosition(rect, {1, 0}, value);
}
void RectTransformExtensions::SetRightTopPosition(RectTransform& rect, Vector2 value) {
  SetCornerPosition(rect, {1, 1}, value);
}

void RectTransformExtensions::SetPivot(RectTransform& rect, Vector2 pivot) {
  // Both must be read before the pivot is replaced. A rect 100 wide going from pivot.x 0 to 1 has
  // its anchored position moved by +100.
  const Vector2 size = rect.rect().size(), old = rect.pivot();
  rect.SetPivot(pivot);
  // The engine keeps the anchored position when the pivot changes; move it back under the rect.
  rect.SetAnchoredPosition(rect.anchoredPosition() + Vector2{size.x * (pivot.x - old.x), size.y * (pivot.y - old.y)});
}

void RectTransformExtensions::SetAnchors(RectTransform& rect, Vector2 anchorMin, Vector2 anchorMax) {
  // Taken before the anchors move, because the size of a rect depends on them; the two calls at
  // the end restore it on each axis. The position is not restored.
  const Vector2 size = rect.rect().size();
  rect.SetAnchorMin(anchorMin);
  rect.SetAnchorMax(anchorMax);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void RectTransformExtensions::AnchorAndPivotToPoint(RectTransform& rect, Vector2 point) {
  AnchorToPoint(rect, point);
  rect.SetPivot(point);
}

// anchorPos is a fraction of the rect, {0, 0} being its lower left corner and {1, 1} its upper
// right. The result is in the parent's space unless inWorld is set.
Vector2 RectTransformExtensions::GetPositionOnRect(const RectTransform& rect, Vector2 anchorPos, bool inWorld) {
  const engine::Rect local = rect.rect();
  Vector2 lowerLeft;
  if (inWorld) {
    const Vector3 world = rect.TransformPoint({local.x, local.y, 0});
    lowerLeft = {world.x, world.y};
  } else {
    const Vector3 position = rect.localPosition();
    lowerLeft = {position.x + local.x, position.y + local.y};
  }
  return lowerLeft + Vector2{anchorPos.x * local.width, anchorPos.y * local.height};
}

void RectTransformExtensions::PositionRelativeToParent(RectTransform& rect, Vector2 anchorPos) {
  // A parent that is a plain transform without a rect fails this cast as well, and so throws.
  const auto* parent = dynamic_cast<const RectTransform*>(rect.parent());
  if (!parent) throw std::logic_error(rect.gameObject()->name() + " needs to have a parent to be positioned relative to it.");
  const Vector2 target = GetPositionOnRect(*parent, anchorPos, true);
  const Vector2 size = rect.rect().size(), pivot = rect.pivot();
  // Lines up the same fractional point of both rects: for anchorPos.x 1, a child 40 wide with
  // pivot.x 0.5 has its pivot set 20 left of the target, so the right edges meet. World z becomes
  // 0.
  rect.SetPosition({target.x - size.x * (anchorPos.x - pivot.x), target.y - size.y * (anchorPos.y - pivot.y), 0});
}

void RectTransformExtensions::ApplyAnchorPreset(RectTransform& rect, engine::TextAnchor anchor, bool alsoSetPivot,
                                                bool alsoSetPosition) {
  const Vector2 point = ToViewportCoords(anchor);
  AnchorToPoint(rect, point);
  // The pivot has to be set before the positioning step, which reads it. If that step throws for
  // want of a parent rect, the anchors and pivot have already changed.
  if (alsoSetPivot) rect.SetPivot(point);
  if (alsoSetPosition) PositionRelativeToParent(rect, point);
}

void RectTransformExtensions::ApplyAnchorPresetRecursively(RectTransform& rect, engine::TextAnchor anchor,
                                                           bool alsoSetPivot, bool alsoSetPosition) {
  // The parent goes first, so that children are positioned against its new place. A child without
  // a rect is skipped together with everything under it.
  ApplyAnchorPreset(rect, anchor, alsoSetPivot, alsoSetPosition);
  for (int i = 0; i < rect.childCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i)))
      ApplyAnchorPresetRecursively(*child, anchor, alsoSetPivot, alsoSetPosition);
}

Vector2 RectTransformExtensions::ToViewportCoords(engine::TextAnchor anchor) {
  using engine::TextAnchor;
  switch (anchor) {
    case TextAnchor::UpperLeft: return {0, 1};
    case TextAnchor::UpperCenter: return {0.5f, 1};
    case TextAnchor::UpperRight: return {1, 1};
    case TextAnchor::MiddleLeft: return {0, 0.5f};
    case TextAnchor::MiddleCenter: return {0.5f, 0.5f};
    case TextAnchor::MiddleRight: return {1, 0.5f};
    case TextAnchor::LowerLeft: return {0, 0};
    case TextAnchor::LowerCenter: return {0.5f, 0};
    case TextAnchor::LowerRight: return {1, 0};
  }
  // Reached only by a value outside the nine cases, such as one cast from an integer.
  throw std::invalid_argument("Didn't account for " + std::to_string(static_cast<int>(anchor)));
}

bool RectTransformExtensions::IsShowing(const engine::ScrollRect* scrollView, const engine::RectTransform* item,
                                        float topOffset, float bottomOffset) {
  // The utility answers separately for each axis; an item counts as showing only when both hold.
  const auto [across, along] = RectTransformUtils::IsShowing(scrollView, item, topOffset, bottomOffset);
  return across && along;
}

engine::Tween RectTransformExtensions::ScrollToItem(engine::ScrollRect* scrollView, const engine::RectTransform* item,
                                                    float offset, bool animate, float duration) {
  return RectTransformUtils::ScrollToItem(scrollView, item, offset, animate, duration, false, ScrollDirection::Vertical);
}

}  // namespace tovak::game
