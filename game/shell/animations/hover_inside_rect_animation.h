#pragma once
// HoverInsideRectAnimation: keeps an element drifting to random points inside a bounding rect (its
// parent's unless set), each drift of a random length, while it is enabled. Members are set by the
// layout before the component is created; main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class HoverInsideRectAnimation : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> bounds;
  float minMoveDuration = 0.8f;
  float maxMoveDuration = 1.6f;
  float edgePadding = 10;
  engine::Ease ease = engine::Ease::InOutSine;

  // Starts the next drift now (the running one stops where it is).
  void StartHover();
  bool IsHovering() const { return tween_.IsValid() && tween_.IsPlaying(); }
  // The anchored position the running drift goes to.
  engine::Vector2 Target() const { return target_; }

 protected:
  void Awake() override;
  void OnEnable() override { StartHover(); }
  void OnDisable() override { tween_.Kill(); }

 private:
  engine::Vector2 RandomPoint() const;

  engine::Ref<engine::RectTransform> self_;
  engine::Tween tween_;
  engine::Vector2 target_;
};

}  // namespace tovak::game
