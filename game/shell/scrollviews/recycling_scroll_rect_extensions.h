#pragma once
// RectTransformExtensions: static operations on one UI rect that the recycling list and the screens
// built on it use to size, pin and place rows: sizes about the pivot, pivots and anchors that keep the
// rect where it is, corners and edges (local: in the parent's space; or in world space), and the nine
// text-anchor presets as points. Pivots and anchors are in 0 .. 1. Stateless; main thread only.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace tovak::game {

class RectTransformExtensions {
 public:
  RectTransformExtensions() = delete;

  static float GetWidth(const engine::RectTransform& rect) { return rect.rect().width; }
  static float Width(const engine::RectTransform& rect) { return rect.rect().width; }
  static float GetHeight(const engine::RectTransform& rect) { return rect.rect().height; }
  static float Height(const engine::RectTransform& rect) { return rect.rect().height; }
  static engine::Vector2 GetSize(const engine::RectTransform& rect) { return rect.rect().size(); }

  // Resizes about the pivot: the lower offsets move by -d x pivot, the upper by d x (1 - pivot).
  static void SetSizeDelta(engine::RectTransform& rect, engine::Vector2 size);
  static void SetWidth(engine::RectTransform& rect, float width);
  static void SetHeight(engine::RectTransform& rect, float height);
  static void SetDefaultScale(engine::RectTransform& rect) { rect.SetLocalScale(engine::Vector3::one()); }
  static void SetPivotAndAnchors(engine::RectTransform& rect, engine::Vector2 value);
  // The local x and y; z stays.
  static void SetLocalPosition(engine::RectTransform& rect, engine::Vector2 value);

  // Places that corner of the rect at `value` in the parent; z stays.
  static void SetLeftBottomPosition(engine::RectTransform& rect, engine::Vector2 value);
  static void SetLeftTopPosition(engine::RectTransform& rect, engine::Vector2 value);
  static void SetRightBottomPosition(engine::RectTransform& rect, engine::Vector2 value);
  static void SetRightTopPosition(engine::RectTransform& rect, engine::Vector2 value);

  // Changes the pivot without moving the rect.
  static void SetPivot(engine::RectTransform& rect, engine::Vector2 pivot);
  static void SetPivot(engine::RectTransform& rect, engine::TextAnchor anchor) { SetPivot(rect, ToViewportCoords(anchor)); }
  // Sets both anchors and keeps the rect's size.
  static void SetAnchors(engine::RectTransform& rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax);
  static void AnchorToPoint(engine::RectTransform& rect, engine::Vector2 point) { SetAnchors(rect, point, point); }
  static void AnchorAndPivotToPoint(engine::RectTransform& rect, engine::Vector2 point);

  static float LeftEdgeX(const engine::RectTransform& rect, bool inWorld = false) { return LowerLeftCorner(rect, inWorld).x; }
  static float RightEdgeX(const engine::RectTransform& rect, bool inWorld = false) { return UpperRightCorner(rect, inWorld).x; }
  static float LowerEdgeY(const engine::RectTransform& rect, bool inWorld = false) { return LowerLeftCorner(rect, inWorld).y; }
  static float UpperEdgeY(const engine::RectTransform& rect, bool inWorld = false) { return UpperRightCorner(rect, inWorld).y; }
  static engine::Vector2 LowerLeftCorner(const engine::RectTransform& rect, bool inWorld = false) {
    return GetPositionOnRect(rect, {0, 0}, inWorld);
  }
  static engine::Vector2 LowerRightCorner(const engine::RectTransform& rect, bool inWorld = false) {
    return GetPositionOnRect(rect, {1, 0}, inWorld);
  }
  static engine::Vector2 UpperLeftCorner(const engine::RectTransform& rect, bool inWorld = false) {
    return GetPositionOnRect(rect, {0, 1}, inWorld);
  }
  static engine::Vector2 UpperRightCorner(const engine::RectTransform& rect, bool inWorld = false) {
    return GetPositionOnRect(rect, {1, 1}, inWorld);
  }
  static engine::Vector2 Center(const engine::RectTransform& rect, bool inWorld = false) {
    return GetPositionOnRect(rect, {0.5f, 0.5f}, inWorld);
  }
  // The lower-left corner (in the parent's space, or in world space) + anchorPos x the local size.
  static engine::Vector2 GetPositionOnRect(const engine::RectTransform& rect, engine::Vector2 anchorPos, bool inWorld);

  // Moves the rect so that its point anchorPos lands on the parent's; std::logic_error
  // "{name} needs to have a parent to be positioned relative to it." without a parent rect.
  static void PositionRelativeToParent(engine::RectTransform& rect, engine::Vector2 anchorPos);
  static void PositionRelativeToParent(engine::RectTransform& rect, engine::TextAnchor anchor) {
    PositionRelativeToParent(rect, ToViewportCoords(anchor));
  }
  // Anchors at the preset's point, then optionally the pivot and the position relative to the parent.
  static void ApplyAnchorPreset(engine::RectTransform& rect, engine::TextAnchor anchor, bool alsoSetPivot = false,
                                bool alsoSetPosition = false);
  // The same for the rect and then, depth first, every child rect.
  static void ApplyAnchorPresetRecursively(engine::RectTransform& rect, engine::TextAnchor anchor,
                                           bool alsoSetPivot = false, bool alsoSetPosition = false);

  // x 0 / 0.5 / 1 for left / centre / right, y 1 / 0.5 / 0 for upper / middle / lower;
  // std::invalid_argument "Didn't account for " + the value for anything else.
  static engine::Vector2 ToViewportCoords(engine::TextAnchor anchor);
  static constexpr engine::Vector2 GetGridLayodElementDefaultAnchor() { return {0, 1}; }

  // Whether the item shows in the scroll view's viewport: its world rect overlaps the viewport strictly
  // across, and along within the viewport widened by topOffset above and bottomOffset below.
  static bool IsShowing(const engine::ScrollRect* scrollView, const engine::RectTransform* item, float topOffset = 0,
                        float bottomOffset = 0);
  // Scrolls a vertical list so that the item stands at the top of the viewport (less `offset`), tweened
  // in-out-sine over `duration` when `animate`; the animation is returned (empty when none). A content
  // that does not overflow the viewport is not scrolled.
  static engine::Tween ScrollToItem(engine::ScrollRect* scrollView, const engine::RectTransform* item, float offset = 0,
                                    bool animate = true, float duration = 0.5f);
};

}  // namespace tovak::game
