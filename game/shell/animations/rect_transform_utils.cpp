/*
 * Measures, places and copies UI rects without keeping state between calls. The centring functions
 * share one offset, and the grid functions go from an item count through rows and columns to a
 * cell size. The popup clamp moves its rect briefly to measure it and then restores it, while the
 * visibility and scroll functions compare an item with its viewport. Animated variants hand the
 * tween back, so the caller decides how long to hold it and when to stop it.
 */
#include "game/shell/animations/rect_transform_utils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::game {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

Vector3 RectTransformUtils::GetWorldCenter(const RectTransform* rect) {
  const Vector2 center = rect->rect().center();
  return rect->TransformPoint({center.x, center.y, 0});
}

void RectTransformUtils::SetWorldCenter(RectTransform* rect, Vector3 worldCenter) {
  // Runs from the centre to the pivot and stays the same when the rect moves. A pivot at (510,
  // 370) with its centre at (610, 420) gives (-100, -50), so a wanted centre of (100, 100) puts
  // the pivot at (0, 50).
  const Vector3 offset = rect->position() - GetWorldCenter(rect);
  rect->SetPosition(worldCenter + offset);
}

Vector2 RectTransformUtils::GetCenterOffset(const RectTransform* rect) {
  const engine::Rect r = rect->rect();
  const Vector2 pivot = rect->pivot();
  Vector2 offset{(pivot.x - 0.5f) * r.width, (pivot.y - 0.5f) * r.height};
  if (const auto* parent = dynamic_cast<const RectTransform*>(rect->parent())) {
    const engine::Rect p = parent->rect();
    const Vector2 lo = rect->anchorMin(), hi = rect->anchorMax();
    offset += Vector2{p.width * ((lo.x + hi.x) / 2 - 0.5f), p.height * ((lo.y + hi.y) / 2 - 0.5f)};
  }
  return offset;
}

Vector2 RectTransformUtils::GetCenteredAnchoredPosition(const RectTransform* rect) {
  return rect->anchoredPosition() + GetCenterOffset(rect);
}

// Exact inverse of GetCenteredAnchoredPosition: the offset does not depend on the anchored
// position, so writing that position leaves the offset unchanged.
void RectTransformUtils::SetCenteredAnchoredPosition(RectTransform* rect, Vector2 centerPos) {
  rect->SetAnchoredPosition(centerPos - GetCenterOffset(rect));
}

Vector2 RectTransformUtils::GetScreenPosition(const engine::Transform* target) {
  return engine::RectTransformUtility::WorldToScreenPoint(target->position());
}

engine::Transform* RectTransformUtils::GetRootTransform(engine::Transform* currentTransform) {
  while (currentTransform->parent()) currentTransform = currentTransform->parent();
  return currentTransform;
}

Vector2 RectTransformUtils::GenerateRandomPositionIn(const RectTransform* sourceRect) {
  const float x = sourceRect->anchoredPosition().x;
  const float halfWidth = sourceRect->rect().width / 2;
  return {engine::Random::Range(x - halfWidth, x + halfWidth), 0};
}

void RectTransformUtils::CalculateBestDivision(int32_t itemCount, int32_t& rows, int32_t& columns,
                                               int32_t& paddingNeeded) {
  if (itemCount < 1) throw std::invalid_argument("itemCount must be positive");
  const float root = std::sqrt(static_cast<float>(itemCount));
  // Counting down from the root makes the first divisor found the largest, hence the squarest grid
  // without gaps: 12 starts at 3 and becomes 3 x 4. An exact split wins even when it is long, so
  // 14 becomes 2 x 7.
  for (int32_t n = static_cast<int32_t>(root); n >= 2; --n) {
    if (itemCount % n != 0) continue;
    rows = n;
    columns = itemCount / n;
    paddingNeeded = 0;
    return;
  }
  // Reached by 1 and by primes, which have no divisor in the range. 7 has a root near 2.65, so it
  // gets 3 rows, (7 + 2) / 3 = 3 columns and 2 empty cells.
  rows = std::max(2, static_cast<int32_t>(std::nearbyint(root)));  // halves to even
  columns = (itemCount + rows - 1) / rows;
  paddingNeeded = rows * columns - itemCount;
}

void RectTransformUtils::FitCells(engine::GridLayoutGroup* grid, const RectTransform* contentRect, int32_t rows,
                                  int32_t columns, bool keepSquare) {
  if (rows <= 0 || columns <= 0) return;
  const engine::Rect content = contentRect->rect();
  const engine::RectOffset& padding = grid->padding();
  const Vector2 spacing = grid->spacing();
  // There is one gap fewer than there are columns: 400 wide with padding 40 and two gaps of 20
  // leaves 320 for 3 columns.
  const float cellWidth =
      (content.width - static_cast<float>(padding.horizontal()) - spacing.x * static_cast<float>(columns - 1)) /
      static_cast<float>(columns);
  const float cellHeight =
      (content.height - static_cast<float>(padding.vertical()) - spacing.y * static_cast<float>(rows - 1)) /
      static_cast<float>(rows);
  if (keepSquare) {
    const float side = std::min(cellWidth, cellHeight);
    grid->SetCellSize({side, side});
  } else {
    grid->SetCellSize({cellWidth, cellHeight});
  }
}

// The type of the fourth argument picks the overload: an int is a column count for the form above,
// a bool is keepSquare here.
void RectTransformUtils::FitCells(engine::GridLayoutGroup* grid, const RectTransform* contentRect, int32_t itemCount,
                                  bool keepSquare) {
  int32_t rows = 0, columns = 0, padding = 0;
  CalculateBestDivision(itemCount, rows, columns, padding);
  FitCells(grid, contentRect, rows, columns, keepSquare);
}

Vector3 RectTransformUtils::ClampWorldPositionToScreenHorizontal(Vector3 startWorldPos, RectTransform* rect,
                                                                 float factor) {
  const Vector3 savedPosition = rect->position();
  const Vector3 savedScale = rect->localScale();
  rect->SetPosition(startWorldPos);
  // Unit scale keeps a popup in the middle of a scale animation from being measured at its
  // momentary size. Position and scale must both be saved before this point.
  rect->SetLocalScale(Vector3::one());
  const float halfWidth = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*rect).extents.x;
  rect->SetLocalScale(savedScale);
  rect->SetPosition(savedPosition);

  const float margin = halfWidth * factor;
  Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(startWorldPos);
  const float screenWidth = static_cast<float>(engine::Screen::width());
  // At most one side is corrected, the left one first. With a factor of 0 the margin is 0 and just
  // the point itself is held on screen.
  if (screen.x - margin < 0)
    screen.x = margin;
  else if (screen.x + margin > screenWidth)
    screen.x = screenWidth - margin;
  return {screen.x, screen.y, startWorldPos.z};
}

Vector3 RectTransformUtils::ClampWorldPositionToScreenHorizontal(Vector2 startWorldPos, RectTransform* rect,
                                                                 float factor) {
  return ClampWorldPositionToScreenHorizontal(Vector3{startWorldPos.x, startWorldPos.y, 0}, rect, factor);
}

std::pair<bool, bool> RectTransformUtils::IsShowing(const engine::ScrollRect* source, const RectTransform* item,
                                                    float topOffset, float bottomOffset, float leftOffset,
                                                    float rightOffset) {
  const auto view = source->viewRect()->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  const auto box = item->GetWorldCorners();
  const float viewBottom = view[0].y - bottomOffset;
  const float viewTop = view[2].y + topOffset;
  const float viewLeft = view[0].x + leftOffset;
  const float viewRight = view[2].x - rightOffset;
  // Opposite corners serve as minimum and maximum, which fits unrotated rects. The comparisons are
  // strict, so edges that merely touch do not count. Positive top and bottom offsets widen the
  // tested span; positive left and right offsets narrow it.
  const bool horizontally = box[0].x < viewRight && box[2].x > viewLeft;
  const bool vertically = box[0].y < viewTop && box[2].y > viewBottom;
  return {horizontally, vertically};
}

engine::Tween RectTransformUtils::ScrollToItem(engine::ScrollRect* source, const RectTransform* item, float offset,
                                               bool animate, float duration, bool reverseArrangement,
                                               ScrollDirection scrollDirection) {
  if (!source->content) return {};
  const engine::Rect view = source->viewRect()->rect();
  const engine::Rect content = source->content->rect();
  const engine::Rect box = item->rect();
  const bool vertical = scrollDirection == ScrollDirection::Vertical;
  const float overflow = vertical ? content.height - view.height : content.width - view.width;
  // NOTE: a content that fits its viewport has nowhere to scroll (and the rule would divide by zero).
  if (!(overflow > 0)) return {};
  // Distance from the content's start, which fits an item anchored and pivoted at the content's
  // top or left edge. Below a top anchor y is negative, hence the absolute value.
  float c = vertical ? std::fabs(item->anchoredPosition().y) : item->anchoredPosition().x;
  if (reverseArrangement)
    c += (vertical ? box.height : box.width) + offset - (vertical ? view.height : view.width);
  else
    c -= offset;
  c /= overflow;
  // The vertical position counts 1 at the top, so the share is flipped: 600 of an overflow of 1000
  // gives 0.4. The clamp catches items too near an end to be lined up fully.
  const float target = std::clamp(vertical ? 1 - c : c, 0.0f, 1.0f);
  if (!animate) {
    if (vertical)
      source->SetVerticalNormalizedPosition(target);
    else
      source->SetHorizontalNormalizedPosition(target);
    return {};
  }
  engine::Tween tween = vertical ? engine::tween::VerticalNormalizedPositionTo(source, target, duration)
                                 : engine::tween::HorizontalNormalizedPositionTo(source, target, duration);
  return tween.SetEase(engine::Ease::InOutSine);
}

void RectTransformUtils::PasteValuesFrom(RectTransform* source, const RectTransform* from) {
  // Size delta and anchored position are measured against the anchors and pivot, so the values
  // describe the layout only as a set.
  source->SetAnchorMin(from->anchorMin());
  source->SetAnchorMax(from->anchorMax());
  source->SetPivot(from->pivot());
  source->SetSizeDelta(from->sizeDelta());
  source->SetAnchoredPosition(from->anchoredPosition());
  source->SetLocalRotation(from->localRotation());
  source->SetLocalScale(from->localScale());
}

engine::Sequence RectTransformUtils::PasteValuesFrom(RectTransform* source, const RectTransform* from, float duration,
                                                     engine::Ease ease) {
  namespace tween = engine::tween;
  engine::Sequence sequence = tween::NewSequence();
  // Joined tweens run side by side. Their end values are read here, when the sequence is built,
  // not while it plays.
  sequence.Join(tween::AnchorMinTo(source, from->anchorMin(), duration));
  sequence.Join(tween::AnchorMaxTo(source, from->anchorMax(), duration));
  sequence.Join(tween::PivotTo(source, from->pivot(), duration));
  sequence.Join(tween::SizeDeltaTo(source, from->sizeDelta(), duration));
  sequence.Join(tween::AnchoredPositionTo(source, from->anchoredPosition(), duration));
  sequence.Join(tween::LocalRotateTo(source, from->localEulerAngles(), duration));
  sequence.Join(tween::ScaleTo(source, from->localScale(), duration));
  sequence.SetEase(ease);
  return sequence;
}

void RectTransformUtils::Stretch(engine::RectTransform* rect) {
  rect->SetAnchorMin({0, 0});
  // With anchors on the parent's corners the size delta is the difference from the parent's size,
  // so zero makes them equal. Anchored position and pivot stay as they were.
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
}

}  // namespace tovak::game
