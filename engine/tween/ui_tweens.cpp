#include "engine/tween/ui_tweens.h"

#include <functional>
#include <memory>

#include "engine/async/small_blocks.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace tovak::engine::tween {

namespace {

template <class T, class Target>
Tween Make(const Target* target, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  // From the kept small blocks: the tweens a win starts allocate no core once warm.
  auto core = std::allocate_shared<engine::detail::ValueTweener<T>>(engine::detail::SmallBlockAllocator<engine::detail::ValueTweener<T>>(), std::move(getter), std::move(setter), end, duration);
  core->SetTarget(target);
  detail::Register(core);
  return Tween(core);
}

// A Vector2 property of a rect, through its accessor pair.
Tween RectVector(RectTransform* r, Vector2 (RectTransform::*get)() const, void (RectTransform::*set)(Vector2),
                 Vector2 end, float duration) {
  return Make<Vector2>(
      r, [r, get] { return (r->*get)(); }, [r, set](Vector2 v) { (r->*set)(v); }, end, duration);
}

}  // namespace

Tween AnchoredPositionTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, end, duration);
}
Tween AnchoredXTo(RectTransform* r, float end, float duration) {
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
  return RectVector(r, &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, end, duration);
}
Tween OffsetMinTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::offsetMin, &RectTransform::SetOffsetMin, end, duration);
}
Tween OffsetMaxTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::offsetMax, &RectTransform::SetOffsetMax, end, duration);
}
Tween AnchorMinTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::anchorMin, &RectTransform::SetAnchorMin, end, duration);
}
Tween AnchorMaxTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::anchorMax, &RectTransform::SetAnchorMax, end, duration);
}
Tween PivotTo(RectTransform* r, Vector2 end, float duration) {
  return RectVector(r, &RectTransform::pivot, &RectTransform::SetPivot, end, duration);
}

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
  return Make<Vector2>(
      static_cast<const void*>(material.get()), [material] { return material->mainTextureOffset(); },
      [material](Vector2 v) { material->SetMainTextureOffset(v); }, end, duration);
}

}  // namespace tovak::engine::tween
