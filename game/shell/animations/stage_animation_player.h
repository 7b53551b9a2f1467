#pragma once
// StageAnimationPlayer: starts its animations at one point of its object's life (when it is created, when
// it starts, or each time it is enabled), in order and without waiting, each play ending at the latest
// when this player is destroyed. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game {

enum class PlayTime : int32_t { WhenEnabled = 0, WhenStarted = 1, WhenCreated = 2 };

class StageAnimationPlayer : public TovakBehaviour {
 public:
  // ---- layout data
  PlayTime playTime = PlayTime::WhenEnabled;
  std::vector<engine::Ref<BaseAnimation>> animations;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  void PlayAll();
};

}  // namespace tovak::game
