// A headless session of each crash app as a player plays it: 200 rounds on the app's packaged model, each
// aiming to cash out at a multiplier drawn for the round (or never), the offers that come declined. After
// each round the balance must be the start minus the bets plus, for each cash-out the round reported, its
// multiplier times the bet as a single-precision product truncated; no cash-out may pass the drawn crash
// point. Over the session the drawn rows must follow the configured weights (a chi-square test at a fixed
// seed of the row sampler).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/crash/crash_offer_menus.h"
#include "game/games/crash/crash_test_util.h"

namespace tovak::game {
namespace {

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 50000;

// Pearson's statistic over the rows, neighbouring rows merged until each cell expects at least 5, and its
// degrees of freedom.
std::pair<double, int> ChiSquare(const std::vector<int64_t>& observed, const std::vector<double>& weights, int64_t total) {
  double weightSum = 0;
  for (double w : weights) weightSum += w;
  std::vector<std::pair<double, double>> cells;  // (observed, expected)
  double o = 0, e = 0;
  for (size_t i = 0; i < observed.size(); ++i) {
    o += static_cast<double>(observed[i]);
    e += weights[i] / weightSum * static_cast<double>(total);
    if (e >= 5) {
      cells.emplace_back(o, e);
      o = e = 0;
    }
  }
  if (e > 0 && !cells.empty()) cells.back() = {cells.back().first + o, cells.back().second + e};
  double statistic = 0;
  for (const auto& [observedCount, expected] : cells) statistic += (observedCount - expected) * (observedCount - expected) / expected;
  return {statistic, static_cast<int>(cells.size()) - 1};
}

// The chi-square quantile at 1 - 0.001 (Wilson-Hilferty).
double CriticalValue(int dof) {
  const double z = 3.090232, k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

std::vector<double> ConfiguredWeights(TovakApp app) {
  std::vector<double> weights;
  const nlohmann::json model = crash_test::PackagedModel(app);
  for (const auto& row : model.at("models_by_risk").at(0).at("boards").at(0).at("flight_data"))
    weights.push_back(row.at("win_probability").get<double>());
  return weights;
}

// Declines whichever offer is open over the game screen.
template <class TApp>
void DeclineOffers(TApp& app) {
  const MenuType current = app.CurrentMenu();
  if (current == MenuType::GaltripFreePlay) app.template Menu<CrashFreePlayMenu>(current)->OnRejectButtonClick();
  if (current == MenuType::GaltripInsurance) app.template Menu<CrashFlightInsuranceMenu>(current)->OnRejectButtonClick();
  if (current == MenuType::GaltripReclaim) app.template Menu<CrashReclaimMenu>(current)->OnRejectButtonClick();
}

struct Round {
  int32_t row = -1;
  float crashPoint = 0;
  float multiplier = 0;  // the current one while flying
  bool flying = false;
};

Round Observe(CrashMainMenu& menu) {
  const bool flying = menu.machine->IsBeforeCrash();
  MultiplierController* counter = menu.machine->GetMultiplierController();
  return {menu.LastDrawnRow(), menu.LastTargetMultiplier(), flying ? counter->CalculateMultiplier(counter->GetFlightTime()) : 0, flying};
}

Round Observe(BalloonCrashMainMenu& menu) {
  return {menu.machine->LastDrawnRow(), menu.machine->TargetMultiplier(), menu.machine->CurrentMultiplier(), menu.machine->IsFlying()};
}

CachedRandomDistribution* Sampler(CrashMainMenu& menu) { return menu.Distribution(); }
CachedRandomDistribution* Sampler(BalloonCrashMainMenu& menu) { return menu.machine->Distribution(); }

template <class TApp>
void PlaySession(TovakApp which) {
  const std::vector<double> weights = ConfiguredWeights(which);
  engine::Random::InitState(20261228);
  TApp app(which, crash_test::StoredPlayer(kStartGems));
  app.Start();
  auto& menu = *app.menu;
  // The session's draws are reproducible: a seeded source, and the batch drawn at load discarded.
  CachedRandomDistribution* sampler = Sampler(menu);
  ASSERT_NE(sampler, nullptr);
  sampler->SetUniformSource(MakeSeededUniformSource(7));
  sampler->Refresh();
  ASSERT_EQ(menu.SelectedRiskIndex(), 0);
  ASSERT_EQ(menu.SelectedBoardIndex(), 0);
  crash_test::Finishes finishes;
  int64_t spent = 0;
  engine::Subscription spending = EventBus::Instance().Get<GemSpentEvent>().Subscribe([&](const GemSpentEvent& e) {
    for (const ProductItem& item : e.Items) spent += item.Value();
  });

  std::mt19937 rounds(99);
  const float aims[] = {1.1f, 1.3f, 1.6f, 2, 3, 5, 0};
  std::vector<int64_t> observed(weights.size(), 0);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const float aim = aims[std::uniform_int_distribution<size_t>(0, std::size(aims) - 1)(rounds)];
    const int64_t before = app.Balance();
    const int64_t bet = menu.ControlGroup()->CurrentBet();
    spent = 0;
    finishes.seen.clear();
    menu.Play(false);
    ASSERT_TRUE(app.run.StepUntil(
        [&] {
          DeclineOffers(app);
          return menu.IsGameRunning() && Observe(menu).row >= 0 && (Observe(menu).flying || !menu.IsMachineReady());
        },
        50));
    const Round drawn = Observe(menu);
    bool pressed = false;
    ASSERT_TRUE(app.run.StepUntil(
        [&] {
          DeclineOffers(app);
          const Round now = Observe(menu);
          if (!pressed && aim > 0 && now.flying && now.multiplier >= aim) {
            menu.Play(false);
            pressed = true;
          }
          return !menu.IsGameRunning();
        },
        2000));
    app.run.Step();
    DeclineOffers(app);
    ASSERT_GE(drawn.row, 0);
    ASSERT_LT(drawn.row, static_cast<int32_t>(weights.size()));
    ++observed[static_cast<size_t>(drawn.row)];
    int64_t paid = 0;
    for (const FinishEvent& e : finishes.seen) {
      EXPECT_LE(e.EarnedMultiplier, drawn.crashPoint);
      if (e.WinAmount > 0) paid += static_cast<int64_t>(e.EarnedMultiplier * static_cast<float>(bet));
    }
    EXPECT_EQ(finishes.seen.size(), 1u);
    EXPECT_EQ(spent, bet);
    ASSERT_EQ(app.Balance(), before - spent + paid);
  }
  const auto [statistic, dof] = ChiSquare(observed, weights, kRounds);
  ASSERT_GE(dof, 2);
  EXPECT_LT(statistic, CriticalValue(dof)) << dof << " degrees of freedom; observed " << ::testing::PrintToString(observed);
}

class CrashSessionTest : public ::testing::TestWithParam<TovakApp> {};

TEST_P(CrashSessionTest, TwoHundredRoundsPayTheReportedCashOutsAndDrawTheConfiguredRows) {
  if (GetParam() == TovakApp::Fyndel) PlaySession<crash_test::BalloonApp>(GetParam());
  else PlaySession<crash_test::CrashApp>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CrashApps, CrashSessionTest, ::testing::Values(TovakApp::Galtrip, TovakApp::Rastle, TovakApp::Fyndel),
                         [](const ::testing::TestParamInfo<TovakApp>& param) { return ToString(param.param); });

}  // namespace
}  // namespace tovak::game
