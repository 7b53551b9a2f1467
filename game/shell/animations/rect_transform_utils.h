#pragma once
// RectTransformUtils: geometry of UI rects shared by the overlays, widgets and games: centres in world and
// parent space, grid shapes and cell sizes, keeping a popup on screen, visibility and scrolling inside a
// scroll view, and copying layout values. Sizes are canvas units. The canvas's world space is screen
// pixels, so screen and world points differ only in depth. Stateless; main thread only.

#include <cstdint>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

enum class ScrollDirection : int32_t { Vertical = 0, Horizontal = 1 };

class RectTransformUtils {
 public:
  // The canvas reference resolution the games scale their boards against.
  static constexpr engine::Vector2 ReferenceResolution{1080, 1920};

  static engine::Vector3 GetWorldCenter(const engine::RectTransform* rect);
  // Moves the rect so that its world centre lands on worldCenter.
  // Spreads the rect over its parent: anchors at the parent's corners and no size of its own.
  static void Stretch(engine::RectTransform* rect);
  static void SetWorldCenter(engine::RectTransform* rect, engine::Vector3 worldCenter);
  // From the anchored position to the centre of the rect, counted from the centre of its parent.
  static engine::Vector2 GetCenterOffset(const engine::RectTransform* rect);
  static engine::Vector2 GetCenteredAnchoredPosition(const engine::RectTransform* rect);
  static void SetCenteredAnchoredPosition(engine::RectTransform* rect, engine::Vector2 centerPos);
  static engine::Vector2 GetScreenPosition(const engine::Transform* target);
  // The topmost ancestor, or the transform itself without a parent.
  static engine::Transform* GetRootTransform(engine::Transform* currentTransform);
  // (x, 0) with x drawn from the rect's width around its anchored x (engine::Random).
  static engine::Vector2 GenerateRandomPositionIn(const engine::RectTransform* sourceRect);

  // The grid closest to a square that holds itemCount cells, and the cells left empty; rows are at least
  // 2. std::invalid_argument "itemCount must be positive" below 1.
  static void CalculateBestDivision(int32_t itemCount, int32_t& rows, int32_t& columns, int32_t& paddingNeeded);
  // Sizes the grid's cells so that rows x columns fill contentRect (after the grid's padding and spacing);
  // square cells of the smaller side with keepSquare. Rows or columns below 1 change nothing.
  static void FitCells(engine::GridLayoutGroup* grid, const engine::RectTransform* contentRect, int32_t rows,
                       int32_t columns, bool keepSquare = false);
  // The same with the best division of itemCount (which must be positive).
  static void FitCells(engine::GridLayoutGroup* grid, const engine::RectTransform* contentRect, int32_t itemCount,
                       bool keepSquare = false);

  // startWorldPos moved horizontally so that `factor` of the rect's half-width stays inside the screen.
  // The rect is measured at startWorldPos at unit scale and put back.
  static engine::Vector3 ClampWorldPositionToScreenHorizontal(engine::Vector3 startWorldPos,
                                                              engine::RectTransform* rect, float factor = 0);
  static engine::Vector3 ClampWorldPositionToScreenHorizontal(engine::Vector2 startWorldPos,
                                                              engine::RectTransform* rect, float factor = 0);

  // Whether the item overlaps the scroll view's viewport (its edges moved out by the offsets):
  // (horizontally, vertically).
  static std::pair<bool, bool> IsShowing(const engine::ScrollRect* source, const engine::RectTransform* item,
                                         float topOffset = 0, float bottomOffset = 0, float leftOffset = 0,
                                         float rightOffset = 0);
  // Scrolls so that the item sits at the start of the viewport (its end with reverseArrangement), animated
  // (in-out-sine) or at once. A content that does not overflow the viewport is not scrolled. The
  // animation is returned (empty when none); it has the scroll view as its target.
  static engine::Tween ScrollToItem(engine::ScrollRect* source, const engine::RectTransform* item, float offset = 0,
                                    bool animate = true, float duration = 0.5f, bool reverseArrangement = false,
                                    ScrollDirection scrollDirection = ScrollDirection::Vertical);

  // Copies anchors, pivot, size, anchored position, local rotation and local scale of `from` at once.
  static void PasteValuesFrom(engine::RectTransform* source, const engine::RectTransform* from);
  // The same as one sequence of seven tweens over `duration`, the ease set on the whole sequence.
  static engine::Sequence PasteValuesFrom(engine::RectTransform* source, const engine::RectTransform* from,
                                          float duration, engine::Ease ease = engine::Ease::OutCubic);
};

// The size of a rect transform's rectangle.
struct RectExtensions {
  static engine::Vector2 GetSize(const engine::RectTransform* rect) { return rect->rect().size(); }
  static float GetWidth(const engine::RectTransform* rect) { return rect->rect().width; }
  static float GetHeight(const engine::RectTransform* rect) { return rect->rect().height; }
};

}  // namespace tovak::game
