#pragma once
// The free-balls offer: one rewarded video earns "ball_count" chips dropped without a bet (the main menu
// drops them). It has no button; the main menu's automatic popups open it. Main thread only.

#include <string>
#include <vector>

#include "game/games/plinko/shield.h"

namespace tovak::game {

class FreeBallsMenu final : public PlinkoPowerUpMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::FreeBalls; }
  std::string DescriptionKey() const override { return "FREE_BALLS.DESCRIPTION"; }
  std::vector<FormatArg> DescriptionArgs() const override;
  // Chips to grant, and a board ready to drop them.
  bool CanApply() const override;
  std::string LastUsageKey() const override;
  void RaiseEarned() override;

 private:
  int32_t BallCount() const;
};

}  // namespace tovak::game
