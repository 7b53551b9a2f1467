// A headless session of each Plinko app as a player plays it: 200 rounds of 1 to 10 chips on the app's
// packaged configuration. A round of k chips is k presses of the play button in one frame, each spending
// one bet and dropping the board's one chip (repeated plays, not free balls, so every chip is paid for).
// After each round the balance must be the start minus the bets plus, for every landing the slots
// reported, the configured multiplier of that slot times the bet as a 32-bit float product truncated.
// Over the session the landing slots must follow the configured weights (a chi-square test at a fixed
// seed of the landing sampler and of the path choice). The packaged bonus bar pays its gems on the way;
// they are counted from its own purchases. A start whose packaged paths do not load fails.
//
// A second session per app takes every power-up by taps, through its stand-in video, and plays on: the
// balance must then be the start minus the bets plus what every reported landing pays (its multiplier,
// shielded or raised, times the bet of its own round) plus the bonus bar's gems.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/games/shared/chi_square_test_util.h"
#include "game/account/inventory_events.h"
#include "game/games/plinko/bonus_items.h"
#include "game/games/plinko/jackpot.h"
#include "game/games/plinko/multiply_gate.h"
#include "game/games/plinko/plinko_power_ups_layout.h"
#include "game/games/plinko/slot.h"

namespace tovak::game {
namespace {

using plinko_test::PlinkoApp;

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 50000;
// Past every play-count segment of the packaged models, so one set of weights holds for the session.
constexpr int64_t kStoredPlays = 1000;

struct SessionCase {
  TovakApp app;
  int32_t board;
  int32_t risk;
};

// The app's packaged "plinko_model_v3", read from its configuration file.
nlohmann::json PackagedModel(TovakApp app) {
  std::ifstream file(std::string(TOVAK_SOURCE_DIR) + "/assets/Apps/" + ToString(app) + "/GameConfigs.json");
  const nlohmann::json configs = nlohmann::json::parse(file);
  const nlohmann::json& model = configs.at("defaultConfig").at("plinko_model_v3");
  return model.is_string() ? nlohmann::json::parse(model.get<std::string>()) : model;
}

// The weights of the segment with the largest min_play_count not above `plays`.
std::vector<double> ConfiguredWeights(const nlohmann::json& board, int32_t risk, int64_t plays) {
  const nlohmann::json* best = nullptr;
  for (const nlohmann::json& segment : board.at("win_percentages"))
    if (segment.at("min_play_count").get<int64_t>() <= plays &&
        (!best || segment.at("min_play_count").get<int64_t>() > best->at("min_play_count").get<int64_t>()))
      best = &segment;
  return best->at("probabilities").at(risk).get<std::vector<double>>();
}

// The gems the bets spent and the bonus bar paid, as the bus reports them.
struct GemTally {
  int64_t spent = 0;
  int64_t bonus = 0;
  engine::Subscription spending = EventBus::Instance().Get<GemSpentEvent>().Subscribe([this](const GemSpentEvent& e) {
    for (const ProductItem& item : e.Items) spent += item.Value();
  });
  engine::Subscription bonusGems = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe([this](const GemPurchasedEvent& e) {
    if (e.Place != EconomyPlace::BonusBar) return;
    for (const ProductItem& item : e.Items) bonus += item.Value();
  });
};

class PlinkoSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(PlinkoSessionTest, TwoHundredRoundsPayTheReportedSlotsAndLandAsConfigured) {
  const SessionCase c = GetParam();
  const nlohmann::json model = PackagedModel(c.app);
  const nlohmann::json& boardJson = model.at("boards").at(c.board);
  ASSERT_EQ(boardJson.at("spawn_count").get<int>(), 1) << "a round's chips are its plays";
  std::vector<float> multipliers;
  for (const nlohmann::json& item : boardJson.at("chance_items_v2"))
    multipliers.push_back(item.at("slot_by_risk").at(c.risk).at("multiplier").get<float>());
  const std::vector<double> weights = ConfiguredWeights(boardJson, c.risk, kStoredPlays);
  ASSERT_EQ(weights.size(), multipliers.size());

  engine::Random::InitState(20261228);
  PlinkoApp app(c.app, plinko_test::StoredPlayer(kStartGems, {{"scc", kStoredPlays}, {"lubi", 2}, {"lurfibb", {2, 2, 2}}}));
  app.Start();
  PlinkoMainMenu& menu = *app.menu;
  Raise(BoardIndexChangedEvent(c.board));
  Raise(RiskFactorChangedEvent(c.risk));
  ASSERT_EQ(menu.SelectedBoardIndex(), c.board);
  ASSERT_EQ(menu.SelectedRiskIndex(), c.risk);
  ASSERT_TRUE(app.run.StepUntil([&] { return menu.IsMachineReady(); }, 3000));
  ASSERT_EQ(app.machine->SlotCount(), static_cast<int32_t>(multipliers.size()));
  // The landing sampler draws from its own random source; seeded here so the session is repeatable.
  CachedRandomDistribution* sampler = app.machine->Distribution().Find(app.machine->CurrentDistributionKey());
  ASSERT_NE(sampler, nullptr);
  sampler->SetUniformSource(MakeSeededUniformSource(7));

  std::vector<int32_t> landings;
  engine::Subscription landed = EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
      [&](const SlotCollectedChipEvent& e) { landings.push_back(e.Slot ? e.Slot->Index() : -1); });
  GemTally gems;

  std::mt19937 rounds(99);
  std::vector<int64_t> observed(multipliers.size(), 0);
  int64_t chips = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int count = std::uniform_int_distribution<int>(1, 10)(rounds);
    const int64_t before = app.Balance();
    const int64_t bet = menu.CurrentBet();
    landings.clear();
    gems.spent = 0;
    gems.bonus = 0;
    for (int chip = 0; chip < count; ++chip) ASSERT_TRUE(menu.Play(false)) << round;
    ASSERT_TRUE(app.run.StepUntil([&] { return static_cast<int>(landings.size()) == count && !menu.IsGameRunning(); }, 600))
        << "round " << round << ": " << landings.size() << " of " << count << " landed";
    int64_t paid = 0;
    for (int32_t slot : landings) {
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, static_cast<int32_t>(multipliers.size()));
      const float product = multipliers[static_cast<size_t>(slot)] * static_cast<float>(bet);
      paid += static_cast<int64_t>(product);
      ++observed[static_cast<size_t>(slot)];
    }
    EXPECT_EQ(gems.spent, bet * count) << round;
    ASSERT_EQ(app.Balance(), before - gems.spent + paid + gems.bonus) << "round " << round;
    chips += count;
  }

  const auto [statistic, dof] = games_test::ChiSquare(observed, weights, chips);
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, games_test::ChiSquareCriticalValue(dof)) << chips << " chips, " << dof << " degrees of freedom; observed "
                                           << ::testing::PrintToString(observed);
}

TEST_P(PlinkoSessionTest, EveryPowerUpThroughItsVideoPaysWhatItsLandingsReport) {
  const SessionCase c = GetParam();
  engine::Random::InitState(20261229);
  PlinkoApp app(c.app, plinko_test::StoredPlayer(kStartGems, {{"scc", kStoredPlays}}));
  app.Start();
  PlinkoMainMenu& menu = *app.menu;
  std::vector<PlinkoLanding> landings;
  engine::Subscription landed = EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
      [&](const SlotCollectedChipEvent& e) { landings.push_back(e.Landing); });
  GemTally gems;
  int shields = 0;
  engine::Subscription shielded = EventBus::Instance().Get<ShieldStateChangedEvent>().Subscribe(
      [&](const ShieldStateChangedEvent& e) { shields += e.IsActive ? 1 : 0; });
  std::vector<int32_t> plays;
  engine::Subscription played = EventBus::Instance().Get<PlinkoPlayEvent>().Subscribe([&](const PlinkoPlayEvent& e) { plays.push_back(e.ChipCount); });
  int hyperPlays = 0;
  engine::Subscription hyper = EventBus::Instance().Get<HyperDriveEarnedEvent>().Subscribe([&](const HyperDriveEarnedEvent& e) { hyperPlays = e.PlayCount; });

  const int64_t start = app.Balance();
  // Taken as a person does, by taps: the three with a button on the screen through it, the two offered
  // only by the automatic popups from their popup.
  const std::pair<MenuType, const char*> offers[] = {{MenuType::Shield, kPlinkoShieldButtonName},
                                                     {MenuType::Jackpot, kPlinkoJackpotButtonName},
                                                     {MenuType::MultiplyGate, kPlinkoMultiplyGateButtonName},
                                                     {MenuType::HyperDrive, nullptr},
                                                     {MenuType::FreeBalls, nullptr}};
  for (const auto& [offer, button] : offers) ASSERT_TRUE(app.TapOffer(offer, button)) << MenuTypeName(offer);
  ASSERT_TRUE(app.run.StepUntil([&] { return shields > 0 && !menu.multiplyGateController->ActiveGates().empty(); }, 100));
  EXPECT_TRUE(menu.jackpotController->Current());
  EXPECT_GT(hyperPlays, 0);
  ASSERT_EQ(plays.size(), 1u) << "the free balls drop at once";
  EXPECT_EQ(plays[0], menu.Configs()->FreeBallsModel().BallCount());
  std::mt19937 rounds(7);
  for (int round = 0; round < 30; ++round) {
    const int count = std::uniform_int_distribution<int>(1, 5)(rounds);
    for (int chip = 0; chip < count; ++chip) ASSERT_TRUE(menu.Play(false)) << round;
    ASSERT_TRUE(app.run.StepUntil([&] { return !menu.IsGameRunning(); }, 600)) << round;
  }
  // Until every chip, the gates' among them, is off the board.
  ASSERT_TRUE(app.run.StepUntil([&] {
    for (MultiplyGateSpawner* gate : menu.multiplyGateController->ActiveGates())
      if (gate->IsRunning()) return false;
    return !menu.IsGameRunning() && !menu.bonusBar->IsProcessingCollects();
  }, 3000));
  int64_t paid = 0;
  for (const PlinkoLanding& l : landings) {
    ASSERT_GT(l.Bet, 0);
    paid += static_cast<int64_t>(l.Multiplier * static_cast<float>(l.Bet));
  }
  EXPECT_EQ(app.Balance(), start - gems.spent + paid + gems.bonus);
}

INSTANTIATE_TEST_SUITE_P(PlinkoApps, PlinkoSessionTest,
                         ::testing::Values(SessionCase{TovakApp::Corvane, 0, 0}, SessionCase{TovakApp::Dalmor, 1, 1},
                                           SessionCase{TovakApp::Fennick, 1, 2}, SessionCase{TovakApp::Kelbry, 2, 2},
                                           SessionCase{TovakApp::Wendle, 2, 1}),
                         [](const ::testing::TestParamInfo<SessionCase>& param) { return ToString(param.param.app); });

}  // namespace
}  // namespace tovak::game
