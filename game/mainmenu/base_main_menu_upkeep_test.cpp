/*
 * Tests the work the main menu does around its rounds: paying for rewarded videos, resetting
 * unlocked board features on a timer, fetching content after a delay, and answering the remove-ads
 * button. The fixture shows a real menu in a simulated world with a manual UTC clock; a test sets
 * the configuration and player data, then raises events or steps the world and reads what the menu
 * recorded. Configuration and saved data go in before ShowMainMenu wherever the menu must start
 * with them. A second fixture goes on to the insufficient-balance popup by way of a refused play.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "engine/ui/rect_transform.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/localization_utils.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/insufficient_balance_menu.h"
#include "game/mainmenu/main_menu_test_util.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

using nlohmann::json;

constexpr int64_t kStartUtcMs = 1'800'000'000'000;

// A screen that resets its rewarded unlocks and records the videos that reach its hook.
class UpkeepTestMenu final : public testing::FixedOutcomeMainMenu<BaseMainMenu<game_module_test::StandInGameModel>> {
 public:
  int resets = 0;
  std::vector<AdPlaces> hookPlaces;

  bool UseBoardFeatureResetting() const override { return true; }

 protected:
  // Only counts, so a test can tell a reset that has not come from one that came twice.
  void ProcessBoardFeatureResetting() override { ++resets; }
  void OnRewardedVideoCompletedInternal(AdPlaces place) override { hookPlaces.push_back(place); }
};

// Records the keys whose content is fetched.
class RecordingCatalog final : public IContentCatalog {
 public:
  std::vector<std::string> downloads;
  engine::Task<std::vector<std::string>> CheckForCatalogUpdates() override { co_return std::vector<std::string>{}; }
  engine::Task<void> UpdateCatalogs(std::vector<std::string>) override { co_return; }
  // The key is recorded before the throw, so a failed fetch still appears in downloads and its
  // position in the order can be checked.
  engine::Task<void> DownloadDependenciesAsync(std::string key) override {
    downloads.push_back(key);
    if (key == "app.broken") throw std::runtime_error("no such content");
    co_return;
  }
};

class MainMenuUpkeepTest : public testing::MainMenuTest<UpkeepTestMenu> {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    DateUtils::SetClock(&utc);
  }
  // The catalog goes before the base tears the menu down; the clock stays until after it. The
  // clock must be detached here because utc is a member of this fixture and was installed by
  // address, so the pointer would outlive it.
  void TearDown() override {
    ContentCatalog::Install(nullptr);
    MainMenuTest::TearDown();
    DateUtils::SetClock(nullptr);
  }
  // Takes the place as text, as the event carries it, so tests can send unknown names and other
  // letter cases.
  static void VideoEnded(const std::string& place, StatusCode status = StatusCode::Success) {
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(status, place)));
  }
  int64_t NextResetTime() const { return account.NextBoardFeaturesResetTime(); }

  // Starts at a fixed instant, so a scheduled time can be compared exactly, as kStartUtcMs plus
  // the interval.
  ManualUtcClock utc{kStartUtcMs};
};

// A video's gems answer the request that asked for it: the main lobby's own button. The same place's video
// that anyone else asked for (the second-chance popup shared it once and paid twice) pays nothing here,
// and neither does an insufficient-balance video outside its popup; every successful place of a known
// name, whatever its case, still reaches the game's hook.
TEST_F(MainMenuUpkeepTest, OnlyTheMainLobbysOwnVideoPaysItsGemsAndEverySuccessfulPlaceReachesTheHook) {
  UseConfig({{"main_menu_rewarded_video_reward", 250}, {"insuffient_balance", {{"redirect", 1}, {"rewarded_video_reward", 500}}}});
  withFreeGemsVideo = true;
  ShowMainMenu();
  ASSERT_TRUE(menu->freeGemsVideoButton);
  GameModuleRegistry::Add(GameModule{.kind = "a game", .adPlaces = {{"game_rewarded", 40}}});  // a game's own place
  struct Case {
    const char* place;
    StatusCode status;
    bool pressed;  // the main lobby's button asked for the video
    int64_t gems;  // 0: nothing granted
    bool reachesHook;
  };
  // The first three rows vary one thing at a time for the lobby's place: a press with success pays
  // 250, success without a press pays nothing but reaches the hook, and a failure after a press
  // does neither. In the fourth row the button was pressed but another place's video ended, so the
  // press alone must not pay.
  const Case cases[] = {
      {"main_lobby_rewarded_video", StatusCode::Success, true, 250, true},
      {"main_lobby_rewarded_video", StatusCode::Success, false, 0, true},
      {"main_lobby_rewarded_video", StatusCode::UnknownError, true, 0, false},
      {"second_chance_rewarded", StatusCode::Success, true, 0, true},
      {"INSUFFICIENT_BALANCE", StatusCode::Success, false, 0, true},
      {"game_rewarded", StatusCode::Success, false, 0, true},
      {"no_such_place", StatusCode::Success, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + (c.pressed ? ", pressed" : ""));
    purchases.clear();
    menu->hookPlaces.clear();
    if (c.pressed) menu->freeGemsVideoButton->OnWatchRewardClicked();
    VideoEnded(c.place, c.status);
    // Ends the request a press may have left open, so the next case does not start with one in
    // progress.
    menu->freeGemsVideoButton->SetAdRequestInProgress(false);
    if (c.gems == 0) {
      EXPECT_TRUE(purchases.empty());
    } else {
      // A fatal check, as the next lines index the first purchase.
      ASSERT_EQ(purchases.size(), 1u);
      EXPECT_EQ(purchases[0].Items, std::vector<ProductItem>{ProductItem(ProductType::Gem, c.gems)});
      EXPECT_EQ(purchases[0].Place, EconomyPlace::Rewarded);
    }
    EXPECT_EQ(menu->hookPlaces.size(), c.reachesHook ? 1u : 0u);
  }
  // The last case cleared hookPlaces and its unknown place added nothing, so this mixed-case name
  // must account for the single entry.
  VideoEnded("Insufficient_Balance");
  ASSERT_EQ(menu->hookPlaces.size(), 1u);
  EXPECT_EQ(menu->hookPlaces[0], AdPlaces::insufficient_balance);
}

// Follows one reset from the unlock that schedules it to its single run after the round.
TEST_F(MainMenuUpkeepTest, AnUnlockSchedulesOneResetThatWaitsForTheRoundsEnd) {
  UseConfig({{"board_features_reset_interval", 10'000}});
  ShowMainMenu();
  SetPlayerData(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0);
  EXPECT_EQ(NextResetTime(), 0) << "nothing beyond the first board is unlocked";

  SetPlayerData(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 1);
  ASSERT_EQ(NextResetTime(), kStartUtcMs + 10'000);
  // Three seconds on, a fresh schedule would read start + 13'000; the check below expects the
  // first one, start + 10'000, to stand.
  utc.AdvanceMilliseconds(3'000);
  SetPlayerData(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), json::array({0, 2}));
  EXPECT_EQ(NextResetTime(), kStartUtcMs + 10'000) << "a further unlock does not move the pending reset";

  // Without gems for the bet Play is refused, and there would be no round for the reset to wait
  // for.
  GiveGems(100);
  machine->roundSeconds = 12;
  ASSERT_TRUE(menu->Play(false));
  // The 10 s interval has run out but the 12 s round has not, so the reset is due and held back.
  world.StepFor(10'500);
  EXPECT_TRUE(menu->IsResettingBoardFeatures());
  EXPECT_EQ(menu->resets, 0) << "the reset waits for the round";
  // Now 12.5 s since the round began, past its 12 s.
  world.StepFor(2'000);
  ASSERT_FALSE(menu->IsGameRunning());
  EXPECT_EQ(menu->resets, 1);
  EXPECT_FALSE(menu->IsResettingBoardFeatures());
  // Longer than the whole 10 s interval, so a timer that started itself again would show up as a
  // second reset.
  world.StepFor(15'000);
  EXPECT_EQ(menu->resets, 1) << "once";
}

TEST_F(MainMenuUpkeepTest, AResetScheduledInAnEarlierRunResumesWhenTheMenuIsShown) {
  UseConfig({{"board_features_reset_interval", 10'000}});
  // Stored before the menu is shown, as an earlier run would have left it. It is due after 4 s:
  // the check at 3 s finds nothing, the one at 4.5 s finds the reset.
  SetPlayerData(std::string(PlayerDataKeys::NextBoardFeatureResetTime), kStartUtcMs + 4'000);
  ShowMainMenu();
  world.StepFor(3'000);
  EXPECT_EQ(menu->resets, 0);
  world.StepFor(1'500);
  EXPECT_EQ(menu->resets, 1) << "no round runs: the reset comes at once";
}

TEST_F(MainMenuUpkeepTest, WithoutAnIntervalTheScheduledResetNeverComes) {
  UseConfig();
  ShowMainMenu();
  // A risk unlock schedules a reset as a board unlock does. With no interval configured the time
  // stops at INT64_MAX; a sum that wrapped to a negative value would lie in the past and look due
  // at once.
  SetPlayerData(std::string(PlayerDataKeys::LastUnlockedRiskIndex), 1);
  EXPECT_EQ(NextResetTime(), INT64_MAX) << "the sum saturates";
  world.StepFor(60'000);
  EXPECT_EQ(menu->resets, 0);
}

TEST_F(MainMenuUpkeepTest, TheMoreAppsContentIsFetchedThirtySecondsAfterTheMenuIsShown) {
  auto catalog = std::make_shared<RecordingCatalog>();
  ContentCatalog::Install(catalog);
  // The broken entry stands in the middle, so the fetch of "app.two" proves that one failure does
  // not end the run.
  UseConfig({{"more_apps_model",
              {{"items", json::array({{{"bundle", "app.one"}}, {{"bundle", "app.broken"}}, {{"bundle", "app.two"}}})}}}});
  ShowMainMenu();
  world.StepFor(29'000);
  EXPECT_TRUE(catalog->downloads.empty());
  // Capturing starts just before the 30 s mark, so the log check covers the downloads and not the
  // menu's start.
  engine::testing::LogCapture logs;
  // Brings the total to 30.5 s, just past the delay; at 29 s nothing had been fetched.
  world.StepFor(1'500);
  EXPECT_EQ(catalog->downloads, (std::vector<std::string>{"app.one", "app.broken", "app.two"}));
  EXPECT_TRUE(logs.Texts(engine::LogLevel::Error).empty()) << "a failed download is no error of the screen";
}

TEST_F(MainMenuUpkeepTest, WithAdsRemovedTheRemoveAdsButtonShowsItsTooltip) {
  // The first click opens this menu, so it needs a template to be built from.
  menu_test::RegisterMenuTemplate<MenuType::RemoveAds>({});
  auto* tooltips = world.Create("Tooltips")->AddComponent<TooltipManager>();
  ShowMainMenu();
  menu->removeAdsTooltipParent = world.Create("RemoveAdsButton", menu->gameObject())->AddComponent<engine::RectTransform>();
  const std::string message = LocalizationUtils::GetLocalizedString("REMOVED_ADS_TOOLTIP");

  menu->OnRemoveAdsBtnClicked();
  Settle();
  EXPECT_EQ(Current(), MenuType::RemoveAds);
  EXPECT_FALSE(tooltips->IsShowing(message));
  // Back to the main menu, so that the second click starts from the same place as the first.
  MenuManager::ReturnPreviousMenu();
  Settle();

  // The purchase is the one thing that differs between the two clicks: before it the click opens
  // the menu, after it the click stays on the main menu and shows the tooltip.
  Raise(GemPurchasedEvent({ProductItem(ProductType::RemoveAds, 1)}, EconomyPlace::Purchase));
  menu->OnRemoveAdsBtnClicked();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  EXPECT_TRUE(tooltips->IsShowing(message));
  world.StepFor(6'000);
  EXPECT_FALSE(tooltips->IsShowing(message)) << "shown for 5 s";
}

// Opens the popup the way a player meets it, by a play the balance cannot cover. The layout is
// registered before that play, because the refusal is what opens the popup. A fatal failure in
// SetUp keeps the test body from running, so tests may use popup without a null check.
class InsufficientBalanceMenuTest : public MainMenuUpkeepTest {
 protected:
  void SetUp() override {
    MainMenuUpkeepTest::SetUp();
    RegisterInsufficientBalanceLayout();
    UseConfig({{"insuffient_balance", {{"redirect", 1}, {"rewarded_video_reward", 500}}}});
    ShowMainMenu();
    ASSERT_FALSE(menu->Play(false)) << "no gems for the bet";
    Settle();
    ASSERT_EQ(Current(), MenuType::InsufficientBalance);
    // The cast gives null for a menu of another type, which the next check catches.
    popup = dynamic_cast<InsufficientBalanceMenu*>(MenuManager::Service()->GetMenu(MenuType::InsufficientBalance));
    ASSERT_NE(popup, nullptr);
  }
  InsufficientBalanceMenu* popup = nullptr;
};

// The counterpart of the unpaid insufficient-balance video in the table above: with the popup
// open, the same place pays. The configured 500 must appear in the text, in the purchase and in
// the balance.
TEST_F(InsufficientBalanceMenuTest, AWatchedVideoPaysTheModelsGemsAndReturnsToTheMainMenu) {
  EXPECT_EQ(popup->descriptionText->text, LocalizationUtils::GetLocalizedString("INSUFFICIENT_BALANCE", {int64_t{500}}));
  EXPECT_EQ(popup->rewardedVideoButton->adPlace, AdPlaces::insufficient_balance);
  // One report of the ad policy: the popup returns and the main menu, still subscribed beneath it, pays.
  popup->rewardedVideoButton->OnWatchRewardClicked();
  VideoEnded("insufficient_balance");
  Settle();
  EXPECT_EQ(Current(), MenuType::Main);
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].Items[0].Value(), 500);
  EXPECT_EQ(purchases[0].Place, EconomyPlace::InsufficientBalance);
  // Equal to the reward alone, so it was credited once.
  EXPECT_EQ(account.SoftCurrencyBalance(), 500);
}

TEST_F(InsufficientBalanceMenuTest, RejectingReturnsAndOpensTheStore) {
  popup->rejectButton->onClick.Invoke();
  // Lets both the return and the opening of the store finish before the current menu is read.
  Settle();
  EXPECT_EQ(Current(), MenuType::Store);
  EXPECT_TRUE(purchases.empty());
}

}  // namespace
}  // namespace tovak::game
