#pragma once
// The store facade over a scripted purchasing service, on the manual clock, for the facade's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/prefs/memory_store.h"
#include "engine/testing/world.h"
#include "game/services/iap/iap_manager.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game::testing {

namespace purchasing = sdk::purchasing;

inline std::vector<purchasing::CatalogueProduct> TestCatalogue() {
  return {{"gems_1", {"500 Gems", "$0.99", "USD", 0.99}, true},
          {"gems_2", {"1200 Gems", "$1.99", "USD", 1.99}, true},
          {"gems_3", {"3000 Gems", "$4.99", "USD", 4.99}, false}};
}

class IAPTest : public ::testing::Test {
 protected:
  IAPTest() {
    engine::Application::SetFacts({});
    StartRun();
  }
  ~IAPTest() override {
    IAPManager::ResetForTests();
    purchasing::PurchasingService::SetDefaultInstance(nullptr);
    engine::Application::SetFacts({});
  }

  // A fresh facade over a fresh service on the same kept store, as at the start of a run.
  void StartRun() {
    subscriptions.Clear();
    IAPManager::ResetForTests();
    service = purchasing::PurchasingService::Create(store);
    service->SetCatalogue(TestCatalogue());
    service->SetOffersUnlisted(false);
    purchasing::PurchasingService::SetDefaultInstance(service);
    IAPManager::Init();
    for (const char* id : {"gems_1", "gems_2", "gems_3"}) Iap().AddProduct(id, StoreProductType::Consumable);
    purchases.clear();
    loads.clear();
    subscriptions.Add(Iap().OnPurchaseCompleteEvent.Subscribe(
        [this](IAPManager*, const PurchaseCompleteArgs& args) { purchases.push_back(args); }));
    subscriptions.Add(Iap().OnLoadStoreCompleteEvent.Subscribe(
        [this](IAPManager*, const LoadStoreCompleteArgs& args) { loads.push_back(args); }));
  }
  IAPManager& Iap() { return IAPManager::Instance(); }
  void LoadStore() {
    Iap().Load();
    world.Step();
    ASSERT_TRUE(Iap().IsStoreLoaded());
  }
  void Buy(const std::string& id) {
    Iap().Purchase(id);
    world.Step();
  }

  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<purchasing::PurchasingService> service;
  std::vector<PurchaseCompleteArgs> purchases;
  std::vector<LoadStoreCompleteArgs> loads;
  engine::SubscriptionSet subscriptions;  // the test's own, to the facade of the current run
};

}  // namespace tovak::game::testing
