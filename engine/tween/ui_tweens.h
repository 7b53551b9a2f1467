#pragma once
// Tweens of UI elements: a rect's anchored position (both axes or one), size delta, offsets, anchors and
// pivot; the colour and alpha of images and texts; a canvas group's alpha; an image's fill amount. Each
// reads its start value when it starts, has the component as its target (tween::Kill(component) stops
// it) and runs on scaled frame time unless set otherwise (tween.h). Main thread only.

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace tovak::engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace tovak::engine

namespace tovak::engine::tween {

Tween AnchoredPositionTo(RectTransform* rect, Vector2 end, float duration);
Tween AnchoredXTo(RectTransform* rect, float end, float duration);
Tween AnchoredYTo(RectTransform* rect, float end, float duration);
Tween SizeDeltaTo(RectTransform* rect, Vector2 end, float duration);
Tween OffsetMinTo(RectTransform* rect, Vector2 end, float duration);
Tween OffsetMaxTo(RectTransform* rect, Vector2 end, float duration);
Tween AnchorMinTo(RectTransform* rect, Vector2 end, float duration);
Tween AnchorMaxTo(RectTransform* rect, Vector2 end, float duration);
Tween PivotTo(RectTransform* rect, Vector2 end, float duration);

Tween ColorTo(Image* image, Color end, float duration);
Tween ColorTo(Text* text, Color end, float duration);
// The colour's alpha only.
Tween FadeTo(Image* image, float alpha, float duration);
Tween FadeTo(Text* text, float alpha, float duration);
Tween FadeTo(CanvasGroup* group, float alpha, float duration);

// The shown part of a filled image, 0 to 1.
Tween FillAmountTo(Image* image, float end, float duration);

}  // namespace tovak::engine::tween
