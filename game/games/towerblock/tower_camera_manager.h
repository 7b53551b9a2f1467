#pragma once
// TowerCameraManager: the tower-block screen has no moving camera; this moves the screen's parallax
// layers instead. As the tower grows every layer slides down by the growth times its factor (background
// layers below 1 move less, foreground layers above 1 more), always measured from where the layers were
// when the manager was created, and a block hitting the tower shakes them. Main thread only; all motion
// is tweens on scaled frame time.

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

struct ParallaxLayer {
  engine::Ref<engine::RectTransform> root;
  float parallaxFactor = 1;  // 1 moves with the camera, 0 is static
};

class TowerCameraManager : public TovakBehaviour {
 public:
  // ---- layout data
  std::vector<ParallaxLayer> layers;
  float yOffset = 0;
  float followDelay = 0.2f;
  bool invertDirection = false;
  float smoothTime = 0.2f;
  float shakeMinAmount = 5;
  float shakeMaxAmount = 15;
  float shakeDuration = 0.3f;
  int shakeVibrato = 10;
  float shakeRandomness = 90;

  engine::Event<> OnCameraAnimationComplete;

  // Stores the base top and animates back to offset 0.
  void ResetCamera(float baseTopY, std::function<void()> onComplete);
  // Animates to offset topY - base top - yOffset.
  void FollowTower(float topY, std::function<void()> onComplete);
  void AnimateToOffset(float targetOffset, std::function<void()> onComplete, bool immediate);
  // Shakes the layers, one shake per group of equal factor, strength min..max by the clamped amount.
  void Shake(float normalizedAmount);
  // True while a follow tween runs.
  bool HasAnimation() const;
  void KillAllTweens();
  // Completes every running shake (its layers back where it found them) and forgets it.
  void KillShakeTweens();
  float BaseTopY() const { return base_top_y_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  float base_top_y_ = 0;
  std::vector<engine::Vector2> initial_positions_;
  std::vector<engine::Tween> layer_tweens_;
  std::vector<engine::Tween> shake_tweens_;
};

}  // namespace tovak::game
