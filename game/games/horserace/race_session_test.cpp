// A headless session of each horse-race app as a player plays it: 200 races on the app's packaged
// configuration, each with one to three taps on horses drawn from a seed at a bet drawn from the ladder.
// After each race the balance must be the start minus every bet plus, for the reported winner, its odds
// times what was bet on it rounded up. Over the session the winners must follow the normalised odds: a
// chi-square test of the winners per horse id against the sum over the races of (1 / odds) / S.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/log_capture.h"
#include "game/games/horserace/horse_race_test_util.h"

namespace tovak::game {
namespace {

using horserace_test::RaceApp;

constexpr int kRaces = 200;
constexpr int64_t kStartGems = 1000000;

// The chi-square quantile at 1 - 0.001 (Wilson-Hilferty).
double CriticalValue(int dof) {
  const double z = 3.090232;
  const double k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

class RaceSessionTest : public ::testing::TestWithParam<TovakApp> {};

TEST_P(RaceSessionTest, TwoHundredRacesPayTheReportedWinnerAndWinAsTheOddsSay) {
  engine::testing::LogCapture quiet;
  engine::Random::InitState(20261228);
  RaceApp app(GetParam(), horserace_test::StoredPlayer(kStartGems));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  CarRaceMainMenu& menu = *app.menu;
  const HorseRaceGameControlGroup* panel = menu.ControlGroup();
  ASSERT_NE(panel, nullptr);
  const size_t ladder = panel->Bets().size();
  ASSERT_GE(ladder, 1u);

  std::mt19937 player(99);
  std::vector<double> expected;
  std::vector<int64_t> observed;
  int64_t spentTotal = 0, paidTotal = 0;
  for (int round = 0; round < kRaces; ++round) {
    SCOPED_TRACE("race " + std::to_string(round));
    ASSERT_EQ(menu.CurrentState(), HorseMenuStates::InBet);
    const HorseRace* race = menu.Race();
    const std::vector<float> odds = race->HorseOdds();
    const size_t horses = odds.size();
    if (expected.empty()) {
      expected.assign(horses, 0);
      observed.assign(horses, 0);
    }
    ASSERT_EQ(horses, expected.size());
    // The chances this race gives: 1 / odds, normalised.
    double sum = 0;
    for (const float o : odds) sum += 1.0 / o;
    for (size_t i = 0; i < horses; ++i) expected[i] += (1.0 / odds[i]) / sum;

    // The bet: paged to a position of the ladder, as the + and - buttons do.
    const size_t page = std::uniform_int_distribution<size_t>(0, ladder - 1)(player);
    while (static_cast<size_t>(panel->SelectedBetIndex()) < page) panel->nextBetButton->onClick.Invoke();
    while (static_cast<size_t>(panel->SelectedBetIndex()) > page) panel->prevBetButton->onClick.Invoke();
    const int64_t bet = menu.CurrentBet();
    const int64_t before = app.Balance();
    std::vector<int64_t> mine(horses, 0);
    const int taps = std::uniform_int_distribution<int>(1, 3)(player);
    for (int tap = 0; tap < taps; ++tap) {
      const int32_t horse = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(horses) - 1)(player);
      app.TapBet(horse);
      mine[static_cast<size_t>(horse)] += bet;
    }
    const int64_t spent = bet * taps;
    ASSERT_EQ(app.Balance(), before - spent);
    ASSERT_TRUE(menu.Play(false));
    ASSERT_TRUE(app.run.StepUntil([&] { return menu.CurrentState() == HorseMenuStates::Result; }, 400));
    const int32_t winner = race->WinnerHorseId();
    ASSERT_EQ(menu.horseRaceManager->CurrentWinnerHorse(), winner) << "the track shows the drawn winner";
    const int64_t paid = mine[static_cast<size_t>(winner)] > 0
                             ? static_cast<int64_t>(std::ceil(odds[static_cast<size_t>(winner)] * static_cast<float>(mine[static_cast<size_t>(winner)])))
                             : 0;
    ASSERT_EQ(app.Balance(), before - spent + paid);
    ++observed[static_cast<size_t>(winner)];
    spentTotal += spent;
    paidTotal += paid;
    ASSERT_TRUE(app.UntilNextBetting());
    ASSERT_EQ(app.Balance(), kStartGems - spentTotal + paidTotal);
  }

  double statistic = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    statistic += (static_cast<double>(observed[i]) - expected[i]) * (static_cast<double>(observed[i]) - expected[i]) / expected[i];
  const int dof = static_cast<int>(expected.size()) - 1;
  EXPECT_LT(statistic, CriticalValue(dof)) << "observed " << ::testing::PrintToString(observed) << ", expected "
                                           << ::testing::PrintToString(expected);
}

INSTANTIATE_TEST_SUITE_P(RaceApps, RaceSessionTest, ::testing::Values(TovakApp::Istvel, TovakApp::Lunmark),
                         [](const ::testing::TestParamInfo<TovakApp>& param) { return ToString(param.param); });

}  // namespace
}  // namespace tovak::game
