// A headless session of each cell-game app as a player plays it: 200 rounds on the app's packaged
// configuration, each a play, picks until a target number of safe picks drawn per round (then the payout)
// or a bomb, every second chance and reclaim declined and every reward collected. After each round the
// balance must be the start minus the bets plus, for every round that reached its target, bet x the
// multiplier of the target rounded half to even, computed here from the reported picks. Over the session
// the safe-pick counts drawn at the rounds' first picks must follow the configured weights (a chi-square
// test at a fixed seed of the sampler).

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/cellgames/cell_game_app_test_util.h"
#include "game/games/shared/chi_square_test_util.h"
#include "game/mainmenu/finish_menu.h"

namespace tovak::game {
namespace {

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;
// Past every play-count segment of the packaged models, so one set of weights holds for the session.
constexpr int64_t kStoredPlays = 1000;

template <class TModel>
std::shared_ptr<const TModel> Packaged(TovakApp app) {
  const auto asset = engine::Resources::LoadJson("Apps/" + ToString(app) + "/GameConfigs");
  return std::any_cast<std::shared_ptr<const TModel>>(
      ParseValidated<TModel>(asset->at("defaultConfig").at(std::string(TModel::kRemoteKey)).dump()));
}

// The segment with the largest min_play_count not above the stored plays.
template <class TSegment>
const TSegment& SegmentFor(const std::vector<TSegment>& segments) {
  const TSegment* best = nullptr;
  for (const TSegment& s : segments)
    if (s.MinPlayCount <= kStoredPlays && (!best || s.MinPlayCount > best->MinPlayCount)) best = &s;
  return *best;
}

// One session. `weights` are the configured weights of the drawn safe-pick counts, `multiplier(n)` the
// board's multiplier after n safe picks, `maxTarget` the most safe picks a round aims for.
template <class TMenu>
void PlaySession(TovakApp appType, const std::vector<float>& weights, const std::function<float(int32_t)>& multiplier, int32_t maxTarget) {
  engine::Random::InitState(20261228);
  cell_test::CellGameApp<TMenu> app(appType, kStartGems, {{"scc", kStoredPlays}});
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  TMenu& menu = *app.menu;
  auto* machine = menu.Machine();
  ASSERT_EQ(machine->Probabilities(), weights);
  machine->Distribution()->SetUniformSource(MakeSeededUniformSource(7));
  int32_t drawn = -1;
  Cell::Result last = Cell::Result::None;  // of the last pick, as the machine reported it
  engine::Subscription revealed = machine->OnCellRevealed.Subscribe([&](Cell* cell, HitItem*, int32_t) {
    if (drawn < 0) drawn = machine->AllowedReveals();
    last = cell->CellResult();
  });
  std::mt19937 player(99);
  std::vector<int64_t> observed(weights.size(), 0);
  auto closePopups = [&] {
    for (int i = 0; i < 6 && app.CurrentMenu() != MenuType::Main; ++i) {
      BaseMenu* shown = MenuManager::Service()->GetMenu(app.CurrentMenu());
      if (auto* finish = dynamic_cast<FinishMenu*>(shown)) finish->OnRejectButtonClick();
      else if (auto* fail = dynamic_cast<MineFailMenu*>(shown)) fail->OnRejectButtonClick();
      else if (auto* collect = dynamic_cast<RewardCollect*>(shown)) collect->OnCollectButtonClick(false);
      else MenuManager::ReturnPreviousMenu();
      app.run.StepUntil([&] { return !MenuManager::Service()->IsNavigating(); }, 300);
    }
  };
  for (int round = 0; round < kRounds; ++round) {
    const int64_t before = app.Balance();
    const int64_t bet = menu.CurrentBet();
    const int32_t target = std::uniform_int_distribution<int32_t>(1, maxTarget)(player);
    drawn = -1;
    ASSERT_TRUE(app.StartRound()) << round;
    int32_t safe = 0;
    bool bomb = false;
    while (menu.GameInProgress() && !bomb && safe < target) {
      closePopups();
      const std::vector<Cell*> playable = machine->GetPlayableCells();
      ASSERT_FALSE(playable.empty()) << round;
      Cell* cell = playable[std::uniform_int_distribution<size_t>(0, playable.size() - 1)(player)];
      last = Cell::Result::None;
      app.Tap(cell);
      ASSERT_NE(last, Cell::Result::None) << round;
      if (last == Cell::Result::Bomb) bomb = true;
      else ++safe;
    }
    if (menu.GameInProgress() && app.CurrentMenu() == MenuType::Main) menu.OnPayoutButtonClick();
    for (int i = 0; i < 20 && menu.GameInProgress(); ++i) {
      closePopups();
      app.run.StepFor(200);
    }
    ASSERT_TRUE(app.Settle()) << round;
    app.run.StepFor(500);
    closePopups();
    ASSERT_GE(drawn, 0) << round;
    ASSERT_LT(static_cast<size_t>(drawn), weights.size()) << round;
    ++observed[static_cast<size_t>(drawn)];
    // The reported picks: `safe` gems then a bomb, or the target reached.
    EXPECT_EQ(bomb, drawn < target) << round;
    if (bomb) {
      EXPECT_EQ(safe, drawn) << round;
    }
    const int64_t paid = bomb ? 0 : CellGameReward(bet, multiplier(safe));
    ASSERT_EQ(app.Balance(), before - bet + paid) << "round " << round << ": " << safe << " safe, bomb " << bomb;
  }
  std::vector<double> expected(weights.begin(), weights.end());
  const auto [statistic, dof] = games_test::ChiSquare(observed, expected, kRounds);
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, games_test::ChiSquareCriticalValue(dof)) << dof << " degrees of freedom; observed " << ::testing::PrintToString(observed);
}

class CellGameSessionTest : public ::testing::TestWithParam<TovakApp> {};

TEST_P(CellGameSessionTest, TwoHundredRoundsPayTheReportedPicksAndDrawAsConfigured) {
  const TovakApp app = GetParam();
  if (app == TovakApp::Quenby || app == TovakApp::Ulvane) {
    const auto model = Packaged<MineModel>(app);
    const MineBoard board = SegmentFor(model->Segments).Risks.at(0).Boards.at(0);
    PlaySession<MineMenu>(app, board.ChanceModel.WinProbabilities,
                          [board](int32_t n) { return board.ChanceModel.GetMultiplierByRevealCount(n); }, 5);
  } else if (app == TovakApp::Drellin) {
    const auto model = Packaged<ThimbleModel>(app);
    const ThimbleRiskModel risk = SegmentFor(model->Segments).Boards.at(0).Risks.at(0);
    PlaySession<ThimbleMenu>(app, {1 - risk.Probability, risk.Probability},
                             [risk](int32_t n) { return n > 0 ? risk.Multiplier : 0.0f; }, 1);
  } else {
    const auto model = Packaged<ClassicTowerModel>(app);
    const ClassicTowerRiskModel risk = SegmentFor(model->Segments).Boards.at(0).Risks.at(0);
    PlaySession<ClassicTowerMenu>(app, risk.ChanceModel.WinProbabilities,
                                  [risk](int32_t n) { return risk.ChanceModel.GetMultiplierByRevealCount(n); }, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(CellGameApps, CellGameSessionTest,
                         ::testing::Values(TovakApp::Quenby, TovakApp::Ulvane, TovakApp::Drellin, TovakApp::Varrick),
                         [](const ::testing::TestParamInfo<TovakApp>& param) { return ToString(param.param); });

}  // namespace
}  // namespace tovak::game
