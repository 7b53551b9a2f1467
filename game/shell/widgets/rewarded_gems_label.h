#pragma once
// RewardVideoRewardAnim: the label of the main menu's rewarded-gems button. While enabled it alternates
// every 3 s of game time between the localised "MAIN.REWARDED.FREE" and the gems the main menu's rewarded
// video gives; before the first switch it shows the layout's text. Main thread only.

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class RewardVideoRewardAnim : public TovakBehaviour {
 public:
  static constexpr int kSwitchMs = 3000;
  static constexpr const char* kFreeKey = "MAIN.REWARDED.FREE";

  // ---- layout data
  engine::Ref<engine::Text> rewardText;

 protected:
  void OnEnable() override;

 private:
  engine::Task<void> Alternate(engine::CancellationToken token);
};

}  // namespace tovak::game
