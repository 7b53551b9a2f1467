/*
 * Moves a rect from one random point of its bounds to the next by chaining tweens: each completed
 * drift calls StartHover again, which picks a new point and length. Killing the held tween breaks
 * the chain.
 */
#include "game/shell/animations/hover_inside_rect_animation.h"

#include "engine/core/random.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

void HoverInsideRectAnimation::Awake() {
  self_ = dynamic_cast<engine::RectTransform*>(transform());
  if (!bounds && transform()->parent()) bounds = dynamic_cast<engine::RectTransform*>(transform()->parent());
}

engine::Vector2 HoverInsideRectAnimation::RandomPoint() const {
  const engine::Rect rect = bounds->rect();
  const float w = rect.width;
  const float h = rect.height;
  const engine::Vector2 pivot = bounds->pivot();
  const float x = engine::Random::Range(edgePadding - w / 2, w / 2 - edgePadding);
  const float y = engine::Random::Range(edgePadding - h / 2, h / 2 - edgePadding);
  // The drawn point is relative to the rect's centre; this shifts it to be relative to the pivot.
  // With width 200, padding 10 and pivot x 0, the draw of -90 to 90 becomes 10 to 190.
  return {x + (0.5f - pivot.x) * w, y + (0.5f - pivot.y) * h};
}

void HoverInsideRectAnimation::StartHover() {
  tween_.Kill();
  if (!self_ || !bounds) return;
  target_ = RandomPoint();
  const float duration = engine::Random::Range(minMoveDuration, maxMoveDuration);
  tween_ = engine::tween::AnchoredPositionTo(self_.get(), target_, duration);
  tween_.SetEase(ease).SetLink(gameObject()).OnComplete([this] { StartHover(); });
}

}  // namespace tovak::game
