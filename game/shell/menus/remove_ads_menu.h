#pragma once
// RemoveAdsMenu: the offer to remove ads, a store menu that returns to the previous menu once any
// catalogue purchase succeeds (the account raises PurchaseCompletedEvent before granting it); a failed
// purchase leaves it open. Main thread only.

#include "engine/core/subscription.h"
#include "game/services/iap/purchase_completed_event.h"
#include "game/shell/menus/store_menu.h"

namespace tovak::game {

class RemoveAdsMenu : public StoreMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::RemoveAds; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnAfterHide() override;

 private:
  void OnPurchaseCompleted(const PurchaseCompletedEvent& e);

  engine::Subscription purchase_completed_;
};

}  // namespace tovak::game
