#pragma once
// StoreItem: one product tile of a store list: the gem amount, the store's price and, for a product with
// a bonus, the localised "more" label (kept in the current locale while the tile is enabled). The tile's
// buy button calls OnPurchaseBtnClicked. Main thread only.

#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/account/in_app_product.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class StoreItem : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> diamondTxt;
  engine::Ref<engine::Text> priceText;  // optional
  engine::Ref<engine::Text> moreText;   // optional; shown only for a positive bonus
  std::string moreLabelKey = "PRODUCT.MORE_LABEL";

  const std::optional<InAppProduct>& Product() const { return product_; }
  // Shows the product; the price is empty while the store does not know it (or has not loaded).
  void SetProduct(InAppProduct product);

  // Asks the store facade to buy the tile's product; nothing without one.
  void OnPurchaseBtnClicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateMoreLabel();

  std::optional<InAppProduct> product_;
  engine::Subscription locale_subscription_;
};

}  // namespace tovak::game
