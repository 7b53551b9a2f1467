/*
 * Sizes and places a rect's subtree in four walks, and combines what an object's layout elements
 * report into one set of sizes. Two recursive helpers carry the walks: Calculate runs elements
 * from the leaves up, Control runs controllers from the root down, and both stop at an object with
 * no live part of their kind. The static entry points hand the work to the current canvas system,
 * except Rebuild, which runs the walks itself.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

bool HasElementsOrGroup(const RectTransform& rect) {
  return LayoutUtility::HasLivePart(rect, [](const LayoutPart& p) { return p.element != nullptr; });
}

// Children first, then the object's own elements; a subtree without layout elements is skipped.
template <class F>
void Calculate(RectTransform& rect, F&& action) {
  if (!HasElementsOrGroup(rect)) return;
  LayoutUtility::ForEachChildRect(rect, [&](RectTransform& child) { Calculate(child, action); });
  LayoutUtility::ForEachPart(rect, [&](const LayoutPart& p) {
    if (p.element && p.live()) action(*p.element);
  });
}

// The object's self controllers, then its other controllers, then the children.
template <class F>
void Control(RectTransform& rect, F&& action) {
  // A descendant with a controller is not reached through an object that has none; it is laid out
  // only from a root further down.
  if (!LayoutUtility::HasLivePart(rect, [](const LayoutPart& p) { return p.controller != nullptr; })) return;
  for (int pass = 0; pass < 2; ++pass) {
    LayoutUtility::ForEachPart(rect, [&](const LayoutPart& p) {
      if (p.controller && p.selfController == (pass == 0) && p.live()) action(*p.controller);
    });
  }
  LayoutUtility::ForEachChildRect(rect, [&](RectTransform& child) { Control(child, action); });
}

}  // namespace

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  float value[3] = {0, 0, 0};
  int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
  ForEachPart(rect, [&](const LayoutPart& part) {
    const ILayoutElement* e = part.element;
    if (!e || !part.live()) return;
    const int p = e->layoutPriority();
    const float props[3] = {axis == 0 ? e->minWidth() : e->minHeight(), axis == 0 ? e->preferredWidth() : e->preferredHeight(),
                            axis == 0 ? e->flexibleWidth() : e->flexibleHeight()};
    // Priority is tracked per size, so an element that leaves one size negative can still win
    // another. Min 20, preferred 50 at priority 0 and min 70, preferred -1 at priority 1 give 70
    // and 50; the return then lifts preferred to 70.
    for (int k = 0; k < 3; ++k) {
      if (p < priority[k] || props[k] < 0) continue;
      if (p > priority[k]) {
        value[k] = props[k];
        priority[k] = p;
      } else if (props[k] > value[k]) {
        value[k] = props[k];
      }
    }
  });
  return {value[0], std::max(value[0], value[1]), value[2]};
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) { CanvasSystem::Current().MarkLayoutForRebuild(rect); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  CanvasSystem::Current().RebuildLayoutNow(layoutRoot);
}

void LayoutRebuilder::Rebuild(RectTransform* layoutRoot) {
  // A null or inactive root is left as it is.
  if (!layoutRoot || !layoutRoot->gameObject()->activeInHierarchy()) return;
  RectTransform& root = *layoutRoot;
  Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace tovak::engine
