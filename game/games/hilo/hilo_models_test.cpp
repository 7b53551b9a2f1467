// The Hi-Lo model's refusal at load, the step's win draw by the table, the card ids, the offer for a card
// and the pay.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/games/hilo/hilo_cards.h"
#include "game/games/hilo/hilo_models.h"

namespace tovak::game {
namespace {

// Passes every load check, so a test can change one field and know the refusal comes from it. The
// row thresholds 0, 2, 5 and their chances are relied on by index and value in the tests below.
nlohmann::json PlayableModel() {
  return nlohmann::json::parse(R"({
    "skip_type": 1, "bets": [10, 100],
    "segments": [{"min_play_count": 0, "boards": [{"card_count": 5, "risks": [{"skip_count": 2, "multiplier_factor": 0.95,
      "probabilities": [{"min_multiplier": 0, "probability": 0.8}, {"min_multiplier": 2, "probability": 0.6},
                        {"min_multiplier": 5, "probability": 0.4}]}]}]}]})");
}

// Gives the refusal's text, or an empty string when the model is accepted. Only
// std::invalid_argument is caught; another exception type escapes and fails the calling test.
std::string RefusalOf(const nlohmann::json& model) {
  try {
    ParseHiloModel(model.dump());
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(HiloModelsTest, APlayableModelLoadsWithEveryField) {
  // The any_cast throws when the held type differs, so this line also pins the type that
  // ParseHiloModel hands out.
  const auto model = std::any_cast<std::shared_ptr<const HiloModel>>(ParseHiloModel(PlayableModel().dump()));
  EXPECT_EQ(model->SkipType, SkipType::Always);
  EXPECT_EQ(model->Bets, (std::vector<int64_t>{10, 100}));
  const HiloRiskModel& risk = model->Segments.at(0).Boards.at(0).Risks.at(0);
  EXPECT_EQ(model->Segments[0].Boards[0].CardCount, 5);
  EXPECT_EQ(risk.SkipCount, 2);
  EXPECT_FLOAT_EQ(risk.MultiplierFactor, 0.95f);
  ASSERT_EQ(risk.Probabilities.size(), 3u);
  // An empty text and a JSON null both mean that no model was given: an empty result, not a
  // refusal.
  EXPECT_FALSE(ParseHiloModel("").has_value());
  EXPECT_FALSE(ParseHiloModel("null").has_value());
}

TEST(HiloModelsTest, AnUnplayableModelIsRefusedNamingItsField) {
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* refusal;
  };
  // The shared start of the longer refusals, which are put together at run time and so cannot sit
  // in the table's const char* fields.
  const std::string risk = "\"hilo_model\" segments[0].boards[0].risks[0]";
  const std::vector<Case> cases = {
      {"/bets", nlohmann::json::array(), "\"hilo_model\" bets: must not be empty"},
      {"/bets/0", 0, "\"hilo_model\" bets[0]: must be at least 1"},
      {"/skip_type", 2, "\"hilo_model\" skip_type: must be 0 or 1"},
      {"/segments", nlohmann::json::array(), "\"hilo_model\" segments: must not be empty"},
      {"/segments/0/boards", nlohmann::json::array(), "\"hilo_model\" segments[0].boards: must not be empty"},
      {"/segments/0/boards/0/card_count", 0, "\"hilo_model\" segments[0].boards[0].card_count: must be from 1 to 51"},
      {"/segments/0/boards/0/card_count", 52, "\"hilo_model\" segments[0].boards[0].card_count: must be from 1 to 51"},
      {"/segments/0/boards/0/risks", nlohmann::json::array(), "\"hilo_model\" segments[0].boards[0].risks: must not be empty"},
      {"/segments/0/boards/0/risks/0/multiplier_factor", 0, nullptr},
      {"/segments/0/boards/0/risks/0/skip_count", -1, nullptr},
      {"/segments/0/boards/0/risks/0/probabilities", nlohmann::json::array(), nullptr},
      {"/segments/0/boards/0/risks/0/probabilities/1/probability", 1.5, nullptr},
      {"/segments/0/boards/0/risks/0/probabilities/0/min_multiplier", 1, nullptr},
  };
  // Taken in order by the cases whose refusal is nullptr, so the two lists must keep the same
  // order. The last one answers min_multiplier 1: the thresholds become 1, 2, 5 and none covers
  // the multiplier 0.
  const std::vector<std::string> riskRefusals = {
      risk + ".multiplier_factor: must be a finite number above 0",
      risk + ".skip_count: must be at least 0",
      risk + ".probabilities: must not be empty",
      risk + ".probabilities[1].probability: must be a number from 0 to 1",
      risk + ".probabilities: must hold a row with min_multiplier 0 or below (the first step's chance)",
  };
  // Without this check a broken base model could make the cases below fail, or pass, for the wrong
  // reason.
  EXPECT_EQ(RefusalOf(PlayableModel()), "");
  size_t next = 0;
  for (const Case& c : cases) {
    // A fresh copy for each case, so that no earlier change can cause the refusal.
    nlohmann::json model = PlayableModel();
    model[nlohmann::json::json_pointer(c.pointer)] = c.value;
    // The counter moves only for a nullptr case; at() throws if such a case is added without its
    // text.
    EXPECT_EQ(RefusalOf(model), c.refusal ? std::string(c.refusal) : riskRefusals.at(next++)) << c.pointer;
  }
}

TEST(HiloModelsTest, TheStepChanceFollowsTheRowOfTheRoundMultiplier) {
  const auto model = std::any_cast<std::shared_ptr<const HiloModel>>(ParseHiloModel(PlayableModel().dump()));
  const HiloRiskModel& risk = model->Segments[0].Boards[0].Risks[0];
  struct Row {
    float multiplier;
    int32_t row;
  };
  // Probes both sides of each threshold: 1.99 still uses row 0, exactly 2 moves to row 1, and 120
  // stays on the last row.
  for (const Row& r : {Row{0, 0}, Row{1.99f, 0}, Row{2, 1}, Row{4.9f, 1}, Row{5, 2}, Row{120, 2}})
    EXPECT_EQ(risk.RowFor(r.multiplier), r.row) << r.multiplier;
  // Below the smallest threshold no row applies.
  EXPECT_EQ(risk.RowFor(-1), -1);

  // Each row's sampler wins (outcome 0) with its probability: u below p wins.
  risk.RowSampler(1)->SetUniformSource([] { return 0.59; });
  // Multiplier 2 selects row 1, whose sampler was just given 0.59, below that row's chance of 0.6.
  EXPECT_TRUE(risk.IsContinue(2));
  HiloRiskModel sure;
  // Chances of 1 and 0 fix every outcome, so no uniform source has to be set. This model skips the
  // load check.
  sure.Probabilities = {{0, 1}, {3, 0}};
  // 150 draws per row run past the first batch of 100, so the refill is covered too.
  for (int i = 0; i < 150; ++i) {
    EXPECT_TRUE(sure.IsContinue(1));
    EXPECT_FALSE(sure.IsContinue(3));
  }
}

// Ids run through the 13 ranks of one suit before the next: 12 is the 13 of Hearts, 13 is the 1 of
// Diamonds.
TEST(HiloCardsTest, IdsGiveRanksSuitsAndColours) {
  EXPECT_EQ(HiloCards::CalculateRank(0), 1);
  EXPECT_EQ(HiloCards::CalculateSuitType(0), CardSuite::Hearts);
  EXPECT_EQ(HiloCards::CalculateRank(12), 13);
  EXPECT_EQ(HiloCards::CalculateRank(13), 1);
  EXPECT_EQ(HiloCards::CalculateSuitType(13), CardSuite::Diamonds);
  EXPECT_EQ(HiloCards::CalculateRank(51), 13);
  EXPECT_EQ(HiloCards::CalculateSuitType(51), CardSuite::Spades);
  // Ids 13 and 26 are both a 1, in different suits.
  EXPECT_FALSE(HiloCards::IsHigherRank(13, 26));
  EXPECT_TRUE(HiloCards::IsSameRank(13, 26));
  EXPECT_FALSE(HiloCards::IsSameSuit(13, 26));
  EXPECT_TRUE(HiloCards::IsLowerRank(0, 1));
  EXPECT_EQ(HiloCards::ToColor(CardSuite::Spades), (engine::Color{1, 163 / 255.0f, 11 / 255.0f, 1}));
  // The nearest ids outside the valid 0 to 51.
  for (int32_t bad : {52, -1}) {
    try {
      HiloCards::CalculateRank(bad);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << bad;
    } catch (const std::domain_error& e) {
      EXPECT_EQ(std::string(e.what()), std::to_string(bad) + " is an invalid id");
    }
  }
  // One past the last suit.
  EXPECT_THROW(HiloCards::ToColor(static_cast<CardSuite>(4)), std::out_of_range);
}

TEST(HiloModelsTest, TheOfferForACardCompoundsAndLeavesOutBetsNoCardCanMeet) {
  // A 7 has 24 cards on either side, so both directions pay alike: 52 / 27 = 1.9259 for or-same
  // and 52 / 24 = 2.1667 for strict.
  const HiloBetModel seven = CalculateHiloBet(7, 1, 0);
  EXPECT_FLOAT_EQ(seven.MultiplierOf(HiloBetType::LowerOrSame), 1.9259259f);
  EXPECT_FLOAT_EQ(seven.MultiplierOf(HiloBetType::HigherOrSame), 1.9259259f);
  EXPECT_FLOAT_EQ(seven.MultiplierOf(HiloBetType::Lower), 2.1666667f);
  EXPECT_FLOAT_EQ(seven.MultiplierOf(HiloBetType::Higher), 2.1666667f);
  EXPECT_FLOAT_EQ(seven.MultiplierOf(HiloBetType::LowerSame), 17.333334f);
  EXPECT_EQ(seven.FittingOf(HiloBetType::LowerOrSame), 24);
  EXPECT_EQ(seven.FittingOf(HiloBetType::HigherSame), 3);
  // The second step after a won or-same bet: 1.9259 x 1.9259 = 3.7092.
  const HiloBetModel compounded = CalculateHiloBet(7, 1, 1.9259259f);
  EXPECT_FLOAT_EQ(compounded.MultiplierOf(HiloBetType::LowerOrSame), 3.7091908f);
  EXPECT_FLOAT_EQ(compounded.MultiplierOf(HiloBetType::HigherSame), 17.333334f) << "the same-rank bets do not compound";

  // At the lowest rank, lower-or-same leaves only the three equal cards, 52 / 3, while
  // higher-or-same covers all 51 others, 52 / 51 = 1.0196.
  const HiloBetModel one = CalculateHiloBet(1, 1, 0);
  EXPECT_FLOAT_EQ(one.MultiplierOf(HiloBetType::LowerOrSame), 17.333334f);
  EXPECT_FLOAT_EQ(one.MultiplierOf(HiloBetType::HigherOrSame), 1.0196079f);
  EXPECT_FALSE(one.IsOffered(HiloBetType::Lower)) << "no card is below a 1";
  EXPECT_TRUE(one.IsOffered(HiloBetType::Higher));
  // With a previous multiplier of 2, this also shows that compounding does not bring a left-out
  // bet back.
  const HiloBetModel king = CalculateHiloBet(13, 1, 2);
  EXPECT_FALSE(king.IsOffered(HiloBetType::Higher)) << "no card is above a 13";
  EXPECT_EQ(king.FittingOf(HiloBetType::HigherOrSame), 0);
}

TEST(HiloModelsTest, APayTruncatesTheFloatProduct) {
  struct Case {
    int64_t bet;
    float multiplier;
    int64_t pay;
  };
  // 370.9 pays 370, 192.6 pays 192 and 1.5 pays 1, so rounding to nearest would fail here; zero
  // and negative products pay 0.
  for (const Case& c : {Case{100, 3.7091908f, 370}, Case{100, 1.9259259f, 192}, Case{3, 0.5f, 1}, Case{10, 0, 0}, Case{10, -2, 0}})
    EXPECT_EQ(HiloReward(c.bet, c.multiplier), c.pay) << c.bet << " x " << c.multiplier;
}

}  // namespace
}  // namespace tovak::game
