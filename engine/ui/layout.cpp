#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/live_components.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

RectTransform* ChildRect(const GameObject& object, int i) {
  GameObject* child = object.GetChild(i);
  return child ? dynamic_cast<RectTransform*>(child->transform()) : nullptr;
}

// Children first, then the object's own elements; a subtree without layout elements or groups is skipped.
template <class F>
void Calculate(RectTransform* rect, F&& action) {
  if (!rect) return;
  const GameObject& object = *rect->gameObject();
  if (!HasLive<ILayoutElement>(object) && !HasLive<ILayoutGroup>(object)) return;
  for (int i = 0; i < object.childCount(); ++i) Calculate(ChildRect(object, i), action);
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (e && IsLive(*c)) action(*e);
  }
}

// The object's self controllers, then its other controllers, then the children.
template <class F>
void Control(RectTransform* rect, F&& action) {
  if (!rect) return;
  const GameObject& object = *rect->gameObject();
  if (!HasLive<ILayoutController>(object)) return;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      auto* controller = dynamic_cast<ILayoutController*>(c);
      if (!controller || !IsLive(*c)) continue;
      const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
      if (self == (pass == 0)) action(*controller);
    }
  }
  for (int i = 0; i < object.childCount(); ++i) Control(ChildRect(object, i), action);
}

}  // namespace

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  const GameObject& object = *rect.gameObject();
  float value[3] = {0, 0, 0};
  int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    const auto* e = dynamic_cast<const ILayoutElement*>(c);
    if (!e || !IsLive(*c)) continue;
    const int p = e->layoutPriority();
    const float props[3] = {axis == 0 ? e->minWidth() : e->minHeight(), axis == 0 ? e->preferredWidth() : e->preferredHeight(),
                            axis == 0 ? e->flexibleWidth() : e->flexibleHeight()};
    for (int k = 0; k < 3; ++k) {
      if (p < priority[k] || props[k] < 0) continue;
      if (p > priority[k]) {
        value[k] = props[k];
        priority[k] = p;
      } else if (props[k] > value[k]) {
        value[k] = props[k];
      }
    }
  }
  return {value[0], std::max(value[0], value[1]), value[2]};
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) { CanvasSystem::Current().MarkLayoutForRebuild(rect); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  CanvasSystem::Current().RebuildLayoutNow(layoutRoot);
}

void LayoutRebuilder::Rebuild(RectTransform* layoutRoot) {
  if (!layoutRoot || !layoutRoot->gameObject()->activeInHierarchy()) return;
  Calculate(layoutRoot, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  Control(layoutRoot, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  Calculate(layoutRoot, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  Control(layoutRoot, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace tovak::engine
