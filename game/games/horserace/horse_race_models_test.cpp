/*
 * Tests the race model in two ways: whole configurations go as JSON through Parse to the model's
 * check and on to its stack of races, and the static arithmetic is called directly with small
 * inputs. Playable gives a configuration that passes the check, so a test changes just what it is
 * about. Tests that draw over many seeds call InitState before drawing, which makes a failing seed
 * repeatable. Race results are checked as ranges and sums, since the draws themselves are random.
 */
#include "game/games/horserace/horse_race_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"

namespace tovak::game {
namespace {

// A playable model: one kind of 1 to 3 horses at odds 1.5 to 6, six horses, paths of 4 parts.
nlohmann::json Playable() {
  return {{"bet_amounts", {10, 20, 50}},
          {"horses", {{{"minHorseNumber", 1}, {"maxHorseNumber", 3}, {"minOddWager", 2}, {"minOddWin", 3}, {"maxOddWager", 1}, {"maxOddWin", 6}}}},
          {"singleSampleSize", 1},
          {"sampleVariationSize", 3},
          {"raceTimeOffset", 1000},
          {"raceTime", 5000},
          {"maxHorseCount", 6},
          {"numberOfRunPathParts", 4}};
}

// The any_cast must name the exact stored type, a shared pointer to a const model. A refused model
// leaves here as std::invalid_argument, and an empty result would throw bad_any_cast.
std::shared_ptr<const HorseRaceModel> Parse(const nlohmann::json& json) {
  return std::any_cast<std::shared_ptr<const HorseRaceModel>>(ParseHorseRaceModel(json.dump()));
}

TEST(HorseRaceModelTest, ReadsEveryMemberAndKeepsTheDefaultsOfAbsentOnes) {
  nlohmann::json json = Playable();
  // 800 and 0.5 differ from the member defaults 500 and 0.7, so a field that was not read would
  // show.
  json["rewardTime"] = 800;
  json["slowerHorseRunningDistance"] = 0.5;
  const auto model = Parse(json);
  EXPECT_EQ(*model->BetAmounts, (std::vector<int64_t>{10, 20, 50}));
  ASSERT_EQ(model->Horses->size(), 1u);
  EXPECT_FLOAT_EQ(model->Horses->front().MinOdd(), 1.5f);
  EXPECT_FLOAT_EQ(model->Horses->front().MaxOdd(), 6.0f);
  EXPECT_EQ(model->SingleSampleSize, 1);
  EXPECT_EQ(model->SampleVariationSize, 3);
  EXPECT_EQ(model->RaceTimeOffset, 1000);
  EXPECT_EQ(model->RaceTime, 5000);
  EXPECT_EQ(model->RewardTime, 800);
  EXPECT_EQ(model->MaxHorseCount, 6);
  EXPECT_FLOAT_EQ(model->SlowerHorseRunningDistance, 0.5f);
  EXPECT_EQ(model->NumberOfRunPathParts, 4);

  // FromJsonValue maps without calling Refusal, which is how a model without bets or horses can
  // exist here. GetRace then finds the stack still empty after Initialize and returns null.
  const HorseRaceModel fresh = FromJsonValue<HorseRaceModel>(nlohmann::json::object());
  EXPECT_EQ(fresh.RewardTime, 500);
  EXPECT_FLOAT_EQ(fresh.SlowerHorseRunningDistance, 0.7f);
  EXPECT_FALSE(fresh.Horses);
  EXPECT_FALSE(ParseHorseRaceModel("").has_value());
  EXPECT_EQ(fresh.GetRace(), nullptr) << "a model that cannot be played gives no race";
}

// Whatever the draw could not play is refused when the model is read, naming the key and the field.
TEST(HorseRaceModelTest, AnUnplayableModelIsRefusedNamingItsField) {
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* message;
  };
  // Refusal returns at its first failing check, so a row breaks one field and leaves the rest
  // playable. Minimum 4 stands against the maximum of 3 horses, and maxOddWin 1 makes the highest
  // odds 1 / 1 = 1, below the lowest 3 / 2 = 1.5.
  const Case cases[] = {
      {"/bet_amounts", nlohmann::json::array(), "bet_amounts must list at least one bet"},
      {"/bet_amounts/1", 0, "bet_amounts[1] must be at least 1"},
      {"/horses", nlohmann::json::array(), "horses must list at least one horse kind"},
      {"/horses/0/minOddWager", 0, "horses[0].minOddWager must be at least 1"},
      {"/horses/0/maxOddWager", -2, "horses[0].maxOddWager must be at least 1"},
      {"/horses/0/minOddWin", 0, "horses[0].minOddWin must be at least 1"},
      {"/horses/0/maxOddWin", 0, "horses[0].maxOddWin must be at least 1"},
      {"/horses/0/minHorseNumber", 4, "horses[0].minHorseNumber must not exceed maxHorseNumber"},
      {"/horses/0/maxOddWin", 1, "horses[0].minOddWin / minOddWager must not exceed maxOddWin / maxOddWager"},
      {"/maxHorseCount", 0, "maxHorseCount must be at least 1"},
      {"/maxHorseCount", 65, "maxHorseCount must be at most 64"},
      {"/singleSampleSize", 0, "singleSampleSize must be at least 1"},
      {"/sampleVariationSize", 0, "sampleVariationSize must be at least 1"},
      {"/numberOfRunPathParts", 0, "numberOfRunPathParts must be at least 1"},
      {"/raceTime", 0, "raceTime must be at least 1"},
      {"/raceTimeOffset", -1, "raceTimeOffset must not be negative"},
      {"/slowerHorseRunningDistance", -0.5, "slowerHorseRunningDistance must not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    nlohmann::json json = Playable();
    // The pointer replaces a value in place, such as the second bet, or adds a key that Playable
    // leaves out, such as slowerHorseRunningDistance.
    json[nlohmann::json::json_pointer(c.pointer)] = c.value;
    try {
      Parse(json);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("\"horse_race_model\": ") + c.message);
    }
  }
  // The horse-count passes restart at the first kind: a first kind that adds nothing would never end.
  nlohmann::json json = Playable();
  // The range 0 to 0 and the odds 2 to 3 pass the checks per kind, so the refusal comes from the
  // rule on the first kind. The playable kind follows it to show that a later kind does not help.
  json["horses"] = {{{"minHorseNumber", 0}, {"maxHorseNumber", 0}, {"minOddWager", 1}, {"minOddWin", 2}, {"maxOddWager", 1}, {"maxOddWin", 3}},
                    json["horses"][0]};
  EXPECT_THROW(
      {
        try {
          Parse(json);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "\"horse_race_model\": horses[0].maxHorseNumber must be at least 1");
          // Rethrown so that EXPECT_THROW still sees the exception after its text was compared.
          throw;
        }
      },
      std::invalid_argument);
  // Odds below a tenth round to 0 and would weigh infinitely.
  json = Playable();
  // 1 / 30 is about 0.033, or 0.33 tenths, which rounds to 0.
  json["horses"][0]["minOddWager"] = 30;
  json["horses"][0]["minOddWin"] = 1;
  EXPECT_THROW(Parse(json), std::invalid_argument);
}

TEST(HorseRaceTest, PassesOverTheKindsFillExactlyTheHorseCount) {
  // The first two numbers are the horse range, the only part HorseCountsPerKind reads; the other
  // four are the odds.
  const HorseModel oneToThree{1, 3, 1, 2, 1, 3};
  const HorseModel twoExactly{2, 2, 1, 2, 1, 3};
  const HorseModel oneExactly{1, 1, 1, 2, 1, 3};
  const HorseModel zeroOrTwo{0, 2, 1, 2, 1, 3};
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(seed);
    // The last draw is cut at the limit: draws of 3, 2 and 3 add 3, 2 and 1.
    EXPECT_EQ(HorseRace::HorseCountsPerKind({oneToThree}, 6), std::vector<int32_t>{6});
    // 2 + 1, then 2 reaching 5: the second kind adds nothing more.
    EXPECT_EQ(HorseRace::HorseCountsPerKind({twoExactly, oneExactly}, 5), (std::vector<int32_t>{4, 1}));
    // The first kind may draw 0, which ends that pass before the second kind. Draws of 2 and 1,
    // then 0, then 1 and 1, then 2 give the counts 5 and 2.
    const std::vector<int32_t> counts = HorseRace::HorseCountsPerKind({zeroOrTwo, oneExactly}, 7);
    EXPECT_EQ(counts[0] + counts[1], 7);
    // The second kind is reached only by a pass in which the first added horses.
    EXPECT_LE(counts[1], counts[0]);
  }
}

TEST(HorseRaceTest, OddsKeepOneDecimalPlaceWithTiesToEven) {
  // 2.25 is 22.5 tenths and goes to the even 22; rounding halves away from zero would give 2.3.
  const std::pair<float, float> table[] = {{2.25f, 2.2f}, {2.75f, 2.8f}, {1.04f, 1.0f}, {1.05f, 1.0f}, {3.16f, 3.2f}, {10.0f, 10.0f}};
  for (const auto& [drawn, odds] : table) EXPECT_FLOAT_EQ(HorseRace::RoundOdds(drawn), odds) << drawn;
}

// The winner is drawn from 1 / odds normalised: every horse wins with its share, the last one included,
// and horse 0 takes no residue.
TEST(HorseRaceTest, TheWinnerIsDrawnFromTheNormalisedOdds) {
  struct Case {
    std::vector<float> odds;
    std::vector<double> chances;
  };
  const Case cases[] = {
      // Weights 0.5, 0.25 and 0.2 (sum 0.95): horse 0 would take the residue 0.05 without normalising.
      {{2.0f, 4.0f, 5.0f}, {0.5 / 0.95, 0.25 / 0.95, 0.2 / 0.95}},
      // Weights 2/3, 1/2 and 1/3 (sum 1.5): horse 2 would never win without normalising.
      {{1.5f, 2.0f, 3.0f}, {(2.0 / 3) / 1.5, 0.5 / 1.5, (1.0 / 3) / 1.5}},
      {{1.1f, 9.9f, 7.3f, 2.2f, 4.4f, 3.0f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.odds));
    const std::vector<float> weights = HorseRace::NormalisedWeights(c.odds);
    ASSERT_EQ(weights.size(), c.odds.size());
    double sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      // The last case states no chances and is checked by its sum and intervals alone.
      if (!c.chances.empty()) {
        EXPECT_NEAR(weights[i], c.chances[i], 1e-6) << i;
      }
      sum += weights[i];
    }
    EXPECT_GE(sum, 1.0) << "a draw just below 1 must reach the last horse";
    // The sampler's draws at the edges of each horse's interval.
    std::vector<int32_t> ids(weights.size());
    std::iota(ids.begin(), ids.end(), 0);
    double low = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      const double high = low + weights[i];
      // A horse owns its interval from low up to but not including high, so low itself must
      // already pick it. The last high may lie just above 1, hence the cap before stepping back.
      const std::vector<double> draws = {low, (low + high) / 2, std::min(high, 1.0) - 1e-9};
      for (const double u : draws) {
        const std::vector<int32_t> drawn = RandomDistribution::GenerateSamples(ids, weights, 1, [u] { return u; });
        EXPECT_EQ(drawn[0], static_cast<int32_t>(i)) << u;
      }
      low = high;
    }
  }
}

TEST(HorseRaceTest, RunPathsRiseToTheWinnerAloneAtTheFinish) {
  nlohmann::json json = Playable();
  json["slowerHorseRunningDistance"] = 1.2;  // used as 0.7
  const auto model = Parse(json);
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    // Seeding here is early enough for races already waiting on the stack, because they draw
    // nothing until GetRace creates them.
    engine::Random::InitState(seed);
    const std::shared_ptr<const HorseRace> race = model->GetRace();
    ASSERT_TRUE(race && race->IsCreated());
    ASSERT_EQ(race->HorseOdds().size(), 6u);
    ASSERT_EQ(race->RunPaths().size(), 6u);
    ASSERT_GE(race->WinnerHorseId(), 0);
    ASSERT_LT(race->WinnerHorseId(), 6);
    for (size_t i = 0; i < 6; ++i) {
      const float odds = race->HorseOdds()[i];
      // 1.5 and 6 are whole tenths, so rounding cannot push odds outside the drawn range.
      EXPECT_GE(odds, 1.5f);
      EXPECT_LE(odds, 6.0f);
      EXPECT_FLOAT_EQ(odds * 10, std::nearbyint(odds * 10));
      const std::vector<float>& path = race->RunPaths()[i];
      ASSERT_EQ(path.size(), 4u);
      if (static_cast<int32_t>(i) == race->WinnerHorseId()) {
        EXPECT_FLOAT_EQ(path.back(), 1.0f);
      } else {
        // Create writes the drawn distance over the last running sum, so these bounds need no
        // tolerance.
        EXPECT_GE(path.back(), 0.7f);
        EXPECT_LE(path.back(), 0.99f);
      }
    }
  }
  // One part: the single point is the total distance.
  const float one[] = {0.8f, 1.0f};
  // The single piece is at least half the distance, so the missing remainder is subtracted and
  // added back without rounding, and exact equality holds.
  for (const float distance : one) EXPECT_EQ(HorseRace::DivideRandomly(distance, 1), std::vector<float>{distance});
  const std::vector<float> parts = HorseRace::DivideRandomly(0.9f, 5);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_NEAR(std::accumulate(parts.begin(), parts.end(), 0.0f), 0.9f, 1e-6f);
}

TEST(HorseRaceTest, TheStackIsRefilledWhenItRunsDry) {
  const auto model = Parse(Playable());  // three races per refill
  // The first call fills the stack with three and takes one. The third empties it without
  // refilling, as a refill waits for the next call.
  for (int i = 0; i < 3; ++i) model->GetRace();
  EXPECT_EQ(model->RefillCount(), 1);
  EXPECT_EQ(model->WaitingRaces(), 0u);
  const auto fourth = model->GetRace();
  EXPECT_EQ(model->RefillCount(), 2);
  EXPECT_EQ(model->WaitingRaces(), 2u);
  EXPECT_TRUE(fourth->IsCreated());
}

TEST(HorseRaceTest, AWinningBetPaysTheOddsTimesTheBetRoundedUp) {
  struct Case {
    float odds;
    int64_t bet;
    int64_t reward;
  };
  // The product must stay 32-bit: 1.7f is slightly above 1.7, and in double precision 51.0000014
  // would round up to 52. 1.5 x 15 = 22.5 shows a real fraction paying 23.
  const Case cases[] = {{1.7f, 30, 51}, {2.5f, 200, 500}, {2.2f, 10, 22}, {1.5f, 15, 23}, {3.3f, 7, 24},
                        {10.0f, 1, 10}, {2.0f, 0, 0},     {1.1f, 9, 10},  {2.8f, 1000000, 2800000}};
  for (const Case& c : cases) EXPECT_EQ(HorseRaceReward(c.odds, c.bet), c.reward) << c.odds << " x " << c.bet;
}

}  // namespace
}  // namespace tovak::game
