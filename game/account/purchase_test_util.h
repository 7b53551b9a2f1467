#pragma once
// One run of the app's purchase path, for the purchase tests: an engine on the manual clock with the app's
// prefs attached (committed at the end of every frame that changed them), the store facade over the
// purchasing stand-in and its own store, the analytics facade over two record sinks, the account and the
// analytics helper, made in the order the app makes them. Main thread of the test (or of a forked child).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/key_value_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/store_kill_test_util.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/in_app_product.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/analytics/analytic_helper.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/common/online_services_initializer.h"
#include "game/services/services_events.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::game::purchase_test {

// What one purchase of each gem product grants.
inline constexpr int64_t kSmallGems = 100;
inline constexpr int64_t kBigGems = 10000;

// The tests buy gems_small as odd transactions and gems_big as even ones, so the gems every transaction
// up to a number grants are known.
inline std::string ProductOf(int64_t transactionNumber) { return transactionNumber % 2 ? "gems_small" : "gems_big"; }
inline int64_t GemsOf(int64_t transactionNumber) { return transactionNumber % 2 ? kSmallGems : kBigGems; }
inline int64_t NumberOf(const std::string& transactionId) { return std::stoll(transactionId.substr(4)); }  // "txn_<n>"

using engine::prefs_test::ObservedStore;

class PurchaseRun {
 public:
  // Starts the run and loads the store; the purchases it still holds are delivered in the next frame.
  PurchaseRun(std::shared_ptr<engine::KeyValueStore> appStore, std::shared_ptr<engine::KeyValueStore> purchasingStore,
              std::shared_ptr<sdk::analytics::RecordSink> analytics, std::shared_ptr<sdk::analytics::RecordSink> attribution,
              const std::string& catalogueProducts =
                  R"([{"productId":"gems_small","items":[{"product_type":0,"value":100}]},
                      {"productId":"gems_big","items":[{"product_type":0,"value":10000}]}])") {
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(std::move(appStore));
    engine::Prefs::AttachTo(world.GetEngine());

    service = sdk::purchasing::PurchasingService::Create(std::move(purchasingStore));
    service->SetCatalogue({{"gems_small", {"100 Gems", "$0.99", "USD", 0.99}, true},
                           {"gems_big", {"10000 Gems", "$9.99", "USD", 9.99}, true},
                           {"gems_empty", {"Nothing", "$0.49", "USD", 0.49}, true}});
    service->SetOffersUnlisted(false);
    sdk::purchasing::PurchasingService::SetDefaultInstance(service);

    sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(std::move(analytics)));
    sdk::attribution::AttributionService::SetDefaultInstance(
        std::make_shared<sdk::attribution::AttributionService>(std::move(attribution)));
    AnalyticAttribution::SetConfigs({"app-token", "purchase-token"});
    ResetAnalytics();
    AnalyticFactory::Instance().Touch();

    IAPManager::ResetForTests();
    IAPManager::Init();
    for (const char* id : {"gems_small", "gems_big", "gems_empty"}) IAPManager::Instance().AddProduct(id, StoreProductType::Consumable);
    catalogue.Products = nlohmann::json::parse(catalogueProducts).get<std::vector<InAppProduct>>();
    account.SetCatalogueSource([this] { return &catalogue; });
    auto bag = account.InitializeAccountAsync();
    auto inventory = account.InitializeInventoryAsync();
    world.RunWithPoolDrained(bag);
    world.RunWithPoolDrained(inventory);
    helper = std::make_unique<AnalyticHelper>();
    IAPManager::Instance().Load();
  }

  ~PurchaseRun() {
    helper.reset();
    account.Dispose();
    engine::Prefs::Detach();
    IAPManager::ResetForTests();
    sdk::purchasing::PurchasingService::SetDefaultInstance(nullptr);
    ResetAnalytics();
    sdk::analytics::AnalyticsService::SetDefaultInstance(nullptr);
    sdk::attribution::AttributionService::SetDefaultInstance(nullptr);
    AnalyticAttribution::SetConfigs({});
    engine::Prefs::SetStore(nullptr);
    PrefsUtils::ClearCacheForTests();
    EventBus::ClearAllSubscribersForTests();
  }
  PurchaseRun(const PurchaseRun&) = delete;
  PurchaseRun& operator=(const PurchaseRun&) = delete;

  // Buys the product the next transaction's number stands for (ProductOf).
  void BuyNext() { IAPManager::Instance().Purchase(ProductOf(service->NextTransactionNumber())); }
  // Steps until the store holds no purchase and every write is committed; false when that takes too long.
  bool Settle(int maxFrames = 600) {
    return world.StepUntil(
        [&] { return service->PendingPurchases().empty() && !engine::Prefs::Store()->HasUnsavedChanges(); }, maxFrames);
  }
  std::vector<std::string> Granted() const {
    return account.AccountService()->TryGetProperty<std::vector<std::string>>("gtx", {});
  }

  engine::testing::World world;
  std::shared_ptr<sdk::purchasing::PurchasingService> service;
  InAppProductList catalogue;
  AccountViewModel account;
  std::unique_ptr<AnalyticHelper> helper;

 private:
  static void ResetAnalytics() {
    AnalyticFactory::ResetForTests();
    OnlineServicesInitializer::ResetForTests();
    sdk::remoteconfig::OnlineServicesSdk::ResetForTests();
  }
};

// The transaction ids of the attribution purchase records, and the number of analytics purchase events.
inline std::vector<std::string> AttributedTransactions(const std::vector<sdk::analytics::Record>& records) {
  std::vector<std::string> ids;
  for (const sdk::analytics::Record& record : records)
    if (record.contains("transaction_id")) ids.push_back(record["transaction_id"]);
  return ids;
}
inline size_t PurchaseEvents(const std::vector<sdk::analytics::Record>& records) {
  size_t count = 0;
  for (const sdk::analytics::Record& record : records) count += record.value("event", "") == "purchase";
  return count;
}

}  // namespace tovak::game::purchase_test
