// A headless session of the scratch-card app as a player plays it: 200 cards of the packaged model, each
// touched and scratched by hand and, when it wins, collected from the reward popup. After each card the
// balance must be the start minus the bets plus, for every card that reported a win, its drawn prize's
// multiplier times the bet as a 32-bit float product truncated. Over the session the drawn prizes must
// follow the configured probabilities (a chi-square test at a fixed seed of the card type's sampler).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "game/games/scratch/scratch_menu_test_util.h"
#include "game/games/shared/chi_square_test_util.h"

namespace tovak::game {
namespace {

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;
// Past every play-count segment of the packaged model, so one card table holds for the session.
constexpr int64_t kStoredPlays = 1000;

struct SessionCase {
  int32_t card;    // the card type of the last segment
  int32_t betIndex;
};

nlohmann::json PackagedModel() {
  std::ifstream file(std::string(TOVAK_SOURCE_DIR) + "/assets/Apps/Hesperon/GameConfigs.json");
  return nlohmann::json::parse(file).at("defaultConfig").at("scratch_model");
}

class ScratchSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ScratchSessionTest, TwoHundredCardsPayTheirDrawnPrizesAndDrawAsConfigured) {
  const SessionCase c = GetParam();
  const nlohmann::json model = PackagedModel();
  const nlohmann::json* last = nullptr;
  for (const nlohmann::json& segment : model.at("segmented_cards"))
    if (!last || segment.at("min_play_count").get<int64_t>() > last->at("min_play_count").get<int64_t>()) last = &segment;
  const nlohmann::json& cardJson = last->at("cards").at(c.card);
  std::vector<double> weights;
  std::vector<float> multipliers;
  for (const nlohmann::json& item : cardJson.at("items")) {
    weights.push_back(item.at("probability").get<double>());
    multipliers.push_back(item.at("multiplier").get<float>());
  }
  const int64_t bet = model.at("bet_amounts").at(c.betIndex).get<int64_t>();

  engine::Random::InitState(20261228);
  scratch_test::ScratchApp app(scratch_test::StoredPlayer(kStartGems, {{"scc", kStoredPlays}, {"lubi", 2}, {"lv", 50}}));
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  ScratchMenu& menu = *app.menu;
  Raise(BoardIndexChangedEvent(c.card));
  // The bet as the player picks it: the pager's plus button, once per step up.
  for (int step = 0; step < c.betIndex; ++step) menu.ControlGroup()->nextBetButton->Click();
  ASSERT_EQ(menu.CurrentBet(), model.at("bet_amounts").at(c.betIndex).get<int64_t>());
  auto ready = [&] {
    TovakScratchCard* card = app.Card();
    return menu.IsMachineReady() && card && !card->IsFinalizing() && card->BetAmount() == bet &&
           card->Multipliers().size() == cardJson.at("item_count").get<size_t>();
  };
  ASSERT_TRUE(app.run.StepUntil(ready, 100));
  app.run.StepFor(500);
  ASSERT_EQ(app.machine->SelectedCardIndex(), c.card);
  // The card type's sampler draws from its own random source; seeded here so the session is repeatable.
  // The card on the table was drawn before: the session counts the cards from the next one on.
  RandomDistribution* sampler = app.machine->Generator()->CurrentSegment().Cards.at(static_cast<size_t>(c.card)).Distributor();
  ASSERT_NE(sampler, nullptr);
  sampler->SetUniformSource(MakeSeededUniformSource(7));
  // The batch drawn before the seed is set aside: a one-sample batch already handed out, so the next draw
  // makes a new batch from the seeded source.
  sampler->ResumeBatch({sampler->Data().front()}, 0);
  app.Card()->Discard();
  ASSERT_TRUE(app.run.StepUntil(ready, 100));
  app.run.StepFor(500);

  std::vector<int64_t> observed(weights.size(), 0);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TovakScratchCard* card = app.Card();
    ASSERT_NE(card, nullptr);
    const float drawn = card->Prize().Multiplier;
    const auto item = std::find(multipliers.begin(), multipliers.end(), drawn);
    ASSERT_NE(item, multipliers.end()) << drawn;
    ++observed[static_cast<size_t>(item - multipliers.begin())];
    const int64_t before = app.Balance();
    scratch_test::ScratchByHand(*card);
    ASSERT_TRUE(menu.IsGameRunning());
    ASSERT_TRUE(app.run.StepUntil([&] { return app.OpenRewardCollect() || !menu.IsGameRunning(); }, 100));
    if (RewardCollect* popup = app.OpenRewardCollect()) {
      app.run.StepFor(300);
      popup->OnCollectButtonClick(false);
    }
    ASSERT_TRUE(app.run.StepUntil([&] { return ready() && app.OpenRewardCollect() == nullptr && card != nullptr; }, 100));
    const int64_t paid = drawn > 0 ? static_cast<int64_t>(drawn * static_cast<float>(bet)) : 0;
    ASSERT_EQ(app.Balance(), before - bet + paid);
  }
  const auto [statistic, dof] = games_test::ChiSquare(observed, weights, kRounds);
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, games_test::ChiSquareCriticalValue(dof)) << dof << " degrees of freedom; observed " << ::testing::PrintToString(observed);
}

INSTANTIATE_TEST_SUITE_P(Hesperon, ScratchSessionTest, ::testing::Values(SessionCase{0, 3}, SessionCase{2, 1}),
                         [](const ::testing::TestParamInfo<SessionCase>& param) {
                           return "Card" + std::to_string(param.param.card) + "Bet" + std::to_string(param.param.betIndex);
                         });

}  // namespace
}  // namespace tovak::game
