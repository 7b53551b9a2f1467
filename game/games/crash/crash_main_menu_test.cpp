// The rocket and plane round in the started app: the crash point drawn at take-off, the bet spent once,
// the cash-out paid once (capped at the crash point, refused once the flight's time is over), the crash,
// the three offers (each granted only for its own popup's video) and a flight that the screen's hiding
// ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "game/games/crash/crash_layouts.h"
#include "game/games/crash/crash_offer_menus.h"
#include "game/games/crash/crash_test_util.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/services/ads/ad_events.h"

namespace tovak::game {
namespace {

using crash_test::CrashApp;
using crash_test::Finishes;
using crash_test::StraightModel;

constexpr int64_t kStart = 50000;

TEST(CrashPayoutTest, TheProductIsSinglePrecisionAndTruncated) {
  struct Case {
    float multiplier;
    int64_t bet;
    int64_t paid;
    const char* shown;
  };
  const Case cases[] = {{1.9f, 3, 5, "6"}, {2.347f, 100, 234, "235"}, {0.5f, 1, 0, "0"}, {25, 1, 25, "25"}, {1.01f, 1000, 1010, "1,010"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    const float product = CashOutProduct(c.multiplier, c.bet);
    EXPECT_EQ(RewardOfProduct(product), c.paid);
    EXPECT_EQ(EarningText(product), std::string("+ ") + kGemSpriteTag + c.shown);
  }
  EXPECT_EQ(RewardOfProduct(-3), 0);
  EXPECT_EQ(MaxMultiplierText(100), "100x");
  EXPECT_EQ(MaxMultiplierText(2.5f), "2.5x");
  EXPECT_EQ(BoardSizeFor(true, true), CrashBoardSize::Regular);
  EXPECT_EQ(BoardSizeFor(false, true), CrashBoardSize::OnlyBoardSelection);
  EXPECT_EQ(BoardSizeFor(true, false), CrashBoardSize::OnlyRiskSelection);
  EXPECT_EQ(BoardSizeFor(false, false), CrashBoardSize::Enlarged);
}

TEST(CrashMainMenuTest, TakeOffDrawsTheCrashPointFromTheStoredSamplerAndSpendsTheBetOnce) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  ASSERT_NE(menu.Distribution(), nullptr);
  EXPECT_EQ(menu.Distribution()->SamplePrefKey(), "cr_r0_b0");
  const int64_t bet = menu.CurrentBet();
  ASSERT_GT(bet, 0);
  ASSERT_TRUE(menu.Play(false));
  // Decided before any frame ran: the row, the crash point, and the flight's crash time.
  ASSERT_GE(menu.LastDrawnRow(), 0);
  ASSERT_TRUE(menu.machine->IsFlying());
  EXPECT_EQ(menu.machine->Config()->TargetMultiplier, menu.LastTargetMultiplier());
  EXPECT_GE(menu.LastTargetMultiplier(), 1);
  EXPECT_LE(menu.LastTargetMultiplier(), 10);
  EXPECT_EQ(app.Balance(), kStart - bet);
  EXPECT_TRUE(menu.IsGameRunning());
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 400));
  EXPECT_EQ(app.Balance(), kStart - bet);  // never cashed out: lost
  // The crash sounded its explosion once, at 0.3, not looped.
  int explosions = 0;
  for (const auto& source : app.run.scene.feedbackManager->AudioSources())
    for (const engine::AudioRequest& request : source->requests())
      if (request.clip == menu.machine->explosionSound->name) {
        ++explosions;
        EXPECT_FLOAT_EQ(request.volume, 0.3f);
        EXPECT_FALSE(request.loop);
      }
  EXPECT_EQ(explosions, 1);
}

TEST(CrashMainMenuTest, ACashOutPaysOnceAndTheLaterCrashPaysNothingMore) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(5));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  Finishes finishes;
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.machine->FlightTime() >= 0.9f; }, 100));
  EXPECT_FALSE(menu.Play(false));  // the cash-out press
  const float m = menu.PayoutMultiplier();
  EXPECT_NEAR(m, 1 + menu.machine->FlightTime(), 0.011f);
  EXPECT_EQ(app.Balance(), kStart - 100 + static_cast<int64_t>(m * 100.0f));
  ASSERT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(finishes.seen[0].WinAmount, static_cast<int64_t>(m * 100.0f));
  EXPECT_EQ(menu.CurrentButtonState(), CrashButtonState::Hold);
  menu.Play(false);  // a second press does nothing
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 200));
  EXPECT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(app.Balance(), kStart - 100 + static_cast<int64_t>(m * 100.0f));
  EXPECT_EQ(menu.ReclaimMultiplier(), 0);
  EXPECT_EQ(menu.CurrentButtonState(), CrashButtonState::Ready);
}

// "rocket_flight_type" 0 climbs along a curve, the body tilted by a quarter of the path's angle; 1 rises
// straight up, never tilted, its trail mirrored about x = 0 with its start sliding sideways with the
// take-off's progress, out to half the flight area's width less 30; the picture turns to each type's angle.
TEST(CrashMainMenuTest, TheFlightTypeClimbsTiltedOrRisesWithAMirroredTrail) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
    app.ServeModel(StraightModel(9));
    app.run.server->SetValue("rocket_flight_type", type);
    app.Start();
    CrashMainMenu& menu = *app.menu;
    ASSERT_EQ(menu.machine->FlightType(), type);
    EXPECT_NEAR(menu.machine->flyingObjectIconRect->localEulerAngles().z, type == 0 ? 0 : 45, 1e-3);  // the picture points up
    ASSERT_TRUE(menu.Play(false));
    float largestTilt = 0;
    for (int frame = 0; frame < 35; ++frame) {  // half of the 7 s take-off
      app.run.Step();
      const float z = menu.machine->flyingObjectRect->localEulerAngles().z;
      largestTilt = std::max(largestTilt, std::min(std::abs(z), std::abs(360 - z)));
    }
    const std::vector<engine::Vector2>& trail = menu.machine->lineRenderer->Points();
    ASSERT_FALSE(trail.empty());
    const float progress = menu.machine->FlightTime() / 7;
    if (type == 0) {
      EXPECT_GT(largestTilt, 1);
      EXPECT_LE(largestTilt, 90 / 4.0f);
      EXPECT_NEAR(trail.back().x, menu.machine->flyingObjectRect->anchoredPosition().x, 0.01f);
    } else {
      EXPECT_EQ(largestTilt, 0);
      ASSERT_EQ(trail.size() % 2, 0u);
      for (size_t i = 0; i < trail.size(); ++i) {
        EXPECT_FLOAT_EQ(trail[trail.size() - 1 - i].x, -trail[i].x) << i;
        EXPECT_FLOAT_EQ(trail[trail.size() - 1 - i].y, trail[i].y) << i;
      }
      const float width = menu.machine->GetComponent<engine::RectTransform>()->rect().width;
      EXPECT_NEAR(trail.front().x, -(width - 60) / 2 * progress, 1);
    }
  }
}

// On a board change the maximum-multiplier badge starts faded out, at nothing and at its low place showing
// the start multiplier, then fades in, grows and moves up to its high place while counting to the top.
TEST(CrashMainMenuTest, TheMaximumMultiplierBadgeComesUpCountingToTheBoardsTop) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(3, 25));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  app.run.StepFor(1000);
  engine::RectTransform& badge = *menu.maxMultiplierContainer;
  const engine::Vector3 low = menu.minMultiplierPositionRef->position(), high = menu.maxMultiplierPositionRef->position();
  menu.ChangeBoardIndex();
  EXPECT_EQ(menu.maxMultiplierText->text, "1x");
  EXPECT_EQ(menu.maxMultiplierCanvasGroup->alpha, 0);
  EXPECT_EQ(badge.localScale().x, 0);
  EXPECT_NEAR(badge.position().y, low.y, 0.01f);
  app.run.Step();
  EXPECT_GT(menu.maxMultiplierCanvasGroup->alpha, 0);
  EXPECT_GT(badge.localScale().x, 0);
  EXPECT_GT(badge.position().y, low.y);
  app.run.StepFor(1000);
  EXPECT_EQ(menu.maxMultiplierText->text, "25x");
  EXPECT_EQ(menu.maxMultiplierCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(badge.localScale().x, 1);
  EXPECT_NEAR(badge.position().y, high.y, 0.01f);
}

// The press arrives after the crash time but before the frame that resolves the crash: too late.
TEST(CrashMainMenuTest, APressAfterTheCrashTimeIsRefusedBeforeTheFrameResolvesTheCrash) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(2));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  Finishes finishes;
  ASSERT_TRUE(menu.Play(false));
  app.AdvanceClockMs(1100);  // the crash time is 1 s
  ASSERT_TRUE(menu.machine->IsFlying());
  menu.Play(false);
  EXPECT_EQ(menu.PayoutMultiplier(), 0);
  EXPECT_TRUE(finishes.seen.empty());
  app.run.Step();
  ASSERT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(finishes.seen[0].WinAmount, 0);
  EXPECT_FLOAT_EQ(finishes.seen[0].EarnedMultiplier, 2);
  EXPECT_EQ(app.Balance(), kStart - 100);
}

// The counter rounds 2.346 up to 2.35, above the crash point 2.347: the cash-out pays the crash point.
TEST(CrashMainMenuTest, ACashOutNeverPaysAboveTheCrashPoint) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(2.347f));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  ASSERT_TRUE(menu.Play(false));
  app.AdvanceClockMs(1346);
  ASSERT_FLOAT_EQ(menu.machine->GetMultiplierController()->CalculateMultiplier(1.346f), 2.35f);
  menu.Play(false);
  EXPECT_FLOAT_EQ(menu.PayoutMultiplier(), 2.347f);
  EXPECT_EQ(app.Balance(), kStart - 100 + 234);
}

// A flight starting at 0x pays nothing when cashed out at once, and a second press pays nothing more.
TEST(CrashMainMenuTest, ACashOutAtZeroIsStillTheFlightsOneCashOut) {
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  nlohmann::json model = StraightModel(5);
  model["models_by_risk"][0]["boards"][0]["flight_data"] = {{{"min_multiplier", 0.5}, {"max_multiplier", 0.5}, {"win_probability", 0.0001}},
                                                            {{"min_multiplier", 5}, {"max_multiplier", 5}, {"win_probability", 1}}};
  app.ServeModel(model);
  app.Start();
  CrashMainMenu& menu = *app.menu;
  Finishes finishes;
  ASSERT_TRUE(menu.Play(false));
  ASSERT_EQ(menu.LastTargetMultiplier(), 5);
  menu.Play(false);  // at 0.00x
  app.AdvanceClockMs(2000);
  menu.Play(false);  // at 2.20x: nothing
  EXPECT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(app.Balance(), kStart - 100);
}

class CrashOffersTest : public ::testing::Test {
 protected:
  void Start(nlohmann::json model) {
    app.ServeModel(model);
    app.Start();
  }
  // The popup's own watch button, played by the ad stand-in.
  void Watch(BaseRewardedFeatureMenu<>& popup) {
    ASSERT_TRUE(popup.rewardedVideoButton);
    popup.rewardedVideoButton->OnWatchRewardClicked();
  }
  CrashApp app{TovakApp::Galtrip, crash_test::StoredPlayer(kStart)};
  Finishes finishes;
};

TEST_F(CrashOffersTest, TheFreeFlightAnswersOnlyItsOwnPopupsVideo) {
  nlohmann::json model = StraightModel(3);
  model["free_flight"] = {{"play_count_interval", 0}, {"bet_amount", 40}};
  Start(model);
  CrashMainMenu& menu = *app.menu;
  EXPECT_FALSE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::GaltripFreePlay; }, 50));
  auto* popup = app.Menu<CrashFreePlayMenu>(MenuType::GaltripFreePlay);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->descriptionText, nullptr);
  EXPECT_NE(popup->descriptionText->text.find(std::string(kGemSpriteTag) + "40"), std::string::npos) << popup->descriptionText->text;
  // The main menu's free-play button shares the place: its video grants no flight here.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "main_lobby_free_play")));
  for (int i = 0; i < 3; ++i) app.run.Step();
  EXPECT_FALSE(menu.machine->IsFlying());
  EXPECT_EQ(app.CurrentMenu(), MenuType::GaltripFreePlay);

  Watch(*popup);
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.machine->IsFlying(); }, 300));
  EXPECT_EQ(menu.CurrentBet(), 40);
  EXPECT_TRUE(menu.IsPlayedWithRewardedAds());
  EXPECT_EQ(app.Balance(), kStart);  // nothing spent
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 50));
  app.AdvanceClockMs(1000);
  menu.Play(false);
  EXPECT_EQ(app.Balance(), kStart + static_cast<int64_t>(menu.PayoutMultiplier() * 40.0f));
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 200));
  EXPECT_EQ(menu.RewardedBetAmount(), 0);
}

TEST_F(CrashOffersTest, ADeclinedFreeFlightGoesOnAsThePaidRound) {
  nlohmann::json model = StraightModel(3);
  model["free_flight"] = {{"play_count_interval", 0}, {"bet_amount", 40}};
  Start(model);
  CrashMainMenu& menu = *app.menu;
  menu.Play(false);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::GaltripFreePlay; }, 50));
  app.Menu<CrashFreePlayMenu>(MenuType::GaltripFreePlay)->OnRejectButtonClick();
  EXPECT_TRUE(menu.machine->IsFlying());
  EXPECT_EQ(menu.CurrentBet(), 100);
  EXPECT_EQ(app.Balance(), kStart - 100);
}

TEST_F(CrashOffersTest, TheInsuranceComesAfterTheBetAndRaisesTheCrashPointOnlyWhenWatched) {
  nlohmann::json model = StraightModel(3);
  model["insurance"] = {{"play_count_interval", 0}, {"insurance_multiplier", 1}};
  Start(model);
  CrashMainMenu& menu = *app.menu;
  EXPECT_TRUE(menu.Play(false));
  EXPECT_EQ(app.Balance(), kStart - 100);
  EXPECT_FALSE(menu.machine->IsFlying());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::GaltripInsurance; }, 50));
  EXPECT_FALSE(menu.Play(false));  // the round waits for the offer's answer: no second bet
  EXPECT_EQ(app.Balance(), kStart - 100);
  auto* popup = app.Menu<CrashFlightInsuranceMenu>(MenuType::GaltripInsurance);
  popup->OnRejectButtonClick();
  ASSERT_TRUE(menu.machine->IsFlying());
  EXPECT_EQ(menu.LastTargetMultiplier(), 3);
  ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 300));

  EXPECT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::GaltripInsurance; }, 50));
  Watch(*popup);
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.machine->IsFlying(); }, 300));
  EXPECT_EQ(menu.LastTargetMultiplier(), 4);
  EXPECT_EQ(menu.EnsuredMultiplier(), 1);
  EXPECT_EQ(app.Balance(), kStart - 200);
}

TEST_F(CrashOffersTest, ALostFlightOffersTheBetTimesTheCrashPointBack) {
  nlohmann::json model = StraightModel(1.5f);
  model["reclaim_multiplier"] = 1;
  Start(model);
  CrashMainMenu& menu = *app.menu;
  ASSERT_TRUE(menu.Play(false));
  ASSERT_TRUE(app.run.StepUntil([&] { return !finishes.seen.empty(); }, 100));
  EXPECT_EQ(menu.ReclaimMultiplier(), 1.5f);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::GaltripReclaim; }, 60));
  auto* popup = app.Menu<CrashReclaimMenu>(MenuType::GaltripReclaim);
  EXPECT_NE(popup->descriptionText->text.find("150"), std::string::npos) << popup->descriptionText->text;
  Watch(*popup);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, 300));
  auto* collect = app.Menu<RewardCollect>(MenuType::RewardCollect);
  ASSERT_NE(collect, nullptr);
  ASSERT_TRUE(collect->CurrentArgs());
  EXPECT_EQ(collect->CurrentArgs()->Rewards()->front().Value(), 150);
  EXPECT_EQ(collect->CurrentArgs()->Place(), EconomyPlace::Insurance);
  EXPECT_EQ(menu.ReclaimMultiplier(), 0);
}

// Counted from the screen's show: the insurance on the third paid play itself, the free flight on the
// press after three plays; -1 never offers.
TEST_F(CrashOffersTest, OffersComeEveryIntervalOfCountedPlays) {
  nlohmann::json model = StraightModel(1.2f);
  model["insurance"] = {{"play_count_interval", 3}, {"insurance_multiplier", 1}};
  model["free_flight"] = {{"play_count_interval", -1}, {"bet_amount", 40}};
  Start(model);
  CrashMainMenu& menu = *app.menu;
  std::vector<int> insuredPlays;
  for (int play = 1; play <= 7; ++play) {
    ASSERT_TRUE(menu.Play(false)) << play;
    app.run.Step();
    if (app.CurrentMenu() == MenuType::GaltripInsurance) {
      insuredPlays.push_back(play);
      app.Menu<CrashFlightInsuranceMenu>(MenuType::GaltripInsurance)->OnRejectButtonClick();
    }
    ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 200)) << play;
    EXPECT_NE(app.CurrentMenu(), MenuType::GaltripFreePlay);
  }
  EXPECT_EQ(insuredPlays, (std::vector<int>{3, 6}));
}

// A damaged stored batch of the board's sampler (the rocket's "cr_r0_b0", the balloon's "bc_r0_b0") gives a
// fresh batch with a log line, and the round plays: a text that is no record, and a record whose draws do
// not fit the board's one row.
TEST(CrashMainMenuTest, ADamagedStoredBatchGivesAFreshOne) {
  struct Damage {
    const char* stored;
    engine::LogLevel level;
    const char* line;  // {0}: the key
  };
  const Damage damages[] = {{"not a batch", engine::LogLevel::Exception, "The text is not valid JSON"},
                            {"{\"i\":0,\"p\":[1.0],\"s\":[7,7,7]}", engine::LogLevel::Warning, "The stored sample record \"{0}\" does not fit"}};
  for (const char* key : {"cr_r0_b0", "bc_r0_b0"}) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(std::string(key) + " " + damage.stored);
      engine::testing::LogCapture log;
      auto player = crash_test::StoredPlayer(kStart);
      player->SetString(key, nlohmann::json{{"d", damage.stored}}.dump());
      if (std::string(key).starts_with("cr")) {
        CrashApp app(TovakApp::Galtrip, player);
        app.ServeModel(StraightModel(3));
        app.Start();
        ASSERT_TRUE(app.menu->Play(false));
        EXPECT_EQ(app.menu->LastDrawnRow(), 0);
        EXPECT_EQ(app.menu->LastTargetMultiplier(), 3);
        EXPECT_EQ(app.Balance(), kStart - 100);
      } else {
        crash_test::BalloonApp app(TovakApp::Fyndel, player);
        app.ServeModel(StraightModel(3));
        app.Start();
        ASSERT_TRUE(app.menu->Play(false));
        EXPECT_EQ(app.menu->machine->LastDrawnRow(), 0);
        EXPECT_EQ(app.menu->machine->TargetMultiplier(), 3);
        EXPECT_EQ(app.Balance(), kStart - 100);
      }
      std::string line = damage.line;
      if (const size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, key);
      EXPECT_TRUE(log.ContainsSubstring(damage.level, line)) << line;
    }
  }
}

TEST(CrashMainMenuTest, AFlightStillInTheAirWhenTheScreenHidesEndsAsALoss) {
  CrashApp app(TovakApp::Rastle, crash_test::StoredPlayer(kStart));
  app.ServeModel(StraightModel(8));
  app.Start();
  CrashMainMenu& menu = *app.menu;
  Finishes finishes;
  ASSERT_TRUE(menu.Play(false));
  for (int i = 0; i < 5; ++i) app.run.Step();
  MenuManager::Navigate(MenuType::Loading);  // a root menu: the game screen hides
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Loading; }, 50));
  EXPECT_FALSE(menu.IsGameRunning());
  EXPECT_FALSE(menu.machine->IsFlying());
  ASSERT_EQ(finishes.seen.size(), 1u);
  EXPECT_EQ(finishes.seen[0].WinAmount, 0);
  EXPECT_EQ(app.Balance(), kStart - 100);
}

TEST(CrashMainMenuTest, AnUnplayableRemoteModelIsRefusedAtLoadNamingTheField) {
  engine::testing::LogCapture log;
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  nlohmann::json broken = StraightModel(3);
  broken["models_by_risk"][0]["boards"][0]["ease_array"] = nlohmann::json::array();
  app.ServeModel(broken);
  app.Start();
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "flight_model_v3: models_by_risk[0].boards[0].ease_array is missing or empty"));
  // The packaged model plays instead.
  ASSERT_TRUE(app.menu->MachineModel());
  EXPECT_EQ(app.menu->MachineModel()->BetAmounts, crash_test::PackagedModel(TovakApp::Galtrip)["bet_amounts"].get<std::vector<int64_t>>());
  EXPECT_TRUE(app.menu->IsMachineReady());
}

// A build whose packaged model cannot be played and that no remote model replaces: the error names the key
// and the field, the screen shows with its machine not ready, a press spends nothing and starts nothing,
// and the rest of the app goes on.
TEST(CrashMainMenuTest, WithNoPlayableModelAPressSpendsNothingAndTheAppStaysUsable) {
  engine::resources_test::TempAssets assets;  // the packaged assets, with an unplayable Galtrip model
  const std::filesystem::path packaged = std::filesystem::path(TOVAK_SOURCE_DIR) / "assets";
  for (const auto& entry : std::filesystem::directory_iterator(packaged))
    if (entry.path().filename() != "Apps") std::filesystem::create_symlink(entry.path(), assets.Root() / entry.path().filename());
  std::ifstream file(packaged / "Apps/Galtrip/GameConfigs.json");
  nlohmann::json configs = nlohmann::json::parse(file);
  nlohmann::json model = crash_test::PackagedModel(TovakApp::Galtrip);
  model["models_by_risk"][0]["boards"][0]["max_time_ms"] = 0;
  nlohmann::json& slot = configs["defaultConfig"]["flight_model_v3"];
  slot = slot.is_string() ? nlohmann::json(model.dump()) : model;
  assets.Write("Apps/Galtrip/GameConfigs.json", configs.dump());

  engine::testing::LogCapture log;
  CrashApp app(TovakApp::Galtrip, crash_test::StoredPlayer(kStart));
  app.run.BuildScene();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
  auto* menu = dynamic_cast<CrashMainMenu*>(app.run.scene.mainMenu);
  ASSERT_NE(menu, nullptr);
  app.menu = menu;
  app.run.StepFor(1000);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "flight_model_v3: models_by_risk[0].boards[0].max_time_ms is not above 0"));
  EXPECT_FALSE(menu->MachineModel());
  EXPECT_FALSE(menu->IsMachineReady());
  Finishes finishes;
  menu->OnPlayButtonClick(false);
  app.run.StepFor(1000);
  EXPECT_FALSE(menu->machine->IsFlying());
  EXPECT_FALSE(menu->IsGameRunning());
  EXPECT_TRUE(finishes.seen.empty());
  EXPECT_EQ(app.Balance(), kStart);
  MenuManager::Navigate(MenuType::Store);
  EXPECT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Store; }, 50));
}

}  // namespace
}  // namespace tovak::game
