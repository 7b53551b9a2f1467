/*
 * Keeps the player able to play after a visit to the store: as the menu hides, it compares the
 * balance with the minimum and raises a gem event for the shortfall.
 */
#include "game/shell/menus/store_menu.h"

#include <vector>

#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"

namespace tovak::game {

void StoreMenu::OnRestoreBtnClicked() { IAPManager::Instance().RestorePurchases(); }

void StoreMenu::OnAfterShow(const MenuParameter& param) {
  if (restoreBtn) restoreBtn->gameObject()->SetActive(false);
  BaseMenu::OnAfterShow(param);
  AnalyticFactory::Instance().Report(analytics::StoreOpen{StorePaths::GAME_TABLE});
}

void StoreMenu::OnBeforeHide() {
  BaseMenu::OnBeforeHide();
  TopUpBalanceForPlay();
}

void StoreMenu::TopUpBalanceForPlay() {
  const AccountViewModel* account = Account();
  if (!account || account->HasEnoughBalanceForPlay()) return;
  // Only the difference is raised: with a minimum of 100 and a balance of 30, the event carries 70
  // gems.
  const int64_t missing = account->MinBalanceForPlay - account->SoftCurrencyBalance();
  Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, missing)}, EconomyPlace::InsufficientBonusStore));
}

}  // namespace tovak::game
