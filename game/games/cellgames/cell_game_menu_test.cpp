// The cell-game screens in a started app: the payout's rounding, a won round paid once when its board
// completes, a lost win offered back, the Thimbles round without a ball, Classic Tower's round started by
// a tap, and a model refused at load.

#include "game/games/cellgames/cell_game_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"
#include "game/games/cellgames/cell_game_app_test_util.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/mainmenu/finish_menu.h"
#include "game/meta/luckychest/lucky_chest_layout.h"

namespace tovak::game {
namespace {

using cell_test::CellGameApp;

// Checks the payout arithmetic alone, without an app. The chosen products lie exactly on a half,
// and the multipliers are exact in binary, so the half is real and not a float error.
TEST(CellGameRewardTest, BetTimesMultiplierRoundsHalvesToEven) {
  struct Row {
    int64_t bet;
    float multiplier;
    int64_t reward;
  };
  // 5 x 2.5 = 12.5 goes down to the even 12, while 7 x 2.5 = 17.5 goes up to the even 18. In the
  // same way 1.5 becomes 2 and 0.5 becomes 0. A multiplier of zero or below pays 0, not a negative
  // amount.
  const std::vector<Row> table = {{100, 1.5f, 150}, {5, 2.5f, 12}, {7, 2.5f, 18}, {10, 1.25f, 12},
                                  {10, 0, 0},       {10, -1, 0},   {3, 0.5f, 2},   {1, 0.5f, 0}};
  for (const Row& row : table) EXPECT_EQ(CellGameReward(row.bet, row.multiplier), row.reward) << row.bet << " x " << row.multiplier;
}

// A Mines model of one 25-cell board with `mines` mines whose rounds allow exactly `k` gems; 4 gems pay
// x1.5, 3 gems x1.25.
nlohmann::json MinesModel(int32_t k, float finishShowChance = 0, int64_t bet = 100, int32_t mines = 3) {
  // One entry per gem, so a board of 25 cells and 3 mines has 22. Index i holds the multiplier for
  // i + 1 gems, which puts the x1.5 of four gems at index 3.
  std::vector<float> multipliers(static_cast<size_t>(25 - mines), 2.0f);
  multipliers[0] = 1.05f;
  multipliers[1] = 1.1f;
  multipliers[2] = 1.25f;
  multipliers[3] = 1.5f;
  // One entry longer than the multipliers, because index 0 stands for a round without any gem.
  // With a single weight above zero the draw has one possible outcome, so the tests know
  // beforehand which tap hits the bomb.
  std::vector<float> weights(static_cast<size_t>(25 - mines + 1), 0.0f);
  weights[static_cast<size_t>(k)] = 1;
  return {{"distribution_sample_count", 100},
          {"finish_show_chance", finishShowChance},
          {"bets", {bet}},
          {"rewarded_multiplier", 2},
          {"segments",
           {{{"min_play_count", 0},
             {"risks",
              {{{"cell_count", 25},
                {"boards", {{{"mine_count", mines}, {"chance_model", {{"multipliers", multipliers}, {"win_probabilities", weights}}}}}}}}}}}}};
}

// Holds one Mines app that is built with the fixture but started by the test itself, so that each
// test can choose its model first.
class MinesScreenTest : public ::testing::Test {
 protected:
  // The model has to be served before the app starts, since it is read while the app loads.
  void Start(const nlohmann::json& model) {
    app.ServeModel(MineModel::kRemoteKey, model);
    app.Start();
  }
  // Uses the checked at(), so an index beyond the board throws instead of reading outside the
  // list.
  Cell* CellAt(size_t i) const { return app.Machine()->ActiveCellList().at(i); }

  CellGameApp<MineMenu> app{TovakApp::Quenby};
};

// Follows one won round from bet to report. Ten gems are allowed and four are taken, so the round
// ends by the player's payout and not by a bomb. The balance is read at each stage to show when
// money moves: minus 100 at the start, plus 150 at completion, and no change on collecting.
TEST_F(MinesScreenTest, AWonRoundIsPaidOnceWhenItsBoardCompletesAndShownWithItsMultiplier) {
  Start(MinesModel(10));
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.StartRound());
  EXPECT_EQ(app.Balance(), start - 100);
  MineGameControlGroup* panel = app.menu->ControlGroup();
  // Before the first gem there is no win to take, so the button waits although the round is
  // running.
  EXPECT_EQ(panel->CurrentPayoutState(), MineGameControlGroup::PayoutState::Awaiting);
  for (size_t i = 0; i < 4; ++i) app.Tap(CellAt(i));
  ASSERT_EQ(app.Machine()->GemReveals(), 4);
  EXPECT_EQ(panel->CurrentPayoutState(), MineGameControlGroup::PayoutState::Ready);
  // The text shows the amount and not the multiplier: bet 100 x 1.5 for four gems.
  EXPECT_EQ(panel->payoutAmountText->text, "TAKE <sprite name=\"gem\">150");
  panel->payoutButton->Click();
  ASSERT_TRUE(app.Settle());
  // The popup opens after the board has completed, so the balance checked next already holds the
  // win while the collect button is still untouched.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, 600));
  EXPECT_EQ(app.Balance(), start - 100 + 150) << "paid when the board completed";
  auto* popup = dynamic_cast<MineRewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
  ASSERT_NE(popup, nullptr);
  app.run.StepFor(3000);
  EXPECT_NE(popup->rewardText->text.find("x1.5"), std::string::npos) << popup->rewardText->text;
  popup->collectButton->Click();
  app.run.StepFor(1000);
  EXPECT_EQ(app.Balance(), start - 100 + 150) << "collecting pays nothing more";
  EXPECT_EQ(app.menu->LastMultiplier(), 1.5f);
  // The round's report carries the reward and, as every cell game's, the multiplier 0.
  int finishes = 0;
  // The records are matched as text. dump() without an indent writes no spaces, so a key and its
  // value stand directly together as in the patterns below.
  for (const auto& record : app.run.sink->Records()) {
    if (record.dump().find("\"game_finish\"") == std::string::npos) continue;
    ++finishes;
    EXPECT_NE(record.dump().find("\"amount\":150"), std::string::npos) << record.dump();
    EXPECT_NE(record.dump().find("\"multiplier\":0"), std::string::npos) << record.dump();
  }
  EXPECT_EQ(finishes, 1);
  // A second tap on the payout button, or on a cell, after the round changes nothing.
  panel->payoutButton->Click();
  // The handler and the machine are also called directly, so the check does not rest on the button
  // or the cell being disabled.
  app.menu->OnPayoutButtonClick();
  app.Machine()->OnCellClick(CellAt(5));
  app.run.StepFor(500);
  EXPECT_EQ(app.Balance(), start - 100 + 150);
  // The machine reports -1 when no draw is in force, which shows that the late tap on a cell did
  // not begin another round.
  EXPECT_EQ(app.Machine()->AllowedReveals(), -1);
}

// Covers the collect by video. The win of 150 is in the balance before the popup shows, so the
// video may add only 300 - 150 = 150. Paying the full 300 on top would leave the player with 450.
TEST(MinesRewardPopupTest, ARewardedCollectPaysOnlyTheRewardedDifferenceOnTopOfThePaidWin) {
  // rewarded_multiplier 2: the popup offers 300 for a video on top of the 150 already paid.
  for (const bool focusLostFirst : {false, true}) {
    SCOPED_TRACE(focusLostFirst ? "focus lost before the video" : "video");
    CellGameApp<MineMenu> app(TovakApp::Quenby);
    app.ServeModel(MineModel::kRemoteKey, MinesModel(10));
    app.Start();
    const int64_t start = app.Balance();
    ASSERT_TRUE(app.StartRound());
    for (size_t i = 0; i < 4; ++i) app.Tap(app.Machine()->ActiveCellList()[i]);
    app.menu->ControlGroup()->payoutButton->Click();
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::RewardCollect; }, 3000));
    EXPECT_EQ(app.Balance(), start - 100 + 150);
    auto* popup = dynamic_cast<MineRewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
    ASSERT_NE(popup, nullptr);
    app.run.StepFor(3000);
    if (focusLostFirst) {
      // Focus goes away and comes back with a frame stepped after each change, so that the app
      // handles both before the balance is read.
      app.run.world->GetEngine().SetFocus(false);
      app.run.Step();
      app.run.world->GetEngine().SetFocus(true);
      app.run.Step();
      EXPECT_EQ(app.Balance(), start - 100 + 150) << "the plain reward was paid already";
    }
    popup->adCollectButton->Click();
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 3000));
    app.run.StepFor(1000);
    // The bet is gone and the two payments add up to the rewarded amount: 150 at completion and
    // 150 for the video.
    EXPECT_EQ(app.Balance(), start - 100 + 300);
  }
}

// Three gems are allowed, so the fourth tap is the bomb. The chance of a second try is 0 in this
// model, and the round therefore goes straight to the fail menu.
TEST_F(MinesScreenTest, ALostWinIsOfferedBackAndNothingIsPaid) {
  Start(MinesModel(3));
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.StartRound());
  for (size_t i = 0; i < 4; ++i) app.Tap(CellAt(i));
  ASSERT_TRUE(app.Settle());
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::MineFail; }, 600));
  auto* fail = dynamic_cast<MineFailMenu*>(MenuManager::Service()->GetMenu(MenuType::MineFail));
  ASSERT_NE(fail, nullptr);
  // The arguments are checked for null first because the reward is read through them.
  ASSERT_NE(fail->LatestArgs(), nullptr);
  EXPECT_EQ(fail->LatestArgs()->Reward().Value(), 125);  // 100 x 1.25 for the 3 gems found
  // The offered 125 is only an offer at this point, so the balance still lacks just the bet.
  EXPECT_EQ(app.Balance(), start - 100);
}

// With no gem allowed the first tap is the bomb. No multiplier was reached, so there is no win to
// offer back and the fail menu must stay closed.
TEST_F(MinesScreenTest, ALostRoundWithoutAGemOffersNothing) {
  Start(MinesModel(0));
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.StartRound());
  app.Tap(CellAt(7));
  ASSERT_TRUE(app.Settle());
  // Time passes before the menu is read, so a fail menu that opened with a delay would be noticed.
  app.run.StepFor(1500);
  EXPECT_EQ(app.CurrentMenu(), MenuType::Main);
  EXPECT_EQ(app.Balance(), start - 100);
  EXPECT_EQ(app.menu->LastMultiplier(), 0);
}

// A refused model must leave the game playable. The error has to name the key, the full path of
// the field and its value, so that a bad remote entry can be found from the log alone.
TEST_F(MinesScreenTest, AnUnplayableRemoteModelIsRefusedNamingKeyAndFieldAndThePackagedOneIsPlayed) {
  // The capture is created before the start because the refusal is logged during loading.
  engine::testing::LogCapture log;
  nlohmann::json bad = MinesModel(3);
  // 25 mines on a board of 25 cells leave no cell for a gem.
  bad["segments"][0]["risks"][0]["boards"][0]["mine_count"] = 25;
  Start(bad);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "\"mine_model_v2\": segments[0].risks[0].boards[0].mine_count 25"));
  EXPECT_TRUE(app.menu->IsMachineReady());
  // The packaged Quenby board: 25 cells, its first board's single mine.
  EXPECT_EQ(app.Machine()->CellCount(), 25);
  EXPECT_EQ(app.Machine()->MineCount(), 1);
}

// Drives the panel directly without starting a round, so the button's states are seen apart from
// the machine. The bet is 10 here to bring the rounding into view.
TEST(CellGamePanelTest, ThePayoutButtonsStatesAndAmountsAndTheStripsItems) {
  engine::testing::LogCapture log;
  CellGameApp<MineMenu> app(TovakApp::Quenby);
  app.ServeModel(MineModel::kRemoteKey, MinesModel(10, 0, 10));
  app.Start();
  MineGameControlGroup* panel = app.menu->ControlGroup();
  ASSERT_EQ(panel->CurrentBet(), 10);
  // 10 x 1.25 = 12.5 is shown as 12, the same rounding to even as in the payout itself.
  panel->UpdatePayoutButton(true, true, 1.25f);
  EXPECT_EQ(panel->CurrentPayoutState(), MineGameControlGroup::PayoutState::Ready);
  EXPECT_EQ(panel->payoutAmountText->text, "TAKE <sprite name=\"gem\">12");
  EXPECT_TRUE(panel->payoutButton->interactable);
  // With the second flag off the amount is 0 even though a multiplier of 3 is passed, so a win
  // that cannot be taken yet is not displayed.
  panel->UpdatePayoutButton(true, false, 3.0f);
  EXPECT_EQ(panel->CurrentPayoutState(), MineGameControlGroup::PayoutState::Awaiting);
  EXPECT_EQ(panel->payoutAmountText->text, "TAKE <sprite name=\"gem\">0");
  EXPECT_FALSE(panel->payoutButton->interactable);
  panel->UpdatePayoutButton(false, false);
  EXPECT_EQ(panel->CurrentPayoutState(), MineGameControlGroup::PayoutState::NotPlaying);
  EXPECT_EQ(panel->payoutAmountText->text, "TAKE <sprite name=\"gem\">0") << "no multiplier: the text stays";
  // The strip: one item per multiplier above 0, numbered by its gem.
  HitController* strip = panel->GetHitController();
  ASSERT_NE(strip, nullptr);
  // The zero at index 0 gets no item but keeps its place, so the index of an item stays equal to
  // the number of gems it stands for.
  strip->CreateItems(HitController::Args{{0, 1.2f, 1.5f}});
  EXPECT_EQ(strip->ItemAt(0), nullptr);
  ASSERT_NE(strip->ItemAt(1), nullptr);
  ASSERT_NE(strip->ItemAt(2), nullptr);
  EXPECT_EQ(strip->ItemAt(1)->multiplierText->text, "x1.2");
  EXPECT_EQ(strip->ItemAt(2)->multiplierText->text, "x1.5");
  EXPECT_FALSE(strip->ItemAt(2)->ArrowRoot() && strip->ItemAt(2)->ArrowRoot()->activeSelf()) << "the last item has no arrow";
  // Asking for a number without an item logs an error and does not crash. The call for 1 that
  // follows works as usual.
  strip->TryNext(0, {});
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).back(), "No item found for 0 hit");
  strip->TryNext(1, {});
  EXPECT_EQ(strip->LastAchievedItem(), strip->ItemAt(1));
}

// Runs the whole key path of MineKeyManager: one gem gives the key, the key flies to the counter
// and on to the chest, and then the chest menu opens.
TEST(MinesLuckyChestTest, TheRoundsKeysOpenTheChestAndItsCollectionHidesTheKeyPanel) {
  CellGameApp<MineMenu> app(TovakApp::Quenby);
  RegisterLuckyChestLayout();  // as the app's boot does
  nlohmann::json model = MinesModel(10);
  // One needed key with a spawn chance of 1 makes the first gem give it, whatever number is drawn.
  model["segments"][0]["risks"][0]["boards"][0]["required_keys"] = 1;
  model["segments"][0]["risks"][0]["boards"][0]["key_spawn_chance"] = 1;
  app.ServeModel(MineModel::kRemoteKey, model);
  app.Start();
  MineKeyManager* keys = app.menu->keyManager.get();
  ASSERT_NE(keys, nullptr);
  ASSERT_TRUE(keys->panel->activeSelf());
  EXPECT_EQ(keys->keyCountText->text, "0/1");
  ASSERT_TRUE(app.StartRound());
  app.Machine()->ActiveCellList()[0]->GetButton()->Click();
  // The menu opens only after both flights have ended, so the frames must be stepped until then.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::LuckyChest; }, 600));
  EXPECT_EQ(keys->keyCountText->text, "1/1");
  bool reported = false;
  for (const auto& record : app.run.sink->Records())
    reported = reported || record.dump().find("\"luckychest\"") != std::string::npos;
  EXPECT_TRUE(reported) << "the menu_opened report";
  // Raised by hand in place of collecting the chest. The menu's subscription passes it to the key
  // manager, which hides the panel.
  Raise(LuckyChestEvent(ProductItem(ProductType::Gem, 10)));
  EXPECT_FALSE(keys->panel->activeSelf());
}

// Two gems are allowed and the second chance is certain, so the third tap is a bomb that brings up
// the finish menu. One pass watches the video and plays on, the other rejects and loses the round.
TEST(MinesSecondChanceTest, AWatchedVideoShieldsTheBombAndTheRoundGoesOnRandomWhileARejectLosesIt) {
  for (const bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "video" : "reject");
    CellGameApp<MineMenu> app(TovakApp::Quenby);
    app.ServeModel(MineModel::kRemoteKey, MinesModel(2, 1));
    app.Start();
    const int64_t start = app.Balance();
    ASSERT_TRUE(app.StartRound());
    app.Tap(app.Machine()->ActiveCellList()[0]);
    app.Tap(app.Machine()->ActiveCellList()[1]);
    Cell* bomb = app.Machine()->ActiveCellList()[2];
    app.Tap(bomb);
    ASSERT_EQ(bomb->CellResult(), Cell::Result::Bomb);
    // The second chance; the round waits for it with its board locked.
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish; }, 600));
    EXPECT_FALSE(app.Machine()->AcceptsTap());
    auto* finish = dynamic_cast<FinishMenu*>(MenuManager::Service()->GetMenu(MenuType::Finish));
    ASSERT_NE(finish, nullptr);
    if (!watch) {
      // The reject completes the round as lost. Since two gems were found the fail menu follows,
      // and the balance is short of the bet alone.
      finish->OnRejectButtonClick();
      ASSERT_TRUE(app.Settle());
      ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::MineFail; }, 600));
      EXPECT_EQ(app.Balance(), start - 100);
      continue;
    }
    finish->rewardedVideoButton->OnWatchRewardClicked();
    // Waiting for the main menu alone is not enough: the board must also accept taps again,
    // because it was locked while the offer was open.
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main && app.Machine()->AcceptsTap(); }, 3000));
    EXPECT_TRUE(app.menu->GameInProgress());
    EXPECT_EQ(bomb->CellResult(), Cell::Result::ShieldedBomb);
    // The fixed draw of two gems is used up by now, so the rest of the round is decided at random.
    EXPECT_EQ(app.Machine()->ResultStrategy()->DecisionType(), Consts::DecisionType::Random);
    // The two other mines lie on unpicked cells now.
    int32_t placed = 0;
    // The comparison counts as 0 or 1, so the sum is the number of open bombs. Of the model's
    // three mines one is shielded, which leaves two.
    for (Cell* cell : app.Machine()->GetPlayableCells()) placed += cell->CellResult() == Cell::Result::Bomb;
    EXPECT_EQ(placed, 2);
    // The shielded bomb adds no gem, so the amount is still that of two gems: 100 x 1.1 = 110.
    EXPECT_EQ(app.menu->ControlGroup()->payoutAmountText->text, "TAKE <sprite name=\"gem\">110");
    app.menu->ControlGroup()->payoutButton->Click();
    ASSERT_TRUE(app.Settle());
    EXPECT_EQ(app.Balance(), start - 100 + 110);
    // The random strategy belongs to the continued round only. Left in place, it would decide the
    // next round instead of the model's draw.
    EXPECT_EQ(app.Machine()->ResultStrategy()->DecisionType(), Consts::DecisionType::Deterministic);
  }
}

// The delay comes from the model's idle_delay_seconds. The passes compare a delay of 3 seconds
// with 0, which switches the hints off.
TEST(CellGameIdleHintTest, PlayableCellsShakeEveryIdleDelayDuringARoundAndNeverWithADelayOfZero) {
  for (const float delay : {3.0f, 0.0f}) {
    SCOPED_TRACE(delay);
    CellGameApp<MineMenu> app(TovakApp::Quenby);
    nlohmann::json model = MinesModel(10);
    model["idle_delay_seconds"] = delay;
    app.ServeModel(MineModel::kRemoteKey, model);
    app.Start();
    app.run.StepFor(7000);
    EXPECT_EQ(app.menu->IdleHints(), 0) << "no hint between rounds";
    ASSERT_TRUE(app.StartRound());
    // A pick restarts the wait.
    app.Tap(app.Machine()->ActiveCellList()[0]);
    // Read after the tap, so that hints from before the pick are not counted.
    const int32_t before = app.menu->IdleHints();
    app.run.StepFor(7000);
    // In 7 seconds a delay of 3 fires at 3 and at 6, which gives two hints; the next would be due
    // at 9.
    EXPECT_EQ(app.menu->IdleHints() - before, delay > 0 ? 2 : 0);
    app.menu->ControlGroup()->payoutButton->Click();
    ASSERT_TRUE(app.Settle());
    const int32_t after = app.menu->IdleHints();
    app.run.StepFor(7000);
    EXPECT_EQ(app.menu->IdleHints(), after) << "none once the round is over";
  }
}

// Spending outside the cell games must reach the tower at once. There a tap on the bottom row can
// start a round, so the row has to close as soon as the bet is no longer covered.
TEST(CellGameBalanceTest, GemsSpentElsewhereBelowTheBetLockTheCells) {
  CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick, 150);
  app.Start();
  ClassicTowerMachine* machine = app.Machine();
  ASSERT_FALSE(machine->GetSelectableCellsInRow(0).empty());
  // Gems gone elsewhere, below the bet: the bottom row takes no tap.
  Raise(GemSpentEvent({ProductItem(ProductType::Gem, 145)}, EconomyPlace::SpecialWheel));
  app.run.Step();
  // Asserted first, since the check on the row means something only if the balance really is below
  // the bet.
  ASSERT_LT(app.Balance(), app.menu->CurrentBet());
  EXPECT_TRUE(machine->GetSelectableCellsInRow(0).empty());
}

TEST(CellGameBoardResetTest, MinesResetTheBoardAndClassicTowerTheBoardAndTheRisk) {
  // Declared outside both blocks because the listener writes to it by reference; it is emptied
  // between the two games.
  std::vector<std::string> written;
  auto listen = [&] {
    return EventBus::Instance().Get<PlayerDataUpdateRequestEvent>().Subscribe(
        [&](const PlayerDataUpdateRequestEvent& e) { written.push_back(e.Key); });
  };
  {
    CellGameApp<MineMenu> app(TovakApp::Quenby);
    app.Start();
    // Subscribed after the start, so writes made while the app loads are not recorded. The
    // subscription ends with the block, before the app does.
    engine::Subscription sub = listen();
    app.menu->ProcessBoardFeatureResetting();
    EXPECT_EQ(written, std::vector<std::string>{"lubi"});
    EXPECT_EQ(app.menu->SelectedBoardIndex(), 0);
  }
  written.clear();
  {
    CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
    app.Start();
    engine::Subscription sub = listen();
    app.menu->ProcessBoardFeatureResetting();
    // Comparing whole lists checks the order too: the board is written before the risk, and no
    // further key is written.
    EXPECT_EQ(written, (std::vector<std::string>{"lubi", "luri"}));
    EXPECT_EQ(app.menu->SelectedBoardIndex(), 0);
    EXPECT_EQ(app.menu->SelectedRiskIndex(), 0);
    // The packaged first tower has two risks: the first two of the five names.
    EXPECT_EQ(app.menu->CreateRiskDescriptions(), (std::vector<std::string>{"Low", "Medium"}));
  }
}

// Builds one board of three cups with one ball and a single risk at x2.8. The probability decides
// whether the pick finds the ball, and finishShowChance whether a miss is offered a second chance.
nlohmann::json ThimblesModel(float probability, float finishShowChance) {
  return {{"distribution_sample_count", 100},
          {"finish_show_chance", finishShowChance},
          {"bets", {100}},
          {"segments",
           {{{"min_play_count", 0},
             {"boards", {{{"cell_count", 3}, {"risks", {{{"item_count", 1}, {"probability", probability}, {"multiplier", 2.8}}}}}}}}}}};
}

// With a probability of 0 the pick misses, and with a finish chance of 1 the second chance always
// comes. A shielded pick keeps the round alive but is not a found ball, so it must not be worth
// x2.8.
TEST(ThimblesScreenTest, ARoundWithoutTheBallMultipliesByZeroEvenAfterASecondChance) {
  CellGameApp<ThimbleMenu> app(TovakApp::Drellin);
  app.ServeModel(ThimbleModel::kRemoteKey, ThimblesModel(0, 1));
  app.Start();
  EXPECT_EQ(app.menu->RiskOptionDescriptions(), std::vector<std::string>{"1 ball\n2.8x"});
  ASSERT_NE(app.menu->infoText, nullptr);
  EXPECT_EQ(app.menu->infoText->text, "1 ball 2.8x");
  EXPECT_EQ(app.menu->GetMultiplier(0), 0);
  EXPECT_FLOAT_EQ(app.menu->GetMultiplier(1), 2.8f);
  const int64_t start = app.Balance();
  ASSERT_TRUE(app.StartRound());
  app.Tap(app.Machine()->ActiveCellList()[1]);
  // The empty cup offers the second chance; its video shields the pick.
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish; }, 600));
  auto* finish = dynamic_cast<FinishMenu*>(MenuManager::Service()->GetMenu(MenuType::Finish));
  ASSERT_NE(finish, nullptr);
  finish->rewardedVideoButton->OnWatchRewardClicked();
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 3000));
  ASSERT_TRUE(app.menu->GameInProgress());
  // Paying out now completes the round won with no ball found: nothing was reached, nothing is paid.
  app.menu->ControlGroup()->payoutButton->Click();
  ASSERT_TRUE(app.Settle());
  // Leaves time for a popup to open before the checks that neither the fail menu nor the reward
  // menu did.
  app.run.StepFor(1500);
  EXPECT_EQ(app.menu->LastMultiplier(), 0);
  EXPECT_EQ(app.Balance(), start - 100);
  EXPECT_NE(app.CurrentMenu(), MenuType::MineFail);
  EXPECT_NE(app.CurrentMenu(), MenuType::RewardCollect);
}


// In Classic Tower a tap on the bottom row can take the place of the play button. The first block
// has enough gems and the second does not.
TEST(ClassicTowerScreenTest, ATapOnTheBottomRowStartsARoundOnlyWhenThePlayCanBePaid) {
  {
    CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
    app.ServeModel(ClassicTowerModel::kRemoteKey, cell_test::TowerModel(2));
    app.Start();
    const int64_t start = app.Balance();
    ClassicTowerMachine* machine = app.Machine();
    // Before a round only the bottom row of three cells is open; the row above it is closed.
    ASSERT_EQ(machine->GetSelectableCellsInRow(0).size(), 3u);
    EXPECT_TRUE(machine->GetSelectableCellsInRow(1).empty());
    app.Tap(machine->GetCellsInRow(0)[1]);
    EXPECT_TRUE(app.menu->IsStartedByCellClick());
    EXPECT_TRUE(app.menu->GameInProgress());
    // The bet is taken exactly once, although the same tap both starts the round and makes the
    // first pick.
    EXPECT_EQ(app.Balance(), start - 100);
    EXPECT_EQ(machine->GemReveals(), 1) << "the tap was the round's first pick";
    // The first-step tutorial waits only for rounds the play button started.
    EXPECT_FALSE(app.menu->GetConditionFor(TutorialType::FirstStepTutorial)());
  }
  {
    // A player who cannot pay the bet: the tap starts nothing and draws nothing.
    CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick, 50);
    app.ServeModel(ClassicTowerModel::kRemoteKey, cell_test::TowerModel(2));
    app.Start();
    ClassicTowerMachine* machine = app.Machine();
    EXPECT_TRUE(machine->GetSelectableCellsInRow(0).empty()) << "the bottom row takes no tap";
    // Clicks the cell through the machine although the row is closed, to show that the refusal
    // does not depend on the closed row alone.
    machine->OnCellClick(machine->GetCellsInRow(0)[0]);
    app.run.StepFor(500);
    EXPECT_FALSE(app.menu->GameInProgress());
    EXPECT_FALSE(machine->IsPlaying());
    EXPECT_EQ(machine->AllowedReveals(), -1);
    EXPECT_FALSE(machine->GetCellsInRow(0)[0]->IsRevealed());
    EXPECT_EQ(app.Balance(), 50);
  }
}

// The condition is fetched once and asked again at each stage, so it must read the live state of
// the menu and not a copy from the time it was made.
TEST(ClassicTowerScreenTest, ThePlayButtonsRoundAllowsTheFirstStepTutorialForItsRows) {
  CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
  app.ServeModel(ClassicTowerModel::kRemoteKey, cell_test::TowerModel(5));
  app.Start();
  auto condition = app.menu->GetConditionFor(TutorialType::FirstStepTutorial);
  // No round is running yet, which alone is enough to refuse the tutorial.
  EXPECT_FALSE(condition());
  ASSERT_TRUE(app.StartRound());
  EXPECT_TRUE(condition());
  app.Tap(app.Machine()->GetCellsInRow(0)[0]);
  // One row climbed is still below the count of 2.
  EXPECT_TRUE(condition());
  app.Tap(app.Machine()->GetCellsInRow(1)[0]);
  EXPECT_FALSE(condition()) << "two rows climbed of first_step_tutorial_count 2";
}

}  // namespace
}  // namespace tovak::game
