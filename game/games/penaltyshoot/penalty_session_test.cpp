// A 200-round session of Elmsby on its packaged model, shot after shot with the play button: the balance
// moves by exactly the bets spent and the goals paid, the random shots spread evenly over the targets in
// play and the goals come as often as the targets' chances say (chi-square, p > 0.001).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/penaltyshoot/penalty_test_app.h"

namespace tovak::game {
namespace {

class ShotTally : public TovakBehaviour {
 public:
  std::map<ShootPoint*, int> shots;
  int goals = 0;
  int64_t paid = 0;
  PenaltyShootMenu* menu = nullptr;

 protected:
  void OnEnable() override { subscription_ = Subscribe(&ShotTally::OnComplete); }
  void OnDisable() override { subscription_ = {}; }

 private:
  void OnComplete(const PenaltyShootCompleteEvent& e) {
    ++shots[e.Point.get()];
    goals += e.IsWin ? 1 : 0;
    paid += PenaltyReward(menu->CurrentBet(), e.Point->Multiplier(), e.IsWin);
  }
  engine::Subscription subscription_;
};

// The chi-square quantile at 1 - 0.001 (Wilson-Hilferty).
double CriticalValue(int dof) {
  const double z = 3.090232, k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

TEST(PenaltySessionTest, TwoHundredShotsPayWhatTheyScoreAndDrawAsConfigured) {
  penalty_test::PenaltyApp app;
  engine::Random::InitState(2024);
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  PenaltyShootMenu* menu = app.menu;
  startup_test::StartupWorld& run = app.run;
  auto* tally = menu->gameObject()->AddComponent<ShotTally>();
  tally->menu = menu;
  const std::vector<ShootPoint*> inPlay = menu->machine->PointsInPlay();
  // The session's draws are reproducible: each point's sampler from a seeded source, before its first draw.
  for (size_t i = 0; i < inPlay.size(); ++i) {
    inPlay[i]->Model()->TryCreateDistribution();
    inPlay[i]->Model()->Distributor()->SetUniformSource(MakeSeededUniformSource(100 + i));
  }
  double goalChance = 0;
  for (ShootPoint* point : inPlay) goalChance += point->Model()->WinProbability / static_cast<double>(inPlay.size());

  const int64_t start = menu->Account()->SoftCurrencyBalance();
  const int64_t bet = menu->CurrentBet();
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(menu->HandlePlay(nullptr, false));
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && !menu->IsGameRunning(); }, 600));
    run.Step();
  }
  run.StepFor(500);
  EXPECT_EQ(menu->Account()->SoftCurrencyBalance(), start - kRounds * bet + tally->paid);

  // The targets: uniform over those in play.
  double spread = 0;
  const double each = static_cast<double>(kRounds) / static_cast<double>(inPlay.size());
  for (ShootPoint* point : inPlay) spread += std::pow(tally->shots[point] - each, 2) / each;
  EXPECT_LT(spread, CriticalValue(static_cast<int>(inPlay.size()) - 1));
  // Goal or save.
  const double goals = kRounds * goalChance, saves = kRounds - goals;
  const double outcome = std::pow(tally->goals - goals, 2) / goals + std::pow(kRounds - tally->goals - saves, 2) / saves;
  EXPECT_LT(outcome, CriticalValue(1));
}

}  // namespace
}  // namespace tovak::game
