/*
 * Scrolls a background by running one tween on the texture offset of a material the image does not
 * share. Awake() must have made that copy before Shift() runs, and the tween handle alone tells
 * whether a scroll is playing.
 */
#include "game/shell/animations/axis_shifter.h"

#include <memory>
#include <utility>

#include "engine/tween/ui_tweens.h"
#include "engine/ui/material.h"

namespace tovak::game {

void AxisShifter::Awake() {
  TovakBehaviour::Awake();
  if (!backgroundImage) return;
  const engine::MaterialPtr& shared = backgroundImage->material;
  // An image without a material gets a new one, so Shift() has an offset to tween.
  backgroundImage->material = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>();
}

void AxisShifter::Shift(float duration, engine::AnimationCurve curve, float speed) {
  if (IsShifting() || !backgroundImage || !backgroundImage->material) return;
  animation_curve_ = std::move(curve);
  duration_ = duration;
  speed_ = speed;
  // The target is an absolute offset, not a distance: a horizontal scroll from 1 with speed 3
  // moves by 2.
  tween_ = engine::tween::TextureOffsetTo(backgroundImage->material, GetVector2(speed_), duration_);
  tween_.SetEase(animation_curve_).SetLink(gameObject());
  tween_.Play();
}

AxisShifter& AxisShifter::StopAxis() {
  tween_.Kill();
  // Dropping the handle lets the next Shift() pass its IsShifting() check.
  tween_ = engine::Tween();
  return *this;
}

AxisShifter& AxisShifter::ResetAxis() {
  if (backgroundImage && backgroundImage->material) backgroundImage->material->SetMainTextureOffset({0, 0});
  return *this;
}

engine::Vector2 AxisShifter::GetVector2(float val) const {
  const float v = reverseDirection ? -val : val;
  return isHorizontal ? engine::Vector2{v, 0} : engine::Vector2{0, v};
}

engine::Vector2 AxisShifter::Offset() const {
  return backgroundImage && backgroundImage->material ? backgroundImage->material->mainTextureOffset()
                                                      : engine::Vector2{};
}

}  // namespace tovak::game
