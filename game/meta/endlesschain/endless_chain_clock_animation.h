#pragma once
// ClockAnimation: the ticking clock icon of the endless chain: the hand jumps a quarter turn back every
// second, springing into place, for as long as the icon is enabled. Main thread only.

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class ClockAnimation : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Transform> clockHand;

  // Starts the endless tick from where the hand is, killing a running one.
  void Play();
  // The running tick (empty before the first).
  const engine::Sequence& Animation() const { return sequence_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Sequence sequence_;
};

}  // namespace tovak::game
