#include "game/meta/wheels/special_wheel.h"

#include <exception>
#include <string>

#include "engine/core/debug.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/text/localization_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

std::shared_ptr<const WheelModel> SpecialWheel::Model() const {
  const GameConfigs* configs = Configs();
  return configs ? configs->SpecialWheel() : nullptr;
}

void SpecialWheel::OnEnable() {
  BaseWheel::OnEnable();
  store_subscriptions_.Clear();
  IAPManager& store = IAPManager::Instance();
  store_subscriptions_.Add(store.OnPurchaseStart.Subscribe([this] { OnPurchaseStart(); }));
  store_subscriptions_.Add(store.OnPurchaseCompleteEvent.Subscribe(
      [this](IAPManager* sender, const PurchaseCompleteArgs& args) { OnPurchaseComplete(sender, args); }));
  store_subscriptions_.Add(
      store.OnLoadStoreCompleteEvent.Subscribe([this](IAPManager*, const LoadStoreCompleteArgs&) { OnLoadStoreComplete(); }));
  store_subscriptions_.Add(SpinComplete.Subscribe([this](WheelType type) { OnSpinCompleted(type); }));
}

void SpecialWheel::OnDisable() {
  BaseWheel::OnDisable();
  store_subscriptions_.Clear();
}

engine::Task<void> SpecialWheel::GenerateSpinMachine(engine::CancellationToken token) {
  max_item_index_ = -1;
  if (std::shared_ptr<const WheelModel> model = Model()) {
    const std::vector<FortuneWheelItemModel>& items = model->Items;
    for (size_t i = 0; i < items.size(); ++i)
      if (max_item_index_ < 0 || items[i].Reward.Value() > items[static_cast<size_t>(max_item_index_)].Reward.Value())
        max_item_index_ = static_cast<int32_t>(i);
  }
  auto layout = BaseWheel::GenerateSpinMachine(token);
  co_await layout;
  if (ShowStoredReward()) co_return;
  IAPManager& store = IAPManager::Instance();
  if (store.IsStoreLoaded()) {
    UpdateProduct();
    co_return;
  }
  UpdateSpinButton(SpinButtonState::WaitResponse);
  // A store whose load failed earlier (say offline) would otherwise keep the page waiting for good.
  if (!store.IsStoreLoadInProgress()) store.Load(false);
}

bool SpecialWheel::ShowStoredReward() {
  const AccountViewModel* account = Account();
  const std::optional<FortuneWheelPendingReward> stored = account ? account->PendingSpecialWheelReward() : std::nullopt;
  if (!stored) return false;
  FortuneWheelItemModel won = stored->Slice;
  won.Index = stored->Index;
  ShowDrawn(won);  // its SpinComplete opens the popup
  return true;
}

void SpecialWheel::OnSpinStarted() {
  BaseWheel::OnSpinStarted();
  const std::optional<FortuneWheelItemModel>& won = Response();
  if (!won) return;
  // NOTE: the spin is used and its prize kept in one save before the turn shows anything: a kill after
  // it neither loses what the wheel shows nor leaves the spin to draw again.
  Raise(SpecialWheelSpanEvent());
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SpecialWheelPendingReward),
                                     nlohmann::json(FortuneWheelPendingReward{*won, won->Index})));
  if (AccountViewModel* account = Account()) account->SaveData(true);
}

engine::Color SpecialWheel::GetColor(int32_t index) const {
  if (index == max_item_index_)
    if (std::shared_ptr<const WheelModel> model = Model())
      if (std::optional<engine::Color> color = model->MostValuedSliceColor()) return *color;
  return BaseWheel::GetColor(index);
}

void SpecialWheel::UpdateProduct() {
  product_.reset();
  const GameConfigs* configs = Configs();
  if (configs && configs->ProductList()) {
    std::vector<const InAppProduct*> offered = configs->ProductList()->GetProductsByPlace(ProductPlaces::special_wheel);
    if (!offered.empty()) product_ = *offered.front();
  }
  const AccountViewModel* account = Account();
  const bool ownsSpin = account && account->HasSpecialWheel();
  std::string text = LocalizationUtils::GetLocalizedString(kSpinKey);
  std::optional<std::string> price;
  if (!ownsSpin && product_ && IAPManager::Instance().IsStoreLoaded()) {
    if (std::optional<IAPProductTemplate> storeProduct = IAPManager::Instance().GetProductByProductId(product_->ProductId))
      price = storeProduct->FormatedPrice;
  }
  if (price) text += "\n" + *price;
  if (spinText) spinText->text = text;
  // Without an owned spin and without a price there is nothing the button could do.
  UpdateSpinButton(ownsSpin || price ? SpinButtonState::Spin : SpinButtonState::WaitResponse);
}

void SpecialWheel::OnPurchaseButtonClicked() {
  if (IsSpinning()) return;
  const AccountViewModel* account = Account();
  if (account && account->HasSpecialWheel()) {
    Spin();
    return;
  }
  if (!product_) return;
  IAPManager::Instance().Purchase(product_->ProductId);
}

// NOTE: the store reports every purchase, also ones made elsewhere; a turning wheel keeps its button.
void SpecialWheel::OnPurchaseStart() {
  if (!IsSpinning()) UpdateSpinButton(SpinButtonState::Loading);
}

void SpecialWheel::OnPurchaseComplete(IAPManager*, const PurchaseCompleteArgs& args) {
  if (IsSpinning()) return;
  // NOTE: the account has granted the purchase when this runs, so the spin drawn here is owned.
  if (product_ && args.IsSuccess() && args.ProductId() == product_->ProductId && Spin()) return;
  UpdateSpinButton(SpinButtonState::Spin);
}

void SpecialWheel::OnLoadStoreComplete() {
  if (!IsSpinning()) UpdateProduct();
}

void SpecialWheel::OnSpinCompleted(WheelType) {
  const std::optional<FortuneWheelItemModel>& won = Response();
  if (!won) return;
  const ProductItem reward = won->Reward;
  // NOTE: the popup may hand the reward over after this wheel has gone (the app quitting), so the callback
  // holds a handle: the reward is paid whatever happened to the wheel.
  engine::Ref<SpecialWheel> self(this);
  MenuManager::Navigate(MenuType::RewardCollect,
                        RewardCollect::Args(std::vector<ProductItem>{reward}, std::nullopt, EconomyPlace::SpecialWheel,
                                            [self, reward](int64_t) {
                                              if (SpecialWheel* wheel = self.get()) wheel->OnRewardCollected(reward);
                                              else PayReward(reward, false);
                                            }));
}

void SpecialWheel::OnRewardCollected(const ProductItem& reward) {
  ClaimReward(reward, false);
  if (isActiveAndEnabled()) Initialize();
}

void SpecialWheel::ClaimReward(const ProductItem& reward, bool isRewarded) { PayReward(reward, isRewarded); }

// The popup saves after its callback, so the payment and the stored prize's end commit together.
void SpecialWheel::PayReward(const ProductItem& reward, bool isRewarded) {
  Raise(GemPurchasedEvent({reward}, EconomyPlace::SpecialWheel));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SpecialWheelPendingReward), nullptr));
  AnalyticFactory::Instance().Report(analytics::FortuneWheelRewardClaimed{kWheelType, isRewarded});
}

}  // namespace tovak::game
