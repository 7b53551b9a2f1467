#include "game/games/horserace/horse_race_models.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/core/random.h"
#include "game/foundation/collections/enumerable_utils.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

// ---- the model's limits

std::string HorseRaceModel::Refusal() const {
  auto at = [](const char* list, size_t index, const char* field) {
    return std::string(list) + "[" + std::to_string(index) + "]." + field;
  };
  if (!BetAmounts || BetAmounts->empty()) return "bet_amounts must list at least one bet";
  for (size_t i = 0; i < BetAmounts->size(); ++i)
    if ((*BetAmounts)[i] < 1) return "bet_amounts[" + std::to_string(i) + "] must be at least 1";
  if (!Horses || Horses->empty()) return "horses must list at least one horse kind";
  for (size_t k = 0; k < Horses->size(); ++k) {
    const HorseModel& kind = (*Horses)[k];
    if (kind.MinHorseNumber > kind.MaxHorseNumber) return at("horses", k, "minHorseNumber") + " must not exceed maxHorseNumber";
    if (kind.MinOddWager < 1) return at("horses", k, "minOddWager") + " must be at least 1";
    if (kind.MaxOddWager < 1) return at("horses", k, "maxOddWager") + " must be at least 1";
    if (kind.MinOddWin < 1) return at("horses", k, "minOddWin") + " must be at least 1";
    if (kind.MaxOddWin < 1) return at("horses", k, "maxOddWin") + " must be at least 1";
    if (kind.MinOdd() > kind.MaxOdd()) return at("horses", k, "minOddWin") + " / minOddWager must not exceed maxOddWin / maxOddWager";
    // Odds that round to 0 would give a horse an infinite weight.
    if (HorseRace::RoundOdds(kind.MinOdd()) <= 0) return at("horses", k, "minOddWin") + " / minOddWager must be at least 0.1";
  }
  if (MaxHorseCount < 1) return "maxHorseCount must be at least 1";
  if (MaxHorseCount > kMaxHorseCountLimit) return "maxHorseCount must be at most " + std::to_string(kMaxHorseCountLimit);
  // A pass ends at the first kind that adds nothing: the first kind must be able to add a horse.
  if (Horses->front().MaxHorseNumber < 1) return "horses[0].maxHorseNumber must be at least 1";
  if (SingleSampleSize < 1) return "singleSampleSize must be at least 1";
  if (SampleVariationSize < 1) return "sampleVariationSize must be at least 1";
  if (NumberOfRunPathParts < 1) return "numberOfRunPathParts must be at least 1";
  if (RaceTime < 1) return "raceTime must be at least 1";
  if (RaceTimeOffset < 0) return "raceTimeOffset must not be negative";
  if (!(SlowerHorseRunningDistance >= 0)) return "slowerHorseRunningDistance must not be negative";
  return {};
}

std::any ParseHorseRaceModel(const std::string& json) {
  std::shared_ptr<const HorseRaceModel> model = ConvertConfigModel<std::shared_ptr<const HorseRaceModel>>(json, nullptr);
  if (!model) return {};
  if (std::string refusal = model->Refusal(); !refusal.empty())
    throw std::invalid_argument("\"" + std::string(HorseRaceModel::kRemoteKey) + "\": " + refusal);
  return model;
}

// ---- the stack of races

void HorseRaceModel::Initialize() const {
  races_.clear();
  // A model read past its check is still never raced: no race, so the machine is not ready.
  if (!Refusal().empty()) return;
  running_distance_ = SlowerHorseRunningDistance >= 1 ? kDefaultSlowerHorseRunningDistance : SlowerHorseRunningDistance;
  for (int32_t i = 0; i < SampleVariationSize; ++i) races_.push_back(std::make_shared<HorseRace>(*this, running_distance_));
  ++refill_count_;
}

std::shared_ptr<const HorseRace> HorseRaceModel::GetRace() const {
  if (races_.empty()) Initialize();
  if (races_.empty()) return nullptr;
  std::shared_ptr<HorseRace> race = std::move(races_.back());
  races_.pop_back();
  race->Create();
  return race;
}

// ---- one race

HorseRace::HorseRace(const HorseRaceModel& config, float slowerHorseRunningDistance)
    : config_(&config), slower_horse_running_distance_(slowerHorseRunningDistance) {}

std::vector<int32_t> HorseRace::HorseCountsPerKind(const std::vector<HorseModel>& kinds, int32_t maxHorseCount) {
  std::vector<int32_t> counts(kinds.size(), 0);
  int32_t total = 0;
  // NOTE: a pass that starts at a kind which cannot add a horse adds nothing, forever; the model refuses
  // such a first kind, and the pass limit stops the loop should a caller not have checked.
  constexpr int32_t kMaxPasses = 100000;
  for (int32_t pass = 0; total < maxHorseCount && pass < kMaxPasses; ++pass) {
    for (size_t k = 0; k < kinds.size(); ++k) {
      int32_t added = 0;
      if (total < maxHorseCount) {
        const int32_t n = engine::Random::Range(kinds[k].MinHorseNumber, kinds[k].MaxHorseNumber + 1);
        while (added < n && total + added < maxHorseCount) ++added;
      }
      counts[k] += added;
      total += added;
      if (added == 0) break;
    }
  }
  return counts;
}

float HorseRace::RoundOdds(float drawn) {
  const float tenths = drawn * 10.0f;
  return std::nearbyint(tenths) / 10.0f;  // the default rounding mode: ties to even
}

std::vector<float> HorseRace::NormalisedWeights(const std::vector<float>& odds) {
  std::vector<float> weights(odds.size());
  double sum = 0;
  for (size_t i = 0; i < odds.size(); ++i) {
    weights[i] = 1.0f / odds[i];
    sum += static_cast<double>(weights[i]);
  }
  if (weights.empty() || !(sum > 0)) return weights;
  double running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    weights[i] = static_cast<float>(static_cast<double>(weights[i]) / sum);
    running += static_cast<double>(weights[i]);
  }
  // The float quotients may fall short of 1 by a rounding step; the last horse takes the shortfall, so the
  // sampler's fallback to horse 0 is never reached.
  float& last = weights.back();
  while (running < 1.0) {
    running -= static_cast<double>(last);
    last = std::nextafter(last, std::numeric_limits<float>::infinity());
    running += static_cast<double>(last);
  }
  return weights;
}

std::vector<float> HorseRace::DivideRandomly(float distance, int32_t parts) {
  std::vector<float> pieces;
  if (parts < 1) return pieces;
  pieces.reserve(static_cast<size_t>(parts));
  const float share = distance / static_cast<float>(parts);
  float carry = 0, sum = 0;
  for (int32_t i = 0; i < parts; ++i) {
    const float base = share + carry;
    const float a = base * 0.5f, b = base - 0.01f;
    const float part = engine::Random::Range(std::min(a, b), std::max(a, b));
    pieces.push_back(part);
    sum += part;
    carry = share - part;
  }
  const float rest = distance - sum;
  for (int32_t i = 0; i + 1 < parts; ++i) pieces[static_cast<size_t>(i)] += rest / static_cast<float>(parts);
  const int32_t j = engine::Random::Range(0, std::max(1, parts - 1));
  const float total = std::accumulate(pieces.begin(), pieces.end(), 0.0f);
  pieces[static_cast<size_t>(j)] += distance - total;
  return pieces;
}

HorseRace& HorseRace::Create() {
  if (is_race_created_) return *this;
  const std::vector<HorseModel>& kinds = *config_->Horses;
  const std::vector<int32_t> counts = HorseCountsPerKind(kinds, config_->MaxHorseCount);
  horse_odds_.clear();
  for (size_t k = 0; k < kinds.size(); ++k)
    for (int32_t h = 0; h < counts[k]; ++h) horse_odds_.push_back(RoundOdds(engine::Random::Range(kinds[k].MinOdd(), kinds[k].MaxOdd())));
  EnumerableUtils::Shuffle(horse_odds_);

  // The winner: 1 / odds normalised, so each horse wins with the chance its odds state.
  weights_ = NormalisedWeights(horse_odds_);
  std::vector<int32_t> ids(horse_odds_.size());
  std::iota(ids.begin(), ids.end(), 0);
  distribution_ = std::make_unique<RandomDistribution>(std::move(ids), weights_, config_->SingleSampleSize);
  // The sampler's own generator, seeded from the run's random source (reproducible in tests).
  distribution_->SetUniformSource(MakeSeededUniformSource(engine::Random::NextU64()));
  winner_horse_id_ = horse_odds_.empty() ? -1 : distribution_->GetValue();

  run_paths_.clear();
  for (size_t i = 0; i < horse_odds_.size(); ++i) {
    const bool winner = static_cast<int32_t>(i) == winner_horse_id_;
    const float distance = winner ? 1.0f : engine::Random::Range(slower_horse_running_distance_, 0.99f);
    std::vector<float> path = DivideRandomly(distance, config_->NumberOfRunPathParts);
    for (size_t p = 1; p < path.size(); ++p) path[p] += path[p - 1];
    if (!path.empty()) path.back() = distance;  // the running sum ends where the parts add up
    run_paths_.push_back(std::move(path));
  }
  is_race_created_ = true;
  return *this;
}

int64_t HorseRaceReward(float odds, int64_t bet) {
  if (bet <= 0) return 0;
  const float product = std::ceil(odds * static_cast<float>(bet));
  constexpr float kLimit = 9.2e18f;  // below the 64-bit maximum; a float beyond it does not convert
  if (!(product > 0)) return 0;
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(product);
}

}  // namespace tovak::game
