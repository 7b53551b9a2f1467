#pragma once
// The animations behind each EffectType: one tween sequence per popup, built from the popup's parameter
// object. Three dress up a slot win (the decoration and its amount text), one is the plain rise and shrink
// of an icon with a text, two fly an icon to an attractor. The animations hold no state; the popup item
// appends the sequence to its own, plays it and completes when it ends. Main thread only.

#include <functional>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/shell/animations/effect_type.h"

namespace tovak::game {

// What every animation reads. Durations are whole multiples of MinAnimationInterval and are divided by
// Speed.
struct AnimationParams {
  static constexpr float MinAnimationInterval = 0.01f;

  // Scale one, a rise drawn from [0.6, 1] (engine::Random), a drop of 0.2, shrinking to zero.
  AnimationParams(engine::Transform* transform, engine::Vector2 startWorldPosition, engine::Vector3 startScale);
  AnimationParams(engine::Transform* transform, engine::Vector2 startWorldPosition, engine::Vector3 startScale,
                  engine::Vector3 scale, float upMove, float downMove, engine::Vector3 finalScale);
  virtual ~AnimationParams() = default;

  // intervalLength x MinAnimationInterval / Speed, in seconds.
  float GetDuration(float intervalLength) const { return intervalLength * MinAnimationInterval / Speed; }

  engine::Ref<engine::Transform> Transform;
  engine::Vector2 StartWorldPosition;
  engine::Vector3 StartScale;
  float Speed = 1;
  engine::Vector3 Scale = engine::Vector3::one();
  float UpMove = 0;
  float DownMove = -0.2f;
  engine::Vector3 FinalScale = engine::Vector3::zero();
  // Run by the popup when its animation completes; may be empty.
  std::function<void()> OnAnimationCompleted;
};

struct AttractedAnimationParams : AnimationParams {
  AttractedAnimationParams(engine::Transform* transform, engine::Transform* attractor,
                           engine::Vector2 startWorldPosition, engine::Vector3 startScale);

  engine::Ref<engine::Transform> Attractor;
};

struct SlotTextAnimationParams : AnimationParams {
  SlotTextAnimationParams(engine::Transform* transform, engine::GameObject* winObject,
                          engine::CanvasGroup* winObjectCanvas, engine::Text* displayText,
                          engine::Vector2 startWorldPosition, engine::Vector3 startScale);

  engine::Ref<engine::GameObject> WinObject;
  engine::Ref<engine::CanvasGroup> WinObjectCanvas;
  engine::Ref<engine::Text> DisplayText;
};

class ISlotAnimation {
 public:
  virtual ~ISlotAnimation() = default;
  // A new sequence for the popup `param` describes, not yet played. std::invalid_argument "Invalid
  // parameters for ..." when `param` is not of the kind the animation needs.
  virtual engine::Sequence GetAnimationSequence(const AnimationParams& param) const = 0;
};

// Rise, drop and shrink; any parameters. 1.05 s.
class DefaultAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};
// Needs SlotTextAnimationParams. 1.0 s.
class SmallSlotAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};
// Needs SlotTextAnimationParams. 0.91 s.
class MediumSlotAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};
// Needs SlotTextAnimationParams. 2.15 s.
class BigSlotAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};
// Pop, rise, then fly to the attractor; needs AttractedAnimationParams. 1.0 s.
class ReactiveAttractMoveAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};
// An arc flight to the attractor that always rises first; needs AttractedAnimationParams. 0.84 s.
class AttractedArcMoveAnimation final : public ISlotAnimation {
 public:
  engine::Sequence GetAnimationSequence(const AnimationParams& param) const override;
};

class WinAnimationFactory {
 public:
  // A new animation for Default .. AttractedArcMove; none for any other value (None included).
  static std::unique_ptr<ISlotAnimation> Create(EffectType winType);
  // The same animation as Create's, shared for the run (the animations hold no state), so a popup
  // started for every landing makes none; null for any other value.
  static const ISlotAnimation* Shared(EffectType winType);
};

}  // namespace tovak::game
