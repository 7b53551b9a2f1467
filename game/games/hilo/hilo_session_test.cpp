// A headless session of the Hi-Lo app as a player plays it: 200 rounds on the packaged configuration,
// each a play, one to three bets on the likelier side, then a collect when the round still runs; every
// reclaim declined and every reward collected. After each round the balance must be the start minus the
// bets plus, for a collected or completed round, bet x the last reported multiplier truncated, computed
// here from the reported steps. Over the session the outcomes of the first steps whose outcome the table
// decided (a deck card could win and one could lose) must follow the table's first row (chi-square).

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/games/hilo/hilo_app_test_util.h"
#include "game/games/hilo/hilo_cards.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/games/shared/chi_square_test_util.h"

namespace tovak::game {
namespace {

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;

TEST(HiloSessionTest, TwoHundredRoundsPayTheReportedStepsAndDrawAsConfigured) {
  engine::Random::InitState(20261228);
  hilo_test::HiloApp app(kStartGems);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  HiloMainMenu& menu = *app.menu;
  HiloMachine& machine = *app.machine;
  const auto model = menu.MachineModel();
  ASSERT_NE(model, nullptr);
  const HiloRiskModel* risk = machine.CurrentRiskModel();
  ASSERT_NE(risk, nullptr);
  const double firstChance = risk->Probabilities.at(static_cast<size_t>(risk->RowFor(0))).Probability;
  risk->RowSampler(risk->RowFor(0))->SetUniformSource(MakeSeededUniformSource(7));
  auto closePopups = [&] {
    for (int i = 0; i < 6 && app.CurrentMenu() != MenuType::Main; ++i) {
      BaseMenu* shown = MenuManager::Service()->GetMenu(app.CurrentMenu());
      if (auto* fail = dynamic_cast<MineFailMenu*>(shown)) fail->OnRejectButtonClick();
      else if (auto* collect = dynamic_cast<RewardCollect*>(shown)) collect->OnCollectButtonClick(false);
      else MenuManager::ReturnPreviousMenu();
      app.run.StepUntil([&] { return !MenuManager::Service()->IsNavigating(); }, 300);
    }
  };
  std::mt19937 player(99);
  std::vector<int64_t> firstSteps(2, 0);  // won, lost
  for (int round = 0; round < kRounds; ++round) {
    const int64_t before = app.Balance();
    const int64_t bet = menu.CurrentBet();
    ASSERT_TRUE(menu.Play(false)) << round;
    const int steps = std::uniform_int_distribution<int>(1, 3)(player);
    bool lost = false;
    for (int step = 0; step < steps && menu.InRound() && !lost; ++step) {
      const int32_t table = machine.CurrentCard()->Id();
      const auto lower = machine.FindIdsMeetsConditionFor(HiloBetType::LowerOrSame, table);
      const auto higher = machine.FindIdsMeetsConditionFor(HiloBetType::HigherOrSame, table);
      const HiloBetType betType = lower.size() > higher.size() ? HiloBetType::LowerOrSame : HiloBetType::HigherOrSame;
      const size_t fitting = betType == HiloBetType::LowerOrSame ? lower.size() : higher.size();
      const bool decided = fitting > 0 && fitting < machine.RemainingCardIds().size();
      const size_t wonBefore = machine.PreviousMultipliers().size();
      menu.MoveNext(static_cast<int32_t>(betType));
      ASSERT_TRUE(app.Settle()) << round;
      lost = machine.PreviousMultipliers().size() == wonBefore;
      if (step == 0 && decided) ++firstSteps[lost ? 1 : 0];
    }
    const float reached = machine.LastMultiplier();
    if (!lost && menu.InRound()) menu.OnCollectButtonClicked();
    ASSERT_TRUE(app.run.StepUntil([&] { return !menu.InRound(); }, 600)) << round;
    app.run.StepFor(HiloMainMenu::kEndDelayMs + 100);
    closePopups();
    ASSERT_TRUE(app.run.StepUntil([&] { return menu.IsMachineReady() && app.CurrentMenu() == MenuType::Main; }, 600)) << round;
    const int64_t paid = lost ? 0 : HiloReward(bet, reached);
    ASSERT_EQ(app.Balance(), before - bet + paid) << "round " << round << (lost ? ": lost" : ": collected");
  }
  const int64_t total = firstSteps[0] + firstSteps[1];
  ASSERT_GT(total, 100);
  const auto [statistic, dof] = games_test::ChiSquare(firstSteps, {firstChance, 1 - firstChance}, total);
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, games_test::ChiSquareCriticalValue(dof)) << "won " << firstSteps[0] << ", lost " << firstSteps[1];
}

}  // namespace
}  // namespace tovak::game
