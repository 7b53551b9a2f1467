#pragma once
// AxisShifter: scrolls an image's texture along one axis (moving backgrounds, a sweep across a slot) by
// tweening the texture offset of the image's own copy of its material, so images that shared the
// material are not moved with it. Members are set by the layout before the component is created; main
// thread only.

#include "engine/animation/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class AxisShifter : public TovakBehaviour {
 public:
  bool isHorizontal = false;
  bool reverseDirection = false;
  engine::Ref<engine::Image> backgroundImage;

  // Scrolls the offset from where it is to GetVector2(speed) over `duration` seconds, `curve` as the
  // ease; ignored while a scroll plays.
  void Shift(float duration, engine::AnimationCurve curve, float speed);
  // Kills the running scroll where it is.
  AxisShifter& StopAxis();
  // Puts the texture at offset zero; a running scroll goes on.
  AxisShifter& ResetAxis();
  // (v, 0) when horizontal, else (0, v); v is -val with reverseDirection.
  engine::Vector2 GetVector2(float val) const;

  bool IsShifting() const { return tween_.IsValid() && tween_.IsPlaying(); }
  engine::Vector2 Offset() const;

 protected:
  void Awake() override;
  void OnDestroy() override { tween_.Kill(); }

 private:
  engine::AnimationCurve animation_curve_;
  float duration_ = 0;
  float speed_ = 0;
  engine::Tween tween_;
};

}  // namespace tovak::game
