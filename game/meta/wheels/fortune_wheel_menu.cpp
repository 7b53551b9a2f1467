/*
 * Decides which wheel page is open and when the tab buttons show. Showing the menu subscribes to
 * player-data updates and to the spin events of its wheels, and hiding it drops them. In between,
 * spin events only update the tabs, while a new free run time also changes the page or closes the
 * menu.
 */
#include "game/meta/wheels/fortune_wheel_menu.h"

#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

bool FortuneWheelMenu::IsFreeAvailable() const {
  const AccountViewModel* account = Account();
  return account && account->FortuneWheelRemainingTimeMs() <= 0;
}

bool FortuneWheelMenu::IsSpecialAvailable() const {
  const GameConfigs* configs = Configs();
  if (!configs || !configs->SpecialWheel() || !configs->ProductList()) return false;
  return !configs->ProductList()->GetProductsByPlace(ProductPlaces::special_wheel).empty();
}

void FortuneWheelMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  // Emptied first, so showing the menu again without a hide between does not handle an event
  // twice.
  subscriptions_.Clear();
  subscriptions_.Add(Subscribe<PlayerDataUpdateRequestEvent>(&FortuneWheelMenu::OnPlayerDataUpdateRequest));
  for (const engine::Ref<BaseWheel>& wheel : wheels) {
    if (!wheel) continue;
    subscriptions_.Add(wheel->OnSpinStart.Subscribe([this] { OnWheelSpinStart(); }));
    subscriptions_.Add(wheel->SpinComplete.Subscribe([this](BaseWheel::WheelType type) { OnWheelSpinComplete(type); }));
  }
  UpdateTabs(false);
  // The free page wins when both wheels are ready, and also when neither is, where it shows the
  // countdown.
  const bool openSpecial = IsSpecialAvailable() && !IsFreeAvailable();
  if (tabController) tabController->ChangeTab(openSpecial ? kSpecialPage : kFreePage);
}

void FortuneWheelMenu::OnBeforeHide() {
  subscriptions_.Clear();
  BaseMenu::OnBeforeHide();
}

void FortuneWheelMenu::UpdateTabs(bool isRunning) {
  if (tabs) tabs->SetActive(IsSpecialAvailable() && !isRunning);
}

void FortuneWheelMenu::OnWheelSpinStart() { UpdateTabs(true); }

void FortuneWheelMenu::OnWheelSpinComplete(BaseWheel::WheelType type) {
  // An unclaimed free reward keeps the free wheel available, so the tabs stay hidden until the claim.
  if (type == BaseWheel::WheelType::Special) UpdateTabs(false);
  else UpdateTabs(IsFreeAvailable());
}

void FortuneWheelMenu::OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e) {
  // FortuneWheel::ClaimReward raises this key; other updates, such as the stored prize, leave the
  // page alone.
  if (!e.ContainsKeys({PlayerDataKeys::NextFortuneWheelRunTime})) return;
  UpdateTabs(false);
  if (IsSpecialAvailable()) {
    if (tabController) tabController->ChangeTab(kSpecialPage);
  } else {
    ReturnPreviousMenu();
  }
}

}  // namespace tovak::game
