// The packaged "flight_model_v3" of every crash app: playable, and returning a little under the bet for
// any cash-out, computed here independently of the script that wrote it.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>

#include "game/games/crash/crash_module.h"
#include "game/games/crash/crash_test_util.h"
#include "game/games/shared/flight_models.h"

namespace tovak::game {
namespace {

struct AppCase {
  TovakApp app;
  std::vector<double> returns;  // per risk, as tools/crash_configs/make_flight_models.py states them
};

// P(C > x) for a crash point drawn as a row by weight, then uniformly inside the row (a point row at x
// does not survive x).
double Survival(const FlightBoardModel& board, double x) {
  double total = 0, above = 0;
  for (const FlightData& row : *board.FlightDataRows) {
    total += row.WinProbability;
    const double lo = row.MinMultiplier, hi = std::min<double>(row.MaxMultiplier, board.MaxMultiplier);
    if (lo > x) above += row.WinProbability;
    else if (hi > x) above += row.WinProbability * (hi - x) / (hi - lo);
  }
  return above / total;
}

class PackagedFlightModelTest : public ::testing::TestWithParam<AppCase> {};

TEST_P(PackagedFlightModelTest, EveryBoardIsPlayableAndPaysALittleUnderTheBet) {
  const AppCase c = GetParam();
  const auto model = std::any_cast<std::shared_ptr<const FlightModel>>(ParseFlightModel(crash_test::PackagedModel(c.app).dump()));
  ASSERT_EQ(model->RiskCount(), static_cast<int32_t>(c.returns.size()));
  EXPECT_TRUE(std::is_sorted(model->BetAmounts->begin(), model->BetAmounts->end()));
  for (int32_t r = 0; r < model->RiskCount(); ++r) {
    for (int32_t b = 0; b < model->BoardCount(r); ++b) {
      SCOPED_TRACE("risk " + std::to_string(r) + " board " + std::to_string(b));
      const FlightBoardModel& board = *model->BoardAt(r, b);
      EXPECT_EQ(model->GetStartMultiplier(r, b), 1);
      // Cashing out at 1.01x up to the board's top, in steps of a hundredth: never above the bet.
      double best = 0, at2 = 0;
      for (int hundredths = 101; hundredths < static_cast<int>(board.MaxMultiplier * 100); ++hundredths) {
        const double x = hundredths / 100.0;
        const double value = x * Survival(board, x);
        best = std::max(best, value);
        if (hundredths == 200) at2 = value;
      }
      EXPECT_LT(best, 1.0);
      EXPECT_LE(best, c.returns[static_cast<size_t>(r)] * 1.0025);
      EXPECT_NEAR(at2, c.returns[static_cast<size_t>(r)], 0.003);
      // The counter reaches the board's top at the end of its time.
      EXPECT_FLOAT_EQ(board.EaseCurve().Evaluate(1), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCrashApp, PackagedFlightModelTest,
                         ::testing::Values(AppCase{TovakApp::Galtrip, {0.97, 0.96}}, AppCase{TovakApp::Rastle, {0.975, 0.965}},
                                           AppCase{TovakApp::Fyndel, {0.97, 0.96}}),
                         [](const ::testing::TestParamInfo<AppCase>& param) { return ToString(param.param.app); });

TEST(CrashModuleTest, TheModulesCarryTheirAppsModelAndPlaces) {
  const GameModule rocket = CrashModule();
  EXPECT_EQ(rocket.apps, (std::vector<TovakApp>{TovakApp::Galtrip, TovakApp::Rastle}));
  EXPECT_EQ(rocket.model.remoteKey, "flight_model_v3");
  EXPECT_EQ(rocket.model.modelType, std::type_index(typeid(FlightModel)));
  ASSERT_EQ(rocket.adPlaces.size(), 2u);
  EXPECT_EQ(rocket.adPlaces[0].name, "galtrip_reclaim_rewarded");
  EXPECT_EQ(rocket.adPlaces[0].number, 11);
  EXPECT_EQ(rocket.adPlaces[1].name, "galtrip_flight_insurance");
  EXPECT_EQ(rocket.adPlaces[1].number, 12);
  std::vector<MenuType> menus;
  for (const GameMenuLayout& layout : rocket.menuLayouts) menus.push_back(layout.type);
  EXPECT_EQ(menus, (std::vector<MenuType>{MenuType::Main, MenuType::GaltripInsurance, MenuType::GaltripFreePlay, MenuType::GaltripReclaim}));
  const GameModule balloon = BalloonCrashModule();
  EXPECT_EQ(balloon.apps, std::vector<TovakApp>{TovakApp::Fyndel});
  EXPECT_EQ(balloon.model.remoteKey, "flight_model_v3");
  EXPECT_NE(balloon.kind, rocket.kind);
  ASSERT_EQ(balloon.menuLayouts.size(), 1u);
}

}  // namespace
}  // namespace tovak::game
