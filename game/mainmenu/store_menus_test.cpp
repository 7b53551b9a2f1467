/*
 * Drives the store and remove-ads popups inside a started application, from the registered layouts
 * through loading, purchases and rewarded videos to the account balance. The fixture starts the
 * app with a fixed catalogue, and its helpers open menus, wait for navigation to end and read the
 * list as shown. Purchase results and store load failures are set on the purchasing service
 * beforehand, and the app is then stepped until the effect appears. The tests first assert that
 * the app has started, since the rest depends on it.
 */
#include "game/shell/menus/store_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/mainmenu/store_item_loader.h"
#include "game/mainmenu/store_list_test_util.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/services/ads/ad_events.h"
#include "game/shell/menus/remove_ads_menu.h"
#include "game/shell/startup/started_app_test_util.h"
#include "game/shell/widgets/store_by_state.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game {
namespace {

using sdk::purchasing::PurchaseOutcome;
using sdk::purchasing::PurchasingService;
using testing::StartedApp;

// Three gem packs in the store, one offer to remove ads, and a free tile at list position 1.
const char* kCatalogue = R"({"products":[
  {"productId":"gems_1","items":[{"product_type":0,"value":500}],"places":["store"],"more":20},
  {"productId":"gems_2","items":[{"product_type":0,"value":1200}],"places":["store"]},
  {"productId":"gems_3","items":[{"product_type":0,"value":3000}],"places":["store"]},
  {"productId":"no_ads","items":[{"product_type":1,"value":1}],"places":["remove_ads"]}],
  "rewarded":{"order":1,"item":{"product_type":0,"value":300}}})";

// The reward popups are registered as well because the free tile navigates to the collect popup.
void RegisterLayouts() {
  RegisterStoreAndSettingsLayouts();
  RegisterRewardPopupLayouts();
}

class StoreMenusTest : public ::testing::Test {
 protected:
  StoreMenusTest() : app(RegisterLayouts, {{"iap_products", kCatalogue}}) {}

  void Open(MenuType type) {
    MenuManager::Navigate(type);
    Settle();
  }
  // Navigation takes several steps, so menus are inspected only after it has ended, plus one
  // further step. If it never ends within 200 steps, the ASSERT leaves this helper and not the
  // calling test.
  void Settle() {
    ASSERT_TRUE(app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
    app.run.Step();
  }
  template <class T>
  T* Menu(MenuType type) const {
    // Gives null when the menu registered for the type is of another class.
    return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
  }
  StoreItemLoader* Loader(MenuType type) const {
    // The true includes inactive objects: the loader sits in the Ready group, which is off while
    // the store is loading.
    return MenuManager::Service()->GetMenu(type)->gameObject()->GetComponentInChildren<StoreItemLoader>(true);
  }
  // The list as shown: each active tile's gem text ("free 300" for the rewarded tile), in child order.
  std::vector<std::string> Shown(MenuType type) const {
    return testing::ShownStoreTiles(*Loader(type)->contentParent->transform());
  }
  PurchasingService& Purchasing() const { return *PurchasingService::DefaultInstance(); }
  // The store loads as the main menu shows; a forced load that fails leaves it not loaded, as before that.
  void UnloadStore() {
    // The load is forced because the store may be loaded already, and exactly one failure is
    // queued for it to use up. Once this returns, the next load succeeds unless a test queues
    // another failure.
    Purchasing().FailNextInitializations(1);
    IAPManager::Instance().Load(true);
    ASSERT_TRUE(app.run.StepUntil([] { return !IAPManager::Instance().IsStoreLoadInProgress(); }, 60));
    ASSERT_FALSE(IAPManager::Instance().IsStoreLoaded());
  }

  StartedApp app;
};

TEST_F(StoreMenusTest, TheStoreListsItsPacksWithTheFreeTileAtItsPlaceAndReportsTheOpening) {
  ASSERT_TRUE(app.started);
  Open(MenuType::Store);
  ASSERT_EQ(app.CurrentMenu(), MenuType::Store);
  auto* store = Menu<StoreMenu>(MenuType::Store);
  EXPECT_FALSE(store->restoreBtn->gameObject()->activeSelf()) << "hidden every time the store opens";
  EXPECT_EQ(Shown(MenuType::Store), (std::vector<std::string>{"500", "free 300", "1.200", "3.000"}));

  // Three rather than the four entries shown above, because the rewarded tile does not belong to
  // the pool. Index 1 here is therefore gems_2 and not the free tile.
  std::vector<StoreItem*> tiles = Loader(MenuType::Store)->ActiveItems();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_TRUE(tiles[0]->moreText->gameObject()->activeSelf());
  // gems_1 is the one product with a "more" value in the catalogue, and its 20 ends up in the
  // label.
  EXPECT_EQ(tiles[0]->moreText->text, LocalizationUtils::GetLocalizedString("PRODUCT.MORE_LABEL", {20}));
  EXPECT_FALSE(tiles[1]->moreText->gameObject()->activeSelf()) << "no bonus, no label";
  EXPECT_EQ(tiles[1]->priceText->text, tiles[1]->Product()->Price().value_or("?"));
  EXPECT_FALSE(tiles[1]->priceText->text.empty());

  // Counted before the store is opened a second time, so the records cover a single opening.
  int opened = 0;
  for (const std::string& line : sdk::analytics::testing::RecordLines(*app.run.sink))
    if (line.find("store_open") != std::string::npos && line.find("game_table") != std::string::npos) ++opened;
  EXPECT_EQ(opened, 1);

  MenuManager::ReturnPreviousMenu();
  Settle();
  Open(MenuType::Store);
  EXPECT_EQ(Shown(MenuType::Store), (std::vector<std::string>{"500", "free 300", "1.200", "3.000"})) << "the tiles reused";
  // Three packs and the free tile; a higher count would mean that reopening had created tiles
  // instead of reusing them.
  EXPECT_EQ(Loader(MenuType::Store)->contentParent->transform()->childCount(), 4);
}

TEST_F(StoreMenusTest, WatchingTheFreeTilesVideoEndsInTheCollectPopupThatPaysTheItem) {
  ASSERT_TRUE(app.started);
  Open(MenuType::Store);
  // Taken before the video, so the final check measures the 300 gems of the catalogue's rewarded
  // entry whatever the starting balance is.
  const int64_t before = app.Account().SoftCurrencyBalance();
  auto* free = Loader(MenuType::Store)->RewardedItem();
  ASSERT_NE(free, nullptr);
  // Presses the button instead of raising the completion event, so the request, the video and the
  // navigation all run. The generous step limit leaves time for that.
  free->gameObject()->GetComponentInChildren<BaseRewardedVideoBtn>()->OnWatchRewardClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, 300));
  auto* popup = Menu<RewardCollect>(MenuType::RewardCollect);
  popup->OnCollectButtonClick(false);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.Account().SoftCurrencyBalance() == before + 300; }, 100));
}

TEST_F(StoreMenusTest, TheRemoveAdsOfferListsOnlyItsPlaceAndClosesOnceAPurchaseSucceeds) {
  ASSERT_TRUE(app.started);
  Open(MenuType::RemoveAds);
  ASSERT_EQ(app.CurrentMenu(), MenuType::RemoveAds);
  EXPECT_EQ(Shown(MenuType::RemoveAds), std::vector<std::string>{""}) << "one tile and never the free one";

  // The queued outcome applies to the next purchase alone. The second press below has nothing
  // queued and goes through.
  Purchasing().QueuePurchaseOutcome(PurchaseOutcome::PurchasingUnavailable);
  StoreItem* offer = Loader(MenuType::RemoveAds)->ActiveItems().at(0);
  offer->OnPurchaseBtnClicked();
  app.run.StepFor(1000);
  EXPECT_EQ(app.CurrentMenu(), MenuType::InfoBox) << "the player is told why";
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_EQ(app.CurrentMenu(), MenuType::RemoveAds) << "a failed purchase leaves the offer open";

  // The same tile is used again, which also shows that the failed attempt did not leave it
  // blocked.
  offer->OnPurchaseBtnClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 100));
  EXPECT_TRUE(app.Account().HasRemoveAds());
}

TEST_F(StoreMenusTest, LeavingAStoreTopsTheBalanceUpToTheGamesMinimumForPlay) {
  ASSERT_TRUE(app.started);
  struct Case {
    MenuType menu;
    int64_t balance;
    int64_t minimum;
    std::vector<int64_t> granted;
  };
  // A balance of 40 against a minimum of 100 is topped up by 60 in either menu. A balance already
  // at 100 gets nothing, and neither does 40 when the minimum is 0.
  const std::vector<Case> cases = {
      {MenuType::Store, 40, 100, {60}},
      {MenuType::RemoveAds, 40, 100, {60}},
      {MenuType::Store, 100, 100, {}},
      {MenuType::Store, 40, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " of " + std::to_string(c.minimum));
    // Balance and minimum are set before the menu opens, because the cases share one app and each
    // would otherwise start from the result of the one before.
    app.SetBalance(c.balance);
    app.Account().MinBalanceForPlay = c.minimum;
    Open(c.menu);
    // Recording starts once the menu is open, so it catches what leaving grants. Being local to
    // the loop, it begins empty for each case.
    testing::Recorded<GemPurchasedEvent> grants;
    MenuManager::ReturnPreviousMenu();
    Settle();
    std::vector<int64_t> granted;
    for (const GemPurchasedEvent& e : grants.messages) {
      EXPECT_EQ(e.Place, EconomyPlace::InsufficientBonusStore);
      for (const ProductItem& item : e.Items) granted.push_back(item.Value());
    }
    EXPECT_EQ(granted, c.granted);
    // The expected balance is the larger of the two numbers: 100 for the first three cases and 40
    // for the last.
    EXPECT_EQ(app.Account().SoftCurrencyBalance(), std::max(c.balance, c.minimum));
  }
}

TEST_F(StoreMenusTest, AFreeTilesVideoOpensTheCollectPopupWithTheCataloguesItem) {
  ASSERT_TRUE(app.started);
  Open(MenuType::Store);
  auto* tile = MenuManager::Service()->GetMenu(MenuType::Store)->gameObject()->GetComponentInChildren<RewardedStoreItem>(true);
  // The free tile is created when the list fills, so the lookup is repeated until the tile exists.
  ASSERT_TRUE(app.run.StepUntil([&] {
    tile = MenuManager::Service()->GetMenu(MenuType::Store)->gameObject()->GetComponentInChildren<RewardedStoreItem>(true);
    return tile != nullptr;
  }, 60));
  ASSERT_TRUE(tile->rewardedVideoButton);
  // Each case breaks one of three conditions and keeps the other two: the video must succeed, be
  // for this place, and have been asked for by this button.
  struct Case {
    const char* place;
    StatusCode status;
    bool pressed;  // the tile's button asked for the video
  };
  for (const Case& c : {Case{RewardedStoreItem::kPlace, StatusCode::UserSkipped, true},
                        Case{"main_lobby_rewarded_video", StatusCode::Success, true},
                        Case{RewardedStoreItem::kPlace, StatusCode::Success, false}}) {
    if (c.pressed) tile->rewardedVideoButton->OnWatchRewardClicked();
    // The completion is raised by hand, so the test picks its status and place without waiting for
    // a video.
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(c.status, c.place)));
    // Clears the request left by the press. The last case depends on it, as it must run with no
    // request pending from the button.
    tile->rewardedVideoButton->SetAdRequestInProgress(false);
    Settle();
    EXPECT_EQ(app.CurrentMenu(), MenuType::Store) << "another place's, a failed or another request's video does nothing";
  }
  // Now all three conditions hold at once, so the same event leads to the collect popup.
  tile->rewardedVideoButton->OnWatchRewardClicked();
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, RewardedStoreItem::kPlace)));
  Settle();
  ASSERT_EQ(app.CurrentMenu(), MenuType::RewardCollect);
  EXPECT_FALSE(Menu<StoreMenu>(MenuType::Store)->IsShowing()) << "the store closed";
  // Reads the arguments the popup was opened with, so the reward is checked without collecting it.
  const auto* args = MenuManager::Service()->GetMenu(MenuType::RewardCollect)->LatestParams().Get<RewardCollect::Args>();
  ASSERT_NE(args, nullptr);
  ASSERT_TRUE(args->Rewards().has_value());
  EXPECT_EQ(*args->Rewards(), std::vector<ProductItem>{ProductItem(ProductType::Gem, 300)});
  EXPECT_FALSE(args->AdRewards().has_value());
  EXPECT_EQ(args->Place(), EconomyPlace::Rewarded);
}

// The main menu shows before the start-up loads the store, so the store opened at once finds it unloaded.
TEST_F(StoreMenusTest, TheStorePageLoadsOnceWhileOpenedAgainAndShowsTheListWhenLoaded) {
  ASSERT_TRUE(app.started);
  UnloadStore();
  // Set after UnloadStore, so the delay slows the load under test and not the failing one that
  // came before it.
  Purchasing().SetAnswerDelayMs(2000);
  // The baseline already includes the failed load from UnloadStore, so the later check counts only
  // what the two openings started.
  const int loadsBefore = Purchasing().InitializeCount();
  Open(MenuType::Store);
  auto* page = MenuManager::Service()->GetMenu(MenuType::Store)->gameObject()->GetComponentInChildren<StoreByState>(true);
  EXPECT_EQ(page->CurrentState(), StoreByState::State::Loading);
  // Empty because the Ready group has not been turned on, so the loader has not filled its list
  // yet.
  EXPECT_TRUE(Shown(MenuType::Store).empty());
  MenuManager::ReturnPreviousMenu();
  Settle();
  Open(MenuType::Store);
  // The page found at the first opening is still in use at the second, and it picks up the load
  // that is already running.
  EXPECT_EQ(page->CurrentState(), StoreByState::State::Loading);
  EXPECT_EQ(Purchasing().InitializeCount(), loadsBefore + 1) << "no second load while one runs";

  ASSERT_TRUE(app.run.StepUntil([&] { return page->CurrentState() == StoreByState::State::Ready; }, 60));
  EXPECT_EQ(Shown(MenuType::Store), (std::vector<std::string>{"500", "free 300", "1.200", "3.000"}));
}

TEST_F(StoreMenusTest, AFailedLoadOffersARetryThatLoadsAgain) {
  ASSERT_TRUE(app.started);
  UnloadStore();
  // UnloadStore used up its own failure, so another is queued for the load that opening the store
  // starts.
  Purchasing().FailNextInitializations(1);
  Open(MenuType::Store);
  auto* page = MenuManager::Service()->GetMenu(MenuType::Store)->gameObject()->GetComponentInChildren<StoreByState>(true);
  ASSERT_TRUE(app.run.StepUntil([&] { return page->CurrentState() == StoreByState::State::Retry; }, 60));
  // No failure remains at this point, so the retry's load succeeds and the page moves from Retry
  // to Ready.
  page->OnRetryBtnClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return page->CurrentState() == StoreByState::State::Ready; }, 60));
  // Three packs and the free tile, filled for the first time once the page became ready.
  EXPECT_EQ(Shown(MenuType::Store).size(), 4u);
}

}  // namespace
}  // namespace tovak::game
