#pragma once
// Tweens of UI elements: a rect's anchored position (both axes or one), size delta, offsets, anchors and
// pivot; the colour and alpha of graphics (images, texts); a canvas group's alpha; an image's fill
// amount; a text's font size; a scroll view's normalised position; a material's main texture offset.
// Each reads its start value when it starts, has the component (the material) as its target
// (tween::Kill(component) stops it) and runs on scaled frame time unless set otherwise (tween.h). Main
// thread only.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/material.h"

namespace tovak::engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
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

Tween ColorTo(Graphic* graphic, Color end, float duration);
// The colour's alpha only.
Tween FadeTo(Graphic* graphic, float alpha, float duration);
Tween FadeTo(CanvasGroup* group, float alpha, float duration);

// The shown part of a filled image, 0 to 1.
Tween FillAmountTo(Image* image, float end, float duration);
Tween FontSizeTo(Text* text, float end, float duration);

// 0 to 1 on each axis: left to right, bottom to top.
Tween NormalizedPositionTo(ScrollRect* scroll, Vector2 end, float duration);
Tween HorizontalNormalizedPositionTo(ScrollRect* scroll, float end, float duration);
Tween VerticalNormalizedPositionTo(ScrollRect* scroll, float end, float duration);

// The offset of the material's texture (Material::kTextureProperty); the tween keeps the material alive while it runs.
Tween TextureOffsetTo(const MaterialPtr& material, Vector2 end, float duration);

}  // namespace tovak::engine::tween
