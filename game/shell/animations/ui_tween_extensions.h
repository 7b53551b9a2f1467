#pragma once
// Tweens of a stretched rect's margins (left = offsetMin.x, bottom = offsetMin.y, right = -offsetMax.x,
// top = -offsetMax.y) and of a text's font size. Each has the rect (the text) as its target, so
// engine::tween::Kill(rect) stops it; scaled frame time. Main thread only.

#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tovak::game {

struct StretchMargins {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const StretchMargins&, const StretchMargins&) = default;
};

class RectTransformTweenExtensions {
 public:
  static engine::Tween DOLeft(engine::RectTransform* rect, float left, float duration);
  static engine::Tween DOBottom(engine::RectTransform* rect, float bottom, float duration);
  static engine::Tween DORight(engine::RectTransform* rect, float right, float duration);
  static engine::Tween DOTop(engine::RectTransform* rect, float top, float duration);
  // Both corners at once, as one sequence with the rect as its target.
  static engine::Sequence DOStretchMargins(engine::RectTransform* rect, float left, float right, float top,
                                           float bottom, float duration);
  static StretchMargins GetStretchMargins(const engine::RectTransform* rect);
};

class TextTweenExtensions {
 public:
  // From the present font size to endValue.
  static engine::Tween DOFontSize(engine::Text* target, float endValue, float duration);
};

}  // namespace tovak::game
