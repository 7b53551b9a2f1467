// The packaged "plinko_model_v3" of every Plinko app, read into the game's model and held to the rules
// the board, the machine and the menu rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "game/account/timed_feature_models.h"
#include "game/games/plinko/bonus_items.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/slot_controller.h"

namespace tovak::game {
namespace {

// The tests index every per-risk list by risk, so each list must have exactly this length.
constexpr size_t kRiskCount = 3;
// Upper limit for a board's colour thresholds and for the band a multiplier falls into.
constexpr size_t kColorCount = 3;

// What one board must look like, matched to the packaged boards by position.
struct BoardShape {
  size_t slots;
  float pegRadius;
  float chipRadius;
};
// Compared exactly and in this order. The peg rows are counted as slots minus one, so these boards
// have 8, 12 and 16 rows.
const std::vector<BoardShape> kBoards = {{9, 22, 44}, {13, 18, 34}, {17, 14, 26}};

// Each test runs once per app; the parameter is the app's folder name under Apps.
class PackagedPlinkoModelTest : public ::testing::TestWithParam<const char*> {
 protected:
  PlinkoModel Packaged() const {
    const auto asset = engine::Resources::LoadJson(std::string("Apps/") + GetParam() + "/GameConfigs");
    // ASSERT macros need a function returning void, so a missing asset is reported by throwing;
    // at() likewise throws on a missing key.
    if (!asset) throw std::runtime_error("no packaged configuration");
    return FromJsonValue<PlinkoModel>(asset->at("defaultConfig").at("plinko_model_v3"));
  }
};

// Missing lists and wrong sizes stop the test with ASSERT, as later lines index by them. Single
// values use EXPECT, so one run shows all the bad slots.
TEST_P(PackagedPlinkoModelTest, BoardsAreCompleteAndPayALittleUnderTheBet) {
  const PlinkoModel model = Packaged();
  EXPECT_GE(model.SampleFactor, 1);
  EXPECT_GE(model.SampleSaveThreshold, 1);
  EXPECT_GE(model.MinBalanceForPlay, 0);
  ASSERT_TRUE(model.BoardModels);
  ASSERT_EQ(model.BoardModels->size(), kBoards.size());
  for (size_t b = 0; b < kBoards.size(); ++b) {
    SCOPED_TRACE("board " + std::to_string(b));
    const PlinkoBoardModel& board = model.BoardModels->at(b);
    EXPECT_EQ(board.PegRadius, kBoards[b].pegRadius);
    EXPECT_EQ(board.ChipRadius, kBoards[b].chipRadius);
    EXPECT_GE(board.SpawnCount, 1);
    ASSERT_TRUE(board.ChanceItems);
    const size_t slots = board.ChanceItems->size();
    ASSERT_EQ(slots, kBoards[b].slots);
    for (const ChanceItem& item : *board.ChanceItems) ASSERT_EQ(item.SlotModels.size(), kRiskCount);
    ASSERT_TRUE(board.SlotColorThresholds);
    ASSERT_EQ(board.SlotColorThresholds->size(), kRiskCount);
    ASSERT_TRUE(board.WinPercentages);
    ASSERT_FALSE(board.WinPercentages->empty());
    // Some segment must start at play 0, or a first play would fall into none.
    EXPECT_TRUE(std::any_of(board.WinPercentages->begin(), board.WinPercentages->end(),
                            [](const SlotProbability& segment) { return segment.MinPlayCount == 0; }));

    for (int32_t risk = 0; risk < static_cast<int32_t>(kRiskCount); ++risk) {
      SCOPED_TRACE("risk " + std::to_string(risk));
      const std::vector<SlotModel> row = board.GetSlotsByRisk(risk);
      std::vector<float> thresholds = board.SlotColorThresholds->at(static_cast<size_t>(risk));
      // Sorted on a copy, so this test accepts the thresholds in any order.
      std::sort(thresholds.begin(), thresholds.end());
      EXPECT_LE(thresholds.size(), kColorCount);
      for (size_t i = 0; i < slots; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_GT(row[i].Multiplier, 0.0f);
        // The band must be below both the threshold and the colour count: with two thresholds only
        // bands 0 and 1 pass, and an empty list fails for every slot.
        EXPECT_LT(SlotController::BandOf(row[i].Multiplier, thresholds), std::min(thresholds.size(), kColorCount));
        // The payout is symmetric: of 9 slots, 0 pairs with 8 and 3 with 5, while 4 is compared
        // with itself.
        EXPECT_EQ(row[i].Multiplier, row[slots - 1 - i].Multiplier);
        EXPECT_GE(row[i].EffectType, 0);
        EXPECT_LE(row[i].EffectType, 3);
        if (row[i].Bonus) {
          EXPECT_GT(row[i].Bonus->ChargeCount, 0);
          EXPECT_GT(row[i].Bonus->FewerTime, 0.0f);
          EXPECT_GT(row[i].Bonus->BonusMultiplier, 1.0f);
        }
      }
      for (const SlotProbability& segment : *board.WinPercentages) {
        SCOPED_TRACE("from play " + std::to_string(segment.MinPlayCount));
        ASSERT_TRUE(segment.Probabilities);
        ASSERT_EQ(segment.Probabilities->size(), kRiskCount);
        const std::vector<float>& weights = segment.Probabilities->at(static_cast<size_t>(risk));
        ASSERT_EQ(weights.size(), slots);
        double sum = 0, expectedReturn = 0;
        for (size_t i = 0; i < slots; ++i) {
          EXPECT_GT(weights[i], 0.0f) << "slot " << i << " is never drawn";
          sum += weights[i];
          // Adds up the average return on a bet of 1, bonus multipliers left out. Weights 0.25,
          // 0.5, 0.25 on multipliers 1.5, 0.45, 1.5 give 0.375 + 0.225 + 0.375 = 0.975, inside the
          // range below.
          expectedReturn += static_cast<double>(weights[i]) * row[i].Multiplier;
        }
        // The tolerance absorbs the rounding of weights stored as float.
        EXPECT_NEAR(sum, 1.0, 1e-4);
        EXPECT_GE(expectedReturn, 0.95);
        EXPECT_LT(expectedReturn, 1.0);
      }
    }
  }
}

TEST_P(PackagedPlinkoModelTest, EveryBalanceSegmentHasALadderPerRisk) {
  const PlinkoModel model = Packaged();
  ASSERT_TRUE(model.BetsByRiskSegments);
  ASSERT_FALSE(model.BetsByRiskSegments->empty());
  // Starting at 0 gives even an empty balance a ladder.
  EXPECT_EQ(model.BetsByRiskSegments->front().MinBalance, 0);
  for (const BetsByRiskSegment& segment : *model.BetsByRiskSegments) {
    SCOPED_TRACE("from balance " + std::to_string(segment.MinBalance));
    ASSERT_TRUE(segment.BetsByRisk);
    ASSERT_EQ(segment.BetsByRisk->size(), kRiskCount);
    for (const BetsWithDefaultIndex& ladder : *segment.BetsByRisk) {
      ASSERT_TRUE(ladder.Bets);
      ASSERT_FALSE(ladder.Bets->empty());
      EXPECT_GT(ladder.Bets->front(), 0);
      // Ascending order with a positive first bet makes every bet positive; equal neighbours are
      // allowed.
      EXPECT_TRUE(std::is_sorted(ladder.Bets->begin(), ladder.Bets->end()));
      EXPECT_GE(ladder.DefaultIndex, 0);
      EXPECT_LT(static_cast<size_t>(ladder.DefaultIndex), ladder.Bets->size());
    }
  }
}

// The power-ups every app ships are enabled and playable: the bonus weights cover each board's spawn
// points (as the board counts them, apart from the script's own count), the bar pays only what it can,
// the gate has rows on every board and multipliers to draw.
TEST_P(PackagedPlinkoModelTest, ThePowerUpsAreOnAndPlayableOnEveryBoard) {
  const auto asset = engine::Resources::LoadJson(std::string("Apps/") + GetParam() + "/GameConfigs");
  ASSERT_TRUE(asset);
  const nlohmann::json& defaults = asset->at("defaultConfig");
  const PlinkoModel model = Packaged();
  // The finder returns a text only when it finds a fault, and that text becomes the failure
  // message.
  EXPECT_FALSE(FindPlinkoModelFault(model)) << FindPlinkoModelFault(model).value_or("");
  const auto bonus = FromJsonValue<BonusModel>(defaults.at("bonus_model_v2"));
  EXPECT_TRUE(bonus.Enabled);
  EXPECT_FALSE(FindBonusModelFault(bonus)) << FindBonusModelFault(bonus).value_or("");
  ASSERT_EQ(bonus.PointProbabilities.size(), model.BoardModels->size());
  const auto gate = FromJsonValue<MultiplyGateModel>(defaults.at("multiply_gate_model"));
  EXPECT_TRUE(gate.Enabled());
  EXPECT_FALSE(gate.MultipliersByChance().empty());
  ASSERT_EQ(gate.AvailableRows().size(), model.BoardModels->size());
  for (size_t b = 0; b < model.BoardModels->size(); ++b) {
    const int32_t rows = static_cast<int32_t>(model.BoardModels->at(b).ChanceItems->size()) - 1;
    // There must be one weight per spawn point, so the two counts have to agree on each board.
    EXPECT_EQ(bonus.PointProbabilities[b].size(), BonusItemController::CalculatePegNeighborMidpoints(3, rows, 1, 1).size()) << b;
    // Only the upper end is checked: a board of 9 slots has 8 rows, so 7 is the last row allowed.
    for (int32_t row : gate.AvailableRows()[b]) EXPECT_LT(row, rows) << b;
  }
  // Read from the raw JSON, as only the flag is compared for these four.
  for (const char* key : {"shield_model", "jackpot_model", "free_balls_model", "hyper_drive_model"})
    EXPECT_TRUE(defaults.at(key).at("enabled").get<bool>()) << key;
  EXPECT_GT(FromJsonValue<FreeBallsModel>(defaults.at("free_balls_model")).BallCount(), 0);
}

// The last argument names each run after its app, which works because the names hold only letters,
// as test names allow no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(EveryPlinkoApp, PackagedPlinkoModelTest,
                         ::testing::Values("Corvane", "Dalmor", "Fennick", "Kelbry", "Wendle"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace tovak::game
