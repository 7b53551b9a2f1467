/*
 * Turns the configuration text into a checked model, draws whether a step is won, and computes the
 * offer for a card and the round's pay. ParseHiloModel converts the text and throws the first
 * reason WhyHiloModelCannotPlay finds, so a loaded risk has a positive factor and a row for
 * multiplier 0. For a step, IsContinue lets RowFor pick the row and draws from that row's sampler.
 * Both rest on State, which builds the row order and the samplers on first use and keeps them, so
 * draws continue from where the last one stopped.
 */
#include "game/games/hilo/hilo_models.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/foundation/runtime/services.h"
#include "game/services/remoteconfig/i_remote_config.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

// ---- the step's win draw

namespace {

constexpr int32_t kStepSamples = 100;

}  // namespace

bool HiloPlayTutorialRunning() {
  ITutorialService* tutorials = nullptr;
  // With no tutorial service registered the answer is false; the short circuit keeps the null
  // pointer from being used.
  if (!ServiceManager::TryGet(tutorials) || !tutorials->IsTutorialActive()) return false;
  const BaseTutorial* current = tutorials->CurrentTutorial();
  return current && current->TutorialType() == TutorialType::Play;
}

// Built once from the table as it stands at the first call: later edits to Probabilities reach
// neither the order nor the samplers. A copy taken before that call builds its own set, one taken
// after it shares this one.
HiloRiskModel::Samplers& HiloRiskModel::State() const {
  if (samplers_) return *samplers_;
  samplers_ = std::make_shared<Samplers>();
  for (size_t i = 0; i < Probabilities.size(); ++i) {
    samplers_->sortedRows.push_back(static_cast<int32_t>(i));
    const float p = Probabilities[i].Probability;
    // Outcome 0 carries the weight p and outcome 1 the rest, which is why IsContinue counts 0 as a
    // win.
    samplers_->byRow.push_back(DistributorCreation::CreateRandomDistribution({p, 1 - p}, kStepSamples));
  }
  // Rows with thresholds 0, 2, 5 give the order 2, 1, 0. The stable sort lets the earlier of two
  // rows with equal thresholds apply. The comparison needs thresholds that are not NaN, which the
  // load check ensures.
  std::stable_sort(samplers_->sortedRows.begin(), samplers_->sortedRows.end(),
                   [this](int32_t a, int32_t b) { return Probabilities[static_cast<size_t>(a)].MinMultiplier > Probabilities[static_cast<size_t>(b)].MinMultiplier; });
  return *samplers_;
}

int32_t HiloRiskModel::RowFor(float multiplier) const {
  // Largest threshold first, so the first row that fits is the one that applies: with 0, 2, 5 and
  // multiplier 4.9, the 5 fails and the 2 fits.
  for (int32_t row : State().sortedRows)
    if (Probabilities[static_cast<size_t>(row)].MinMultiplier <= multiplier) return row;
  return -1;
}

RandomDistribution* HiloRiskModel::RowSampler(int32_t row) const {
  Samplers& state = State();
  // RowFor's -1 ends here as null, tested before the cast to an unsigned index. The pointer stays
  // owned by the shared samplers.
  return row >= 0 && static_cast<size_t>(row) < state.byRow.size() ? state.byRow[static_cast<size_t>(row)].get() : nullptr;
}

bool HiloRiskModel::IsContinue(float multiplier) const {
  // Comes before the draw, so a guided step uses up no outcome of the batch.
  if (HiloPlayTutorialRunning()) return true;
  RandomDistribution* sampler = RowSampler(RowFor(multiplier));
  return sampler && sampler->GetValue() == 0;
}

// ---- the offer

float HiloBetModel::MultiplierOf(HiloBetType type) const {
  // A negative type becomes a huge index, so the one bound check covers both ends.
  const auto index = static_cast<size_t>(type);
  return index < Multipliers.size() ? Multipliers[index] : 0;
}

int32_t HiloBetModel::FittingOf(HiloBetType type) const {
  const auto index = static_cast<size_t>(type);
  return index < FittingCardsCount.size() ? FittingCardsCount[index] : 0;
}

HiloBetModel CalculateHiloBet(int32_t rank, float multiplierFactor, float previousMultiplier) {
  // Four cards per rank: a 7 has 24 below and 24 above, a 1 has 0 and 48. The clamp holds ranks
  // outside 1 to 13 within the deck.
  const int32_t lower = std::clamp(4 * (rank - 1), 0, 52);
  const int32_t higher = std::clamp(52 - 4 * rank, 0, 52);
  const float f = multiplierFactor;
  const float p = previousMultiplier;
  // Before the first won step p is 0, and multiplying by it would wipe out the whole offer.
  auto compound = [p](float m) { return p > 0 ? m * p : m; };
  // NOTE: a strict bet with no card to meet it would divide by zero; it is left out of the offer (0).
  auto strict = [&](int32_t count) { return count > 0 ? compound(52.0f / static_cast<float>(count) * f) : 0.0f; };
  // 52 / 3, for the three other cards of the same rank; it does not pass through compound.
  const float same = f * 17.333334f;
  HiloBetModel offer;
  auto set = [&offer](HiloBetType type, int32_t fitting, float multiplier) {
    offer.FittingCardsCount[static_cast<size_t>(type)] = fitting;
    offer.Multipliers[static_cast<size_t>(type)] = multiplier;
  };
  set(HiloBetType::LowerOrSame, lower, compound(52.0f / static_cast<float>(lower + 3) * f));
  set(HiloBetType::HigherOrSame, higher, compound(52.0f / static_cast<float>(higher + 3) * f));
  set(HiloBetType::Lower, lower, strict(lower));
  set(HiloBetType::Higher, higher, strict(higher));
  set(HiloBetType::LowerSame, 3, same);
  set(HiloBetType::HigherSame, 3, same);
  return offer;
}

int64_t HiloReward(int64_t bet, float multiplier) {
  const float product = static_cast<float>(bet) * multiplier;
  // Written as a negation so that NaN also pays 0 instead of reaching the integer cast.
  if (!(product > 0)) return 0;
  // NOTE: 2^63 is exact as a float; anything at or past it is held at the range's end.
  if (!(product < 9223372036854775808.0f)) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(product);
}

// ---- messages

std::vector<EventTypeInfo> HiloMessageTypes() { return Bootstrapper::Describe<CardMovedNextEvent>(); }

void RegisterHiloEvents() { Bootstrapper::Register(HiloMessageTypes()); }

// ---- refusal at load

namespace {

std::string At(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Returns the first reason found, or an empty string for a playable risk.
std::string WhyRiskCannotPlay(const HiloRiskModel& risk, const std::string& path) {
  if (!std::isfinite(risk.MultiplierFactor) || !(risk.MultiplierFactor > 0)) return path + ".multiplier_factor: must be a finite number above 0";
  if (risk.SkipCount < 0) return path + ".skip_count: must be at least 0";
  if (risk.Probabilities.empty()) return path + ".probabilities: must not be empty";
  bool fromZero = false;
  for (size_t i = 0; i < risk.Probabilities.size(); ++i) {
    const HiloBetChanceModel& row = risk.Probabilities[i];
    const std::string at = At(path + ".probabilities", i);
    if (!std::isfinite(row.MinMultiplier)) return at + ".min_multiplier: must be a finite number";
    if (!std::isfinite(row.Probability) || row.Probability < 0 || row.Probability > 1)
      return at + ".probability: must be a number from 0 to 1";
    // The row for multiplier 0 may stand anywhere in the table, since State sorts the rows.
    fromZero = fromZero || row.MinMultiplier <= 0;
  }
  // Without such a row RowFor gives -1 at multiplier 0, and the first step would be lost outside
  // the tutorial.
  if (!fromZero) return path + ".probabilities: must hold a row with min_multiplier 0 or below (the first step's chance)";
  return {};
}

}  // namespace

std::string WhyHiloModelCannotPlay(const HiloModel& model) {
  if (model.Bets.empty()) return "bets: must not be empty";
  for (size_t i = 0; i < model.Bets.size(); ++i)
    if (model.Bets[i] < 1) return At("bets", i) + ": must be at least 1";
  // The enum can hold integers that are none of its members, so a 2 in the text has to be caught
  // here.
  if (model.SkipType != SkipType::RoundStart && model.SkipType != SkipType::Always) return "skip_type: must be 0 or 1";
  if (!std::isfinite(model.RewardedMultiplier)) return "rewarded_multiplier: must be a finite number";
  if (model.Segments.empty()) return "segments: must not be empty";
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const std::string segment = At("segments", s);
    const auto& boards = model.Segments[s].Boards;
    if (boards.empty()) return segment + ".boards: must not be empty";
    for (size_t b = 0; b < boards.size(); ++b) {
      const std::string board = At(segment + ".boards", b);
      // One of the 52 cards already lies on the table when the round starts, which leaves 51 to
      // step through.
      if (boards[b].CardCount < 1 || boards[b].CardCount > 51) return board + ".card_count: must be from 1 to 51";
      if (boards[b].Risks.empty()) return board + ".risks: must not be empty";
      for (size_t r = 0; r < boards[b].Risks.size(); ++r)
        if (std::string why = WhyRiskCannotPlay(boards[b].Risks[r], At(board + ".risks", r)); !why.empty()) return why;
    }
  }
  return {};
}

std::any ParseHiloModel(const std::string& json) {
  // The nullopt default keeps "no model given" apart from a model whose fields all kept their
  // defaults.
  std::optional<HiloModel> model = ConvertConfigModel<std::optional<HiloModel>>(json, std::nullopt);
  if (!model) return {};
  if (const std::string why = WhyHiloModelCannotPlay(*model); !why.empty())
    throw std::invalid_argument("\"" + std::string(HiloModel::kRemoteKey) + "\" " + why);
  // Readers must any_cast to exactly this type; a shared_ptr to a non-const HiloModel would not
  // match.
  return std::shared_ptr<const HiloModel>(std::make_shared<HiloModel>(std::move(*model)));
}

}  // namespace tovak::game
