/*
 * Builds tweens that read and write a UI component or material through its accessors or public
 * fields. The shared work is in Make, which starts a ValueTweener, gives it the getter and setter
 * and marks the component as its target; the functions below choose the value type and the two
 * lambdas. Components are captured as raw pointers, so the target is what ties the tween to them,
 * while a material is captured by its shared pointer.
 */
#include "engine/tween/ui_tweens.h"

#include <functional>
#include <memory>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace tovak::engine::tween {

namespace {

// T is named at each call because a lambda can't be matched to std::function<T()> by deduction.
// Start has already handed the state to the manager when Setup fills it in, so the two belong
// together, before a frame can step the tween.
template <class T, class Target>
Tween Make(const Target* target, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  auto core = detail::Start<engine::detail::ValueTweener<T>>();
  core->Setup(std::move(getter), std::move(setter), end, duration);
  core->SetTarget(target);
  return Tween(core);
}

// A Vector2 property of a rect, through its accessor pair.
// NOTE: the accessors are template arguments so that each function holds only the rect, which
// std::function keeps in place without allocating.
template <Vector2 (RectTransform::*Get)() const, void (RectTransform::*Set)(Vector2)>
Tween RectVector(RectTransform* r, Vector2 end, float duration) {
  return Make<Vector2>(
      r, [r] { return (r->*Get)(); }, [r](Vector2 v) { (r->*Set)(v); }, end, duration);
}

}  // namespace

Tween AnchoredPositionTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>(r, end, duration);
}
Tween AnchoredXTo(RectTransform* r, float end, float duration) {
  // Only x is tweened, and y is read anew at each write, so an AnchoredYTo on the same rect can
  // run alongside: with the rect at (3, 8), writing x = 5 gives (5, 8), or (5, 9) if the other
  // tween has moved y to 9 by then.
  return Make<float>(
      r, [r] { return r->anchoredPosition().x; },
      [r](float x) { r->SetAnchoredPosition({x, r->anchoredPosition().y}); }, end, duration);
}
Tween AnchoredYTo(RectTransform* r, float end, float duration) {
  return Make<float>(
      r, [r] { return r->anchoredPosition().y; },
      [r](float y) { r->SetAnchoredPosition({r->anchoredPosition().x, y}); }, end, duration);
}
Tween SizeDeltaTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>(r, end, duration);
}
Tween OffsetMinTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::offsetMin, &RectTransform::SetOffsetMin>(r, end, duration);
}
Tween OffsetMaxTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::offsetMax, &RectTransform::SetOffsetMax>(r, end, duration);
}
Tween AnchorMinTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>(r, end, duration);
}
Tween AnchorMaxTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>(r, end, duration);
}
Tween PivotTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector<&RectTransform::pivot, &RectTransform::SetPivot>(r, end, duration);
}

// Alpha is part of the value here, so a FadeTo running on the same graphic writes the same
// channel, and the later write in a frame wins.
Tween ColorTo(Graphic* g, Color end, float duration) {
  return Make<Color>(
      g, [g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration);
}
Tween FadeTo(Graphic* g, float alpha, float duration) {
  return Make<float>(
      g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}
Tween FadeTo(CanvasGroup* group, float alpha, float duration) {
  return Make<float>(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration);
}

Tween FillAmountTo(Image* image, float end, float duration) {
  return Make<float>(
      image, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, end, duration);
}

Tween FontSizeTo(Text* text, float end, float duration) {
  return Make<float>(
      text, [text] { return text->fontSize; }, [text](float size) { text->fontSize = size; }, end, duration);
}

Tween NormalizedPositionTo(ScrollRect* s, Vector2 end, float duration) {
  return Make<Vector2>(
      s, [s] { return s->normalizedPosition(); }, [s](Vector2 v) { s->SetNormalizedPosition(v); }, end, duration);
}
Tween HorizontalNormalizedPositionTo(ScrollRect* s, float end, float duration) {
  return Make<float>(
      s, [s] { return s->horizontalNormalizedPosition(); }, [s](float v) { s->SetHorizontalNormalizedPosition(v); },
      end, duration);
}
Tween VerticalNormalizedPositionTo(ScrollRect* s, float end, float duration) {
  return Make<float>(
      s, [s] { return s->verticalNormalizedPosition(); }, [s](float v) { s->SetVerticalNormalizedPosition(v); }, end,
      duration);
}

Tween TextureOffsetTo(const MaterialPtr& material, Vector2 end, float duration) {
  // Both lambdas hold a copy of the shared pointer, and the tweener drops them in Release, which
  // is when the tween's hold on the material ends. The target is the bare address, so killing by
  // the material's address finds the tween.
  return Make<Vector2>(
      static_cast<const void*>(material.get()), [material] { return material->mainTextureOffset(); },
      [material](Vector2 v) { material->SetMainTextureOffset(v); }, end, duration);
}

}  // namespace tovak::engine::tween
