#pragma once
// The horse race's remote configuration ("horse_race_model") and its races. HorseRaceModel is plain data
// read by the foundation's JSON mapping, checked once when it is read (Refusal), and keeps a stack of races
// that are built in batches and created one at a time as they are played. A HorseRace is one round: the
// horses' odds, the winner drawn before anything is shown, and a run path per horse that the track turns
// into movement. Main thread only, except the reading and checking of the model (any thread).
//
// Index: the horse kinds; the model; the race.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/sampling/random_distribution.h"

namespace tovak::game {

// One horse kind: each pass of a race's draw adds a random number of horses of it, each with odds drawn
// between its lowest and highest odds.
struct HorseModel {
  int32_t MinHorseNumber = 0;
  int32_t MaxHorseNumber = 0;  // inclusive
  int32_t MinOddWager = 0;
  int32_t MinOddWin = 0;
  int32_t MaxOddWager = 0;
  int32_t MaxOddWin = 0;

  // 32-bit float divisions of win by wager (3 / 2 gives 1.5).
  float MinOdd() const { return static_cast<float>(MinOddWin) / static_cast<float>(MinOddWager); }
  float MaxOdd() const { return static_cast<float>(MaxOddWin) / static_cast<float>(MaxOddWager); }

  static auto JsonFields() {
    return std::tuple{JsonField("minHorseNumber", &HorseModel::MinHorseNumber), JsonField("maxHorseNumber", &HorseModel::MaxHorseNumber),
                      JsonField("minOddWager", &HorseModel::MinOddWager),       JsonField("minOddWin", &HorseModel::MinOddWin),
                      JsonField("maxOddWager", &HorseModel::MaxOddWager),       JsonField("maxOddWin", &HorseModel::MaxOddWin)};
  }
};

class HorseRace;

struct HorseRaceModel {
  static constexpr std::string_view kRemoteKey = "horse_race_model";
  static constexpr float kDefaultSlowerHorseRunningDistance = 0.7f;
  // More horses than any screen could show is a configuration error, not a race.
  static constexpr int32_t kMaxHorseCountLimit = 64;

  std::optional<std::vector<int64_t>> BetAmounts;
  std::optional<std::vector<HorseModel>> Horses;
  int32_t SingleSampleSize = 0;     // the batch of each race's winner sampler
  int32_t SampleVariationSize = 0;  // races built per refill of the stack
  int32_t RaceTimeOffset = 0;       // ms: play to start, and result to the next betting phase
  int32_t RaceTime = 0;             // ms on the track
  int32_t RewardTime = 500;         // ms; read, not used
  int32_t MaxHorseCount = 0;
  float SlowerHorseRunningDistance = kDefaultSlowerHorseRunningDistance;
  int32_t NumberOfRunPathParts = 0;

  // Why this model cannot be played, naming the field ("horses[1].minOddWager must be at least 1"); ""
  // when it can. Any thread.
  std::string Refusal() const;

  // The next round: the top race of the stack (refilled when empty), created; null for a model that
  // cannot be played. The model keeps its stack as the run's one source of rounds. Main thread.
  std::shared_ptr<const HorseRace> GetRace() const;
  // Replaces the stack by SampleVariationSize new races (not created yet); empties it for a model that
  // cannot be played. Main thread.
  void Initialize() const;
  // How many times the stack was refilled; for tests.
  int32_t RefillCount() const { return refill_count_; }
  size_t WaitingRaces() const { return races_.size(); }

  static auto JsonFields() {
    return std::tuple{JsonField("bet_amounts", &HorseRaceModel::BetAmounts),
                      JsonField("horses", &HorseRaceModel::Horses),
                      JsonField("singleSampleSize", &HorseRaceModel::SingleSampleSize),
                      JsonField("sampleVariationSize", &HorseRaceModel::SampleVariationSize),
                      JsonField("raceTimeOffset", &HorseRaceModel::RaceTimeOffset),
                      JsonField("raceTime", &HorseRaceModel::RaceTime),
                      JsonField("rewardTime", &HorseRaceModel::RewardTime),
                      JsonField("maxHorseCount", &HorseRaceModel::MaxHorseCount),
                      JsonField("slowerHorseRunningDistance", &HorseRaceModel::SlowerHorseRunningDistance),
                      JsonField("numberOfRunPathParts", &HorseRaceModel::NumberOfRunPathParts)};
  }

 private:
  // NOTE: mutable: the configuration asset hands its models out as const, and the stack of waiting
  // races is the model's own run-time state, not configuration.
  mutable std::vector<std::shared_ptr<HorseRace>> races_;  // top at the back
  mutable int32_t refill_count_ = 0;
  mutable float running_distance_ = kDefaultSlowerHorseRunningDistance;
};

// The model of a "horse_race_model" text: empty for an empty text or null, std::invalid_argument naming
// the key and the field for a model that cannot be played. Any thread.
std::any ParseHorseRaceModel(const std::string& json);

class HorseRace {
 public:
  HorseRace(const HorseRaceModel& config, float slowerHorseRunningDistance);

  // Fills the odds (and the winner sampler), draws the winner, fills the run paths; the race as it was
  // when it was created before. Main thread, while the model it was built from lives.
  HorseRace& Create();

  bool IsCreated() const { return is_race_created_; }
  // Horse id i's odds (one decimal place).
  const std::vector<float>& HorseOdds() const { return horse_odds_; }
  int32_t WinnerHorseId() const { return winner_horse_id_; }
  // Horse id i's run path: NumberOfRunPathParts rising shares of the track, the winner's ending at 1.
  const std::vector<std::vector<float>>& RunPaths() const { return run_paths_; }
  // The winner sampler's weights: 1 / odds, normalised to sum to 1.
  const std::vector<float>& WinWeights() const { return weights_; }

  // ---- the arithmetic of a race (pure; any thread)
  // How many horses of each kind run: passes over the kinds until maxHorseCount (see the .cpp).
  static std::vector<int32_t> HorseCountsPerKind(const std::vector<HorseModel>& kinds, int32_t maxHorseCount);
  // A drawn odds value to one decimal place, 32-bit, ties to even (2.25 gives 2.2, 2.75 gives 2.8).
  static float RoundOdds(float drawn);
  // 1 / odds per horse, normalised; the running sum of the result reaches 1 in double precision, so the
  // sampler never falls back to its default outcome.
  static std::vector<float> NormalisedWeights(const std::vector<float>& odds);
  // `distance` divided randomly into `parts` pieces that add up to it (engine random).
  static std::vector<float> DivideRandomly(float distance, int32_t parts);

 private:
  const HorseRaceModel* config_;
  float slower_horse_running_distance_;
  std::vector<float> horse_odds_;
  std::vector<float> weights_;
  std::unique_ptr<RandomDistribution> distribution_;
  int32_t winner_horse_id_ = -1;
  bool is_race_created_ = false;
  std::vector<std::vector<float>> run_paths_;
};

// A bet of `bet` on the winner at `odds`: the 32-bit float product rounded up (1.7 x 30 pays 51), held
// at the 64-bit limit; 0 for no bet.
int64_t HorseRaceReward(float odds, int64_t bet);

}  // namespace tovak::game
