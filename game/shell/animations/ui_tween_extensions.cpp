/*
 * Animates the margins of a rect by translating them to and from its corner offsets. The four
 * single-margin calls share MarginTo, whose template arguments choose corner and axis, while
 * DOStretchMargins drives both corners whole.
 */
#include "game/shell/animations/ui_tween_extensions.h"

#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

namespace {

using engine::RectTransform;
using engine::Vector2;

// A tween of one margin: reads and writes one coordinate of one corner, the other left as it is.
template <bool kMin, bool kX>
engine::Tween MarginTo(RectTransform* rect, float margin, float duration) {
  // A right margin of 20 is stored as offsetMax.x = -20; the getter negates it back to 20.
  constexpr float kSign = kMin ? 1.0f : -1.0f;  // the upper corner's offsets point inwards
  engine::Ref<RectTransform> ref(rect);
  auto get = [ref] {
    // The rect can be destroyed while the tween still holds these lambdas; 0 is then only a
    // placeholder.
    if (!ref) return 0.0f;
    const Vector2 corner = kMin ? ref->offsetMin() : ref->offsetMax();
    return kSign * (kX ? corner.x : corner.y);
  };
  auto set = [ref](float value) {
    if (!ref) return;
    // Read afresh at each write, so that DOLeft and DOBottom can run together on one corner
    // without undoing each other's coordinate.
    Vector2 corner = kMin ? ref->offsetMin() : ref->offsetMax();
    (kX ? corner.x : corner.y) = kSign * value;
    if (kMin)
      ref->SetOffsetMin(corner);
    else
      ref->SetOffsetMax(corner);
  };
  return engine::tween::To<float>(get, set, margin, duration).SetTarget(rect);
}

}  // namespace

engine::Tween RectTransformTweenExtensions::DOLeft(RectTransform* rect, float left, float duration) {
  return MarginTo<true, true>(rect, left, duration);
}
engine::Tween RectTransformTweenExtensions::DOBottom(RectTransform* rect, float bottom, float duration) {
  return MarginTo<true, false>(rect, bottom, duration);
}
engine::Tween RectTransformTweenExtensions::DORight(RectTransform* rect, float right, float duration) {
  return MarginTo<false, true>(rect, right, duration);
}
engine::Tween RectTransformTweenExtensions::DOTop(RectTransform* rect, float top, float duration) {
  return MarginTo<false, false>(rect, top, duration);
}

engine::Sequence RectTransformTweenExtensions::DOStretchMargins(RectTransform* rect, float left, float right, float top,
                                                                float bottom, float duration) {
  engine::Sequence sequence = engine::tween::NewSequence();
  sequence.SetTarget(rect);
  // Joined tweens start together. Each sets both coordinates of its corner, so a single-margin
  // tween should not run on the rect meanwhile.
  sequence.Join(engine::tween::OffsetMinTo(rect, {left, bottom}, duration));
  sequence.Join(engine::tween::OffsetMaxTo(rect, {-right, -top}, duration));
  return sequence;
}

StretchMargins RectTransformTweenExtensions::GetStretchMargins(const RectTransform* rect) {
  const Vector2 lo = rect->offsetMin(), hi = rect->offsetMax();
  // The order follows the struct: left, right, top, bottom. Offsets (10, 5) and (-20, -8) give 10,
  // 20, 8, 5.
  return {lo.x, -hi.x, -hi.y, lo.y};
}

engine::Tween TextTweenExtensions::DOFontSize(engine::Text* target, float endValue, float duration) {
  return engine::tween::FontSizeTo(target, endValue, duration);
}

}  // namespace tovak::game
