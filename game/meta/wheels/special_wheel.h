#pragma once
// SpecialWheel: the paid wheel. Each spin uses one owned special-wheel spin (the product SpecialWheel), or
// buys spins from the store first (the catalogue's first product offered at "special_wheel") and then
// spins. The draw uses the spin: one owned spin is used and the drawn slice saved as the player's ("swpr")
// in one save before the wheel turns, and until it is collected the wheel shows it again in the
// reward-collect popup instead of offering a spin, also after a restart. Collecting pays the reward and
// ends the stored prize in one save. The slice of the highest reward takes the
// configuration's most-valued colour. Main thread only.

#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/account/in_app_product.h"
#include "game/meta/wheels/wheel_spin_machine.h"
#include "game/services/iap/iap_args.h"

namespace tovak::game {

class IAPManager;

class SpecialWheel : public BaseWheel {
 public:
  static constexpr const char* kWheelType = "special";
  static constexpr const char* kSpinKey = "FORTUNE_WHEEL.SPIN";

  // ---- layout data
  engine::Ref<engine::Text> spinText;

  std::shared_ptr<const WheelModel> Model() const override;
  WheelType TWheel() const override { return WheelType::Special; }

  // The spin button: spins with an owned spin, else buys one first; nothing while the wheel spins.
  void OnPurchaseButtonClicked();
  // Pays `reward` with the special wheel's place, ends the stored prize and reports the claim.
  void ClaimReward(const ProductItem& reward, bool isRewarded) override;
  engine::Color GetColor(int32_t index) const override;

  // The catalogue's product and the spin text from the catalogue and the owned spins; the button to Spin.
  void UpdateProduct();
  const std::optional<InAppProduct>& Product() const { return product_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  engine::Task<void> GenerateSpinMachine(engine::CancellationToken token) override;
  void OnSpinStarted() override;

 private:
  // Shows a stored prize again and opens its popup; false when none is stored.
  bool ShowStoredReward();
  void OnPurchaseStart();
  void OnPurchaseComplete(IAPManager* sender, const PurchaseCompleteArgs& args);
  void OnLoadStoreComplete();
  void OnSpinCompleted(WheelType type);
  void OnRewardCollected(const ProductItem& reward);
  static void PayReward(const ProductItem& reward, bool isRewarded);

  std::optional<InAppProduct> product_;
  int32_t max_item_index_ = -1;  // the first slice of the highest reward
  engine::SubscriptionSet store_subscriptions_;
};

}  // namespace tovak::game
