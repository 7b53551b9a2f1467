#pragma once
// The ticking of a turning wheel: clicks on the wheel's own audio source, slowing from startInterval to
// endInterval apart along an out-sine curve, each with a slightly random pitch and a swing of the pointer.
// The clicks stay silent while the player has turned sound off. Main thread only.

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class WheelSpinSfx : public TovakBehaviour {
 public:
  static constexpr float kPinPunchDegrees = -20;

  // ---- layout data
  engine::Ref<engine::AudioSource> source;  // this wheel's own
  engine::AudioClipPtr click;
  engine::Ref<engine::Transform> pin;  // the pointer
  float startInterval = 0.04f;
  float endInterval = 0.3f;
  float minPitch = 0.96f;
  float maxPitch = 1.04f;

  // Ticks for `duration` seconds of game time; ends early when the token is cancelled or this component
  // is disabled or destroyed, and at once without a source, a clip or a positive duration. Any running
  // swing of the pin is finished at the end.
  engine::Task<void> PlayAsync(float duration, engine::CancellationToken token = {});

  // The gap after a click made `elapsed` seconds into a tick run of `duration` seconds.
  float IntervalAt(float elapsed, float duration) const;
};

}  // namespace tovak::game
