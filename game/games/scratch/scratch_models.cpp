/*
 * Turns the "scratch_model" text into a checked, shared model and draws prizes from its card
 * types. Parsing runs in a fixed order: convert the JSON, look for the first reason the model
 * cannot be played, build each card type's sampler, then share the result as const. The check
 * walks segments and cards and extends a JSON path on the way down, so a refusal names the exact
 * field. A draw relies on probabilities and items having the same order, since the sampler returns
 * only an index.
 */
#include "game/games/scratch/scratch_models.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

std::vector<float> ScratchCardModel::Probabilities() const {
  std::vector<float> probabilities;
  probabilities.reserve(Items.size());
  for (const ScratchCardItemModel& item : Items) probabilities.push_back(item.Probability);
  return probabilities;
}

// The reference points into Items, so it is valid only while this model lives and its table is
// unchanged. On an empty table `at(0)` throws std::out_of_range.
const ScratchCardItemModel& ScratchCardModel::GetItem() {
  CreateDistributor();
  const int32_t index = Distributor()->GetValue();
  // NOTE: a draw is one of the table's indices (a shortfall of the total goes to 0); the bound is kept
  // against a table changed after the sampler was built.
  if (index < 0 || static_cast<size_t>(index) >= Items.size()) return Items.at(0);
  return Items[static_cast<size_t>(index)];
}

namespace {

std::string Field(const std::string& path, std::string_view name) { return path + "." + std::string(name); }

// Returns the first problem found, or an empty string. `path` is the card's own JSON path, to
// which the field names are appended.
std::string WhyCardCannotPlay(const ScratchCardModel& card, const std::string& path) {
  if (card.ItemCount < 1 || card.ItemCount > kScratchMaxItemCount)
    return Field(path, "item_count") + ": must be between 1 and " + std::to_string(kScratchMaxItemCount) + ", is " +
           std::to_string(card.ItemCount);
  // With a count of 1, any single cell would already be a full winning set.
  if (card.WinningItemCount < 2)
    return Field(path, "winning_item_count") + ": must be at least 2, is " + std::to_string(card.WinningItemCount);
  if (card.WinningItemCount > card.ItemCount)
    return Field(path, "winning_item_count") + ": must not exceed item_count " + std::to_string(card.ItemCount) + ", is " +
           std::to_string(card.WinningItemCount);
  if (card.Items.empty()) return Field(path, "items") + ": must not be empty";
  // Summed as double so that float rounding over a long table doesn't use up the tolerance.
  double total = 0;
  std::vector<float> positives;
  for (size_t i = 0; i < card.Items.size(); ++i) {
    const ScratchCardItemModel& item = card.Items[i];
    const std::string at = path + ".items[" + std::to_string(i) + "]";
    // The finite check is needed beside the comparison because `NaN < 0` is false and would let
    // NaN through.
    if (!std::isfinite(item.Probability) || item.Probability < 0)
      return Field(at, "probability") + ": must be a finite number of at least 0";
    if (!std::isfinite(item.Multiplier)) return Field(at, "multiplier") + ": must be a finite number";
    if (!std::isfinite(item.RewardedMultiplier) || item.RewardedMultiplier < 0)
      return Field(at, "rewarded_multiplier") + ": must be a finite number of at least 0";
    total += item.Probability;
    // Collects distinct positive values by exact comparison, whatever their probability: 0, 2, 7
    // gives two and passes, while 5, 5, 0 gives one and is refused.
    if (item.Multiplier > 0 && std::find(positives.begin(), positives.end(), item.Multiplier) == positives.end())
      positives.push_back(item.Multiplier);
  }
  // With a tolerance of 0.001, a total of 0.9995 passes and 1.002 is refused.
  if (std::fabs(total - 1.0) > kScratchProbabilityTolerance)
    return Field(path, "items") + ": the probabilities must total 1, they total " + std::to_string(total);
  if (positives.size() < 2)
    return Field(path, "items") + ": needs at least two distinct positive multipliers, has " + std::to_string(positives.size());
  return {};
}

}  // namespace

std::string WhyScratchModelCannotPlay(const ScratchModel& model) {
  if (model.BetAmounts.empty()) return "bet_amounts: must not be empty";
  for (size_t i = 0; i < model.BetAmounts.size(); ++i)
    if (model.BetAmounts[i] < 1) return "bet_amounts[" + std::to_string(i) + "]: must be at least 1";
  if (!std::isfinite(model.RewardedMultiplier)) return "rewarded_multiplier: must be a finite number";
  if (model.Segments.empty()) return "segmented_cards: must not be empty";
  for (size_t s = 0; s < model.Segments.size(); ++s) {
    const SegmentedScratchCardModel& segment = model.Segments[s];
    const std::string path = "segmented_cards[" + std::to_string(s) + "]";
    if (segment.Cards.empty()) return path + ".cards: must not be empty";
    for (size_t c = 0; c < segment.Cards.size(); ++c) {
      std::string why = WhyCardCannotPlay(segment.Cards[c], path + ".cards[" + std::to_string(c) + "]");
      if (!why.empty()) return why;
    }
  }
  return {};
}

std::any ParseScratchModel(const std::string& json) {
  std::optional<ScratchModel> model = ConvertConfigModel<std::optional<ScratchModel>>(json, std::nullopt);
  if (!model) return {};
  // Checking before the samplers are built means that each is made from a non-empty table of
  // finite, non-negative probabilities.
  if (const std::string why = WhyScratchModelCannotPlay(*model); !why.empty())
    throw std::invalid_argument("\"" + std::string(ScratchModel::kRemoteKey) + "\" " + why);
  // Before the model is shared: every copy of a card type then holds the same sampler.
  for (SegmentedScratchCardModel& segment : model->Segments)
    for (ScratchCardModel& card : segment.Cards) card.CreateDistributor();
  // std::any_cast needs the exact stored type, so a reader must ask for the shared_ptr to const;
  // dropping the const here would make that cast fail.
  return std::shared_ptr<const ScratchModel>(std::make_shared<ScratchModel>(std::move(*model)));
}

}  // namespace tovak::game
