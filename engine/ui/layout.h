#pragma once
// The layout system: elements report their sizes, controllers set rects from them.
//
//   ILayoutElement      min, preferred and flexible width and height (images, texts, LayoutElement, groups)
//   ILayoutController   sets rects: ILayoutGroup sets its children's, ILayoutSelfController its own
//   ILayoutIgnorer      an element its parent's layout group leaves alone (LayoutElement.ignoreLayout)
//
// A rebuild of a layout root runs, over the subtree, the horizontal input calculation (children before
// parents), the horizontal control (parents before children; self controllers before groups on the same
// object), then the same for the vertical axis, so a height may depend on the width just set.
// LayoutRebuilder::MarkLayoutForRebuild queues a rebuild for the next canvas update;
// ForceRebuildLayoutImmediate runs it now. Main thread only.

#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/layout_part.h"

namespace tovak::engine {

class RectTransform;
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  // A negative value means "not set by this element".
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among an object's elements the highest priority that sets a value wins; equal priorities take the
  // largest value.
  virtual int layoutPriority() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

// The sizes the layout elements on a rect's object report, combined by priority.
class LayoutUtility {
 public:
  // The layout parts of the rect's object, in component order (from the canvas's lists when current).
  template <class F>
  static void ForEachPart(const RectTransform& rect, F&& f);
  // The child rects of the rect's object, in order, active or not.
  template <class F>
  static void ForEachChildRect(const RectTransform& rect, F&& f);
  // Whether the object has a live part for which `test` holds.
  template <class Test>
  static bool HasLivePart(const RectTransform& rect, Test&& test) {
    bool found = false;
    ForEachPart(rect, [&](const LayoutPart& p) { found = found || (test(p) && p.live()); });
    return found;
  }

  struct Sizes {
    float min = 0, preferred = 0, flexible = 0;
  };
  // axis 0: horizontal, 1: vertical. preferred is at least min.
  static Sizes GetSizes(const RectTransform& rect, int axis);
  static float GetMinSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).min; }
  static float GetPreferredSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).preferred; }
  static float GetFlexibleSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).flexible; }
  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
};

class LayoutRebuilder {
 public:
  // Queues the layout root above `rect` for the next canvas update (see CanvasSystem).
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Lays out `layoutRoot`'s subtree now.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  // The four passes over one subtree, without bringing the canvas up to date.
  static void Rebuild(RectTransform* layoutRoot);
};

}  // namespace tovak::engine

#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {

template <class F>
void LayoutUtility::ForEachPart(const RectTransform& rect, F&& f) {
  std::span<const LayoutPart> parts;
  if (CanvasSystem::Current().LayoutPartsOf(rect, parts)) {
    for (const LayoutPart& p : parts) f(p);
    return;
  }
  const GameObject& object = *rect.gameObject();
  for (size_t i = 0; i < object.componentCount(); ++i) {
    const LayoutPart p = LayoutPart::Of(object.GetComponentAt(i));
    if (p.any()) f(p);
  }
}

template <class F>
void LayoutUtility::ForEachChildRect(const RectTransform& rect, F&& f) {
  if (CanvasSystem::Current().ForEachChildRect(rect, f)) return;
  const GameObject& object = *rect.gameObject();
  for (int i = 0; i < object.childCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(object.GetChild(i)->transform())) f(*child);
}

}  // namespace tovak::engine
