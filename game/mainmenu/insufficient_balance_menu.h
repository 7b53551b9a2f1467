#pragma once
// InsufficientBalanceMenu: the popup Play opens when the balance is short of the bet, where the remote
// configuration asks for it. It offers the insufficient-balance model's gems for one video of the place
// "insufficient_balance": a watched video returns to the previous menu (the main menu pays the gems), a
// rejection returns and then runs the arguments' rejection callback (the store). Main thread only.

#include <string>
#include <vector>

#include "game/mainmenu/rewarded_feature_menu.h"

namespace tovak::game {

class InsufficientBalanceMenu final : public BaseRewardedFeatureMenu<RewardedFeatureArgs> {
 public:
  MenuType GetMenuType() const override { return MenuType::InsufficientBalance; }
  std::string DescriptionKey() const override { return "INSUFFICIENT_BALANCE"; }
  // The gems a watched video pays; 0 without the model.
  std::vector<FormatArg> DescriptionArgs() const override;
};

// Registers the popup's layout under its template path. Once per run, before the first navigation to it;
// main thread.
void RegisterInsufficientBalanceLayout();

}  // namespace tovak::game
