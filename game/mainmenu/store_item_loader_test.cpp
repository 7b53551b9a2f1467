/*
 * Checks how the loader refills its list when the catalogue changes between two showings.
 * UseCatalogue loads a configuration and publishes it through the application root, MakeLoader
 * builds a loader with bare tiles, and Reopen runs its OnEnable again. The tests compare the
 * visible tile texts, in child order, and the number of children kept under the content.
 */
#include "game/mainmenu/store_item_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/mainmenu/store_list_test_util.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {
namespace {

// Three gem packs and a remove-ads offer, with the free tile at list position 1.
const char* kFullCatalogue = R"({"products":[
  {"productId":"gems_1","items":[{"product_type":0,"value":500}],"places":["store"]},
  {"productId":"gems_2","items":[{"product_type":0,"value":1200}],"places":["store"]},
  {"productId":"gems_3","items":[{"product_type":0,"value":3000}],"places":["store"]},
  {"productId":"no_ads","items":[{"product_type":1,"value":1}],"places":["remove_ads"]}],
  "rewarded":{"order":1,"item":{"product_type":0,"value":300}}})";
// One pack offered at both places, and no free tile.
const char* kSmallCatalogue = R"({"products":[
  {"productId":"gems_9","items":[{"product_type":0,"value":9000}],"places":["store","remove_ads"]}]})";

// Loaders over plain tiles that show their gem amount, with the application root's configuration
// holding the catalogue of the test.
class StoreItemLoaderTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    IAPManager::Init();  // a loaded configuration registers its catalogue's products with the store
  }
  void TearDown() override {
    // The root holds a plain pointer to this fixture's configs member, so it is cleared before the
    // managers behind the configuration are reset.
    root.configs = nullptr;
    RemoteConfigManager::ResetForTests();
    IAPManager::ResetForTests();
    SelectionTest::TearDown();
  }

  void UseCatalogue(const char* catalogue) {
    engine::testing::LogCapture quiet;  // a configuration without a remote one logs its missing models
    // A test may call this twice, so the remote configuration of the previous catalogue is dropped
    // before the next one loads.
    RemoteConfigManager::ResetForTests();
    nlohmann::json defaults = {{"iap_products", nlohmann::json::parse(catalogue)}};
    configs = nlohmann::json{{"tovakApp", static_cast<int32_t>(TovakApp::Corvane)}, {"defaultConfig", defaults}}
                  .get<GameConfigs>();
    auto load = configs.Load();
    // A failed ASSERT returns from this helper alone and the test goes on, with the root not yet
    // pointed at the new configuration.
    ASSERT_TRUE(world.StepUntilWithPoolDrained([&] { return load.IsCompleted(); }));
    root.configs = &configs;
  }
  StoreItemLoader* MakeLoader(ProductPlaces place) {
    engine::GameObject* object = world.Create("Loader");
    // The object is off while the component is added and filled in. Awake returns without making a
    // pool when the template is unset, so the fields must be in place before the object is turned
    // on below.
    object->SetActive(false);
    auto* loader = object->AddComponent<StoreItemLoader>();
    loader->productPlace = place;
    loader->contentParent = world.Create("Content", object)->AddComponent<engine::RectTransform>();
    loader->storeItemTemplate = engine::Prefab<StoreItem>::Make("StoreItem", [](engine::GameObject* parent) {
      engine::GameObject* tile = engine::GameObject::Create("StoreItem", parent);
      auto* item = tile->AddComponent<StoreItem>();
      // The tile has no price, bonus label or button; the gem text is the one part these tests
      // read.
      item->diamondTxt = tile->AddComponent<engine::Text>();
      return item;
    });
    // No video button is set, so the tile's OnEnable skips its subscription and the test needs no
    // ads.
    loader->rewardedStoreItemTemplate = engine::Prefab<RewardedStoreItem>::Make("Free", [](engine::GameObject* parent) {
      engine::GameObject* tile = engine::GameObject::Create("Free", parent);
      auto* item = tile->AddComponent<RewardedStoreItem>();
      item->productText = tile->AddComponent<engine::Text>();
      return item;
    });
    object->SetActive(true);
    return loader;
  }
  // Turning the object off and on runs OnEnable again but not Awake, so the pool and its tiles
  // carry over from the previous showing.
  static void Reopen(StoreItemLoader& loader) {
    loader.gameObject()->SetActive(false);
    loader.gameObject()->SetActive(true);
  }
  static std::vector<std::string> Shown(const StoreItemLoader& loader) {
    return testing::ShownStoreTiles(*loader.contentParent->transform());
  }

  GameConfigs configs;
};

TEST_F(StoreItemLoaderTest, AListShownAgainWithFewerProductsReusesItsTilesAndLeavesTheRestInactive) {
  UseCatalogue(kFullCatalogue);
  StoreItemLoader* store = MakeLoader(ProductPlaces::store);
  ASSERT_EQ(Shown(*store), (std::vector<std::string>{"500", "free 300", "1.200", "3.000"}));

  // One product now needs one tile. Two pooled tiles and the free one go inactive but remain
  // children, which is why the count below stays at 3 + 1 = 4.
  UseCatalogue(kSmallCatalogue);
  Reopen(*store);
  EXPECT_EQ(Shown(*store), std::vector<std::string>{"9.000"});
  EXPECT_EQ(store->contentParent->transform()->childCount(), 4) << "the three tiles and the free one, kept";
  EXPECT_FALSE(store->RewardedItem()->gameObject()->activeSelf());

  UseCatalogue(kFullCatalogue);
  Reopen(*store);
  EXPECT_EQ(Shown(*store), (std::vector<std::string>{"500", "free 300", "1.200", "3.000"})) << "the free tile is back";
  // Still four children: the second full fill took back the inactive tiles and created none.
  EXPECT_EQ(store->contentParent->transform()->childCount(), 4);
}

TEST_F(StoreItemLoaderTest, ARemoveAdsListNeverShowsTheFreeTile) {
  // This catalogue does have a rewarded entry and the loader has a template for it, so the place
  // alone keeps the free tile out.
  UseCatalogue(kFullCatalogue);
  StoreItemLoader* offer = MakeLoader(ProductPlaces::remove_ads);
  EXPECT_EQ(Shown(*offer), std::vector<std::string>{""}) << "its one offer, which carries no gems";
  // A null here means that the tile was never created, which is stronger than its being hidden.
  EXPECT_EQ(offer->RewardedItem(), nullptr);

  UseCatalogue(kSmallCatalogue);
  // gems_9 is listed for both places, so the list now shows a gem amount where the earlier offer
  // had none.
  Reopen(*offer);
  EXPECT_EQ(Shown(*offer), std::vector<std::string>{"9.000"});
}

}  // namespace
}  // namespace tovak::game
