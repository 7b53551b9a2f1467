#pragma once
// BaseAnimation: a configured animation of a UI object. A designer sets its duration, delay, ease and
// values in the layout and chains further animations to it (flow items, joined or appended); a play
// builds one sequence from this animation and its chain, plays it and reports its start and end.
// The concrete kinds (position, fade, motion, rotation, scale and their looped forms) derive from it.
//
// Main thread only. Tweens run on scaled frame time.

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseAnimation;

enum class AdditionType : int32_t { Join = 0, Append = 1 };

// One animation chained to another.
struct AnimationFlowItem {
  AdditionType additionType = AdditionType::Join;
  engine::Ref<BaseAnimation> animation;

  AdditionType GetAdditionType() const { return additionType; }
  BaseAnimation* Animation() const { return animation.get(); }
};

class BaseAnimation : public TovakBehaviour {
 public:
  // ---- layout data
  float duration = 0;  // seconds
  float delay = 0;     // seconds
  engine::Ease ease = engine::Ease::Linear;  // Custom follows `curve`
  engine::AnimationCurve curve;
  std::vector<AnimationFlowItem> flowItems;
  engine::Event<> onPlay;
  engine::Event<> onComplete;

  // Plays without waiting; cancelled when this component is destroyed.
  void Play();
  // Invokes onPlay, builds and starts CombineAnimations() and ends when it completes, then invokes
  // onComplete. Cancelling the token, or destroying this component, kills the sequence and ends the play
  // canceled (no onComplete).
  engine::Task<void> Play(engine::CancellationToken cancellationToken);
  // This animation's own sequence with each flow item's combined sequence joined or appended in order.
  engine::Sequence CombineAnimations();

 protected:
  // Records the start values once, when the component is created. Overrides call BaseAnimation::Awake().
  void Awake() override;
  virtual void SetOriginalValues() {}
  // This animation's own sequence; built anew at every play.
  virtual engine::Sequence CreateSequence() = 0;
  // Applies the delay and the ease (the curve for the Custom kind) to a tween of this animation; the
  // duration is given when the tween is made.
  void Configure(engine::Tween& tween) const;
  // A new sequence holding `tween`, configured, as its only tween: what each kind's CreateSequence() gives.
  engine::Sequence SequenceOf(engine::Tween tween) const;
};

}  // namespace tovak::game
