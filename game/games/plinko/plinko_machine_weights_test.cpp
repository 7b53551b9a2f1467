/*
 * Checks the choice of landing weights as plain arithmetic, without a machine, a store or a
 * stepped world. The built-in weights are compared with a binomial formula computed another way;
 * the segment tests build small boards in place and compare weights, allowance and batch size with
 * values worked out by hand. Choose is used where a fresh result will do, and ChooseInto where
 * reuse of one result is the point.
 */
#include "game/games/plinko/plinko_machine_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace tovak::game {
namespace {

// Uses gamma(n + 1) = n!, so it shares no step with the sums of logarithms under test.
double Binomial(int n, int k) { return std::tgamma(n + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0)); }

TEST(PlinkoLandingWeightsTest, BuiltInWeightsFollowTheBinomialRowToThePowerAlpha) {
  const std::vector<double> weights = PlinkoLandingWeights::GetProbabilities(9);
  ASSERT_EQ(weights.size(), 9u);
  EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0), 1.0, 1e-12);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(weights[i], weights[8 - i], 1e-12) << i;
    // Dividing by the edge weight cancels the scaling to a sum of 1, since C(8, 0) is 1. The
    // centre is 70^0.75, about 24.2 times the edge.
    EXPECT_NEAR(weights[i] / weights[0], std::pow(Binomial(8, i), 0.75), 1e-9) << i;
  }
  EXPECT_EQ(std::max_element(weights.begin(), weights.end()) - weights.begin(), 4);
  // A single slot takes the whole weight, and exactly: exp(0) / 1.
  EXPECT_EQ(PlinkoLandingWeights::GetProbabilities(1), std::vector<double>{1.0});
}

TEST(PlinkoLandingWeightsTest, BuiltInWeightsRefuseAnEmptyRow) {
  for (int n : {0, -3}) {
    // Caught by hand, so that the text is checked along with the type; reaching ADD_FAILURE means
    // that nothing was thrown.
    try {
      PlinkoLandingWeights::GetProbabilities(n);
      ADD_FAILURE() << n;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "n must be positive");
    }
  }
}

// The segments are out of order on purpose, so a choice that relied on sorted input would fail.
// All weight pairs differ, so a wrong segment or risk shows up in the weights.
PlinkoBoardModel BoardWithSegments() {
  PlinkoBoardModel board;
  board.WinPercentages = std::vector<SlotProbability>{
      SlotProbability(100, {{0.1f, 0.9f}, {0.2f, 0.8f}, {0.3f, 0.7f}}),
      SlotProbability(0, {{0.5f, 0.5f}, {0.6f, 0.4f}, {0.7f, 0.3f}}),
      SlotProbability(500, {{0.9f, 0.1f}, {0.8f, 0.2f}, {0.75f, 0.25f}}),
  };
  return board;
}

TEST(PlinkoLandingWeightsTest, ThePlayCountSegmentSetsWeightsAllowanceAndBatchSize) {
  const PlinkoBoardModel board = BoardWithSegments();
  struct Case {
    int64_t plays;
    std::vector<float> weights;  // risk 2
    int64_t allowance;
    int32_t sampleCount;
  };
  // At 150 plays the segment from 100 holds until 500, which leaves 350. At 499 one play is left
  // and the batch is raised to 10. At exactly 500 the last segment already applies, with nothing
  // after it.
  const Case cases[] = {
      {150, {0.3f, 0.7f}, 350, 350},
      {30, {0.7f, 0.3f}, 70, 70},
      {95, {0.7f, 0.3f}, 5, 10},  // five plays before a boundary
      {0, {0.7f, 0.3f}, 100, 100},
      {499, {0.3f, 0.7f}, 1, 10},
      {500, {0.75f, 0.25f}, PlinkoLandingWeights::kUnlimitedAllowance, 1000},
      {90000, {0.75f, 0.25f}, PlinkoLandingWeights::kUnlimitedAllowance, 1000},
  };
  for (const Case& c : cases) {
    // The row count of 8 doesn't match the two weights per list and doesn't matter: configured
    // weights are taken as they stand, and the rows count only for the built-in ones.
    const auto chosen = PlinkoLandingWeights::Choose(board, 1, 2, 8, c.plays);
    ASSERT_TRUE(chosen) << c.plays;
    EXPECT_EQ(chosen->key, "pb_1_2");
    EXPECT_EQ(chosen->weights, c.weights) << c.plays;
    EXPECT_EQ(chosen->allowance, c.allowance) << c.plays;
    EXPECT_EQ(chosen->sampleCount, c.sampleCount) << c.plays;
  }
}

TEST(PlinkoLandingWeightsTest, OfEqualMinPlayCountsTheFirstInTheModelApplies) {
  PlinkoBoardModel board;
  board.WinPercentages = std::vector<SlotProbability>{SlotProbability(300, {{0.4f}}), SlotProbability(100, {{0.1f}}),
                                                      SlotProbability(300, {{0.5f}}), SlotProbability(100, {{0.2f}})};
  PlinkoLandingWeights kept;  // reused across choices, as the machine does
  // At 150 plays both entries at 100 qualify and the first, 0.1, wins; the next start is 300, so
  // 150 remain. At 300 the first of that pair, 0.4, wins and no segment follows.
  for (const auto& [plays, weight, allowance] :
       {std::tuple{150, 0.1f, int64_t{150}}, std::tuple{300, 0.4f, PlinkoLandingWeights::kUnlimitedAllowance}}) {
    ASSERT_TRUE(PlinkoLandingWeights::ChooseInto(board, 3, 0, 8, plays, kept)) << plays;
    EXPECT_EQ(kept.key, "pb_3_0");
    // Comparing the whole list also shows that the second choice replaced the first one's weight
    // instead of adding to it.
    EXPECT_EQ(kept.weights, std::vector<float>{weight}) << plays;
    EXPECT_EQ(kept.allowance, allowance) << plays;
  }
}

TEST(PlinkoLandingWeightsTest, LargeAllowancesCapTheBatchAtAThousand) {
  PlinkoBoardModel board;
  board.WinPercentages = std::vector<SlotProbability>{SlotProbability(0, {{1.0f}}), SlotProbability(5000, {{1.0f}})};
  const auto chosen = PlinkoLandingWeights::Choose(board, 0, 0, 8, 10);
  ASSERT_TRUE(chosen);
  // 5000 - 10 plays remain; the allowance keeps its full value and only the batch is capped.
  EXPECT_EQ(chosen->allowance, 4990);
  EXPECT_EQ(chosen->sampleCount, 1000);
}

TEST(PlinkoLandingWeightsTest, ABoardWithoutWinPercentagesDrawsTheBuiltInWeights) {
  // Both ways of having no win percentages, a missing list and an empty one, must act alike. Board
  // 2, risk 1 and the 42 plays leave no trace in the result.
  for (bool emptyList : {false, true}) {
    PlinkoBoardModel board;
    if (emptyList) board.WinPercentages = std::vector<SlotProbability>{};
    const auto chosen = PlinkoLandingWeights::Choose(board, 2, 1, 8, 42);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->key, "pb_-1_-1");
    ASSERT_EQ(chosen->weights.size(), 9u);
    const std::vector<double> expected = PlinkoLandingWeights::GetProbabilities(9);
    for (size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(chosen->weights[i], static_cast<float>(expected[i]));
    EXPECT_EQ(chosen->allowance, PlinkoLandingWeights::kUnlimitedAllowance);
    EXPECT_EQ(chosen->sampleCount, 1000);
  }
}

TEST(PlinkoLandingWeightsTest, NoSegmentForThePlayCountOrTheRiskGivesNone) {
  PlinkoBoardModel board;
  board.WinPercentages = std::vector<SlotProbability>{SlotProbability(10, {{1.0f}})};
  // Five plays lie below the only segment's start at 10. The next line shows that the start itself
  // is included.
  EXPECT_FALSE(PlinkoLandingWeights::Choose(board, 0, 0, 8, 5));
  EXPECT_TRUE(PlinkoLandingWeights::Choose(board, 0, 0, 8, 10));
  EXPECT_FALSE(PlinkoLandingWeights::Choose(board, 0, 1, 8, 10));  // one risk only
}

}  // namespace
}  // namespace tovak::game
