#pragma once
// LeaderboardButton: the main menu's leaderboard button; whenever the leaderboard score changed it points
// a tooltip at itself. Main thread only.

#include "engine/core/subscription.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/identity/shell_hooks.h"

namespace tovak::game {

class LeaderboardButton final : public TovakBehaviour {
 public:
  // Set by the layout: the rect the tooltip points at.
  engine::Ref<engine::RectTransform> tooltipParent;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLeaderboardScoreChanged(const LeaderboardScoreChangedEvent& e);

  engine::Subscription score_changed_;
  TooltipArgs tooltip_;  // kept, so that its message's buffer serves every change
};

}  // namespace tovak::game
