// A headless session of the Limbo app as a player plays it: 200 rounds on the packaged configuration,
// each with a target paged to at random, every reward collected. After each round the balance must be the
// start minus the bets plus, for a roll at or above the target, bet x target rounded half to even,
// computed here from the reported roll. Over the session the rows the rolls fall in must follow the
// board's weights (chi-square).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/random.h"
#include "game/games/limbo/limbo_app_test_util.h"
#include "game/games/shared/chi_square_test_util.h"
#include "game/games/shared/round_record_test_util.h"

namespace tovak::game {
namespace {

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;

TEST(LimboSessionTest, TwoHundredRoundsPayTheReportedRollsAndDrawAsConfigured) {
  engine::Random::InitState(20261228);
  limbo_test::LimboApp app(kStartGems);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  LimboMenu& menu = *app.menu;
  LimboMachine& machine = *app.machine;
  const LimboBoardModel board = *machine.Board();
  machine.Distribution()->SetUniformSource(MakeSeededUniformSource(7));
  LimboTargetSelectionController* targets = menu.ControlGroup()->targetSelectionController.get();
  games_test::RoundRecord rounds;
  std::mt19937 player(99);
  std::vector<int64_t> rows(board.LimboData.size(), 0);
  for (int round = 0; round < kRounds; ++round) {
    const int64_t before = app.Balance();
    const int64_t bet = menu.CurrentBet();
    const int32_t page = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(targets->Values().size()) - 1)(player);
    while (targets->Index() < page) targets->plusButton->Click();
    while (targets->Index() > page) targets->minusButton->Click();
    const float target = targets->CurrentTarget();
    const size_t finished = rounds.finished.size();
    ASSERT_TRUE(app.PlayRound()) << round;
    app.ClosePopups();
    ASSERT_EQ(rounds.finished.size(), finished + 1) << round;
    const float roll = rounds.finished.back().EarnedMultiplier;
    size_t row = 0;
    for (size_t i = 0; i < board.LimboData.size(); ++i)
      if (board.LimboData[i].MinMultiplier <= roll) row = i;
    ++rows[row];
    const int64_t paid = roll >= target ? LimboReward(bet, target) : 0;
    ASSERT_EQ(app.Balance(), before - bet + paid) << "round " << round << ": target " << target << ", roll " << roll;
  }
  std::vector<double> weights;
  for (const LimboData& data : board.LimboData) weights.push_back(data.WinProbability);
  const auto [statistic, dof] = games_test::ChiSquare(rows, weights, kRounds);
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, games_test::ChiSquareCriticalValue(dof)) << ::testing::PrintToString(rows);
}

}  // namespace
}  // namespace tovak::game
