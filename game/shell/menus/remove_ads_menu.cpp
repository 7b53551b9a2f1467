/*
 * Listens for completed purchases from the end of a show until the menu is hidden, so a purchase
 * finishing after that does not trigger a return.
 */
#include "game/shell/menus/remove_ads_menu.h"

namespace tovak::game {

void RemoveAdsMenu::OnAfterShow(const MenuParameter& param) {
  purchase_completed_ = Subscribe<PurchaseCompletedEvent>(&RemoveAdsMenu::OnPurchaseCompleted);
  StoreMenu::OnAfterShow(param);
}

void RemoveAdsMenu::OnAfterHide() {
  purchase_completed_.Reset();
  StoreMenu::OnAfterHide();
}

void RemoveAdsMenu::OnPurchaseCompleted(const PurchaseCompletedEvent&) { ReturnPreviousMenu(); }

}  // namespace tovak::game
