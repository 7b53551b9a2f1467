/*
 * Slides a set of layers vertically to keep a growing tower in view, each scaled by its parallax
 * factor, and shakes them on demand. Awake records the resting positions, and each follow computes
 * its targets from those instead of from where the layers are, so repeated follows do not add up.
 * ResetCamera sets the base height that FollowTower measures against, so it belongs before the
 * follows of a round. Follow and shake tweens are held in separate lists but move the same layers.
 */
#include "game/games/towerblock/tower_camera_manager.h"

#include <algorithm>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

void TowerCameraManager::Awake() {
  TovakBehaviour::Awake();
  initial_positions_.clear();
  // A layer without a root still gets an entry, so that one index fits layers, positions and
  // tweens alike.
  for (const ParallaxLayer& layer : layers) initial_positions_.push_back(layer.root ? layer.root->anchoredPosition() : engine::Vector2{});
  layer_tweens_.assign(layers.size(), engine::Tween());
}

void TowerCameraManager::OnDestroy() {
  KillAllTweens();
  for (engine::Tween& shake : shake_tweens_) shake.Kill();
  shake_tweens_.clear();
}

void TowerCameraManager::ResetCamera(float baseTopY, std::function<void()> onComplete) {
  base_top_y_ = baseTopY;
  AnimateToOffset(0, std::move(onComplete), false);
}

void TowerCameraManager::FollowTower(float topY, std::function<void()> onComplete) {
  // With a base of 100, a yOffset of 50 and a top at 400 the offset is 250; a layer of factor 0.5
  // then rests 125 below its initial y, or above it when inverted.
  AnimateToOffset(topY - base_top_y_ - yOffset, std::move(onComplete), false);
}

void TowerCameraManager::AnimateToOffset(float targetOffset, std::function<void()> onComplete, bool immediate) {
  KillAllTweens();
  const float direction = invertDirection ? -1.0f : 1.0f;
  // Layers added after Awake have no recorded position or tween slot, so the smaller count bounds
  // the loops.
  const size_t count = std::min(layers.size(), initial_positions_.size());
  auto targetOf = [&](size_t i) {
    const engine::Vector2 initial = initial_positions_[i];
    return engine::Vector2{initial.x, initial.y - direction * targetOffset * layers[i].parallaxFactor};
  };
  if (immediate) {
    for (size_t i = 0; i < count; ++i)
      if (layers[i].root) layers[i].root->SetAnchoredPosition(targetOf(i));
    if (onComplete) onComplete();
    return;
  }
  size_t animated = 0;
  for (size_t i = 0; i < count; ++i) animated += layers[i].root ? 1 : 0;
  engine::Ref<TowerCameraManager> self(this);
  // Without a layer to move no tween would ever finish, so completion is reported here and a
  // waiting caller is not left hanging.
  if (animated == 0) {
    if (onComplete) onComplete();
    OnCameraAnimationComplete.Invoke();
    return;
  }
  // One completion for the whole follow, after the last layer's tween.
  auto remaining = std::make_shared<size_t>(animated);
  // Shared, because each layer's completion handler holds it and whichever finishes last must call
  // it.
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  for (size_t i = 0; i < count; ++i) {
    if (!layers[i].root) continue;
    layer_tweens_[i] = engine::tween::AnchoredPositionTo(layers[i].root.get(), targetOf(i), smoothTime)
                           .SetEase(engine::Ease::OutSine)
                           .SetDelay(followDelay)
                           .OnComplete([self, remaining, done] {
                             // The count drops before the owner is checked. With three layers it
                             // goes 2, 1, 0, and only the last handler passes, provided the
                             // manager still exists.
                             if (--*remaining != 0 || !self) return;
                             if (*done) (*done)();
                             self->OnCameraAnimationComplete.Invoke();
                           });
  }
}

// Looks at follow tweens only; a running shake does not count as an animation.
bool TowerCameraManager::HasAnimation() const {
  return std::any_of(layer_tweens_.begin(), layer_tweens_.end(),
                     [](const engine::Tween& t) { return t.IsValid() && t.IsActive() && !t.IsComplete(); });
}

void TowerCameraManager::KillAllTweens() {
  for (engine::Tween& tween : layer_tweens_) {
    tween.Kill();
    tween = engine::Tween();
  }
}

void TowerCameraManager::KillShakeTweens() {
  for (engine::Tween& shake : shake_tweens_) shake.Kill(true);
  shake_tweens_.clear();
}

void TowerCameraManager::Shake(float normalizedAmount) {
  // Earlier shakes end before the start positions are read below, so two shakes do not drive one
  // layer together.
  KillShakeTweens();
  // Limits of 10 and 30 turn an input of 0.5 into 20; inputs outside 0 to 1 are held at the
  // limits.
  const float amount = shakeMinAmount + std::clamp(normalizedAmount, 0.0f, 1.0f) * (shakeMaxAmount - shakeMinAmount);
  std::vector<float> factors;
  // Collects each distinct factor once. Layers with an equal factor share one shake and so move by
  // the same offset, instead of drifting apart on separate random paths.
  for (const ParallaxLayer& layer : layers)
    if (layer.root && std::find(factors.begin(), factors.end(), layer.parallaxFactor) == factors.end()) factors.push_back(layer.parallaxFactor);
  for (float factor : factors) {
    struct Group {
      std::vector<engine::Ref<engine::RectTransform>> rects;
      std::vector<engine::Vector2> from;
      engine::Vector3 offset;
    };
    // Shared by the tween's getter, setter and completion handler, which outlive this call.
    auto group = std::make_shared<Group>();
    for (const ParallaxLayer& layer : layers)
      if (layer.root && layer.parallaxFactor == factor) {
        group->rects.push_back(layer.root);
        group->from.push_back(layer.root->anchoredPosition());
      }
    // Places layers relative to their recorded start, so a final zero offset puts them back
    // exactly; a layer destroyed meanwhile is skipped.
    auto place = [group](engine::Vector3 offset) {
      group->offset = offset;
      for (size_t i = 0; i < group->rects.size(); ++i)
        if (group->rects[i]) group->rects[i]->SetAnchoredPosition({group->from[i].x + offset.x, group->from[i].y + offset.y});
    };
    const float strength = amount * factor;
    engine::Tween shake = engine::tween::Shake([group] { return group->offset; }, place, shakeDuration, {strength, strength, 0}, shakeVibrato,
                                               shakeRandomness, false, true)
                              .OnComplete([place] { place({0, 0, 0}); });
    shake_tweens_.push_back(shake);
  }
}

}  // namespace tovak::game
