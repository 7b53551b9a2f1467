#pragma once
// The Hi-Lo game's remote configuration ("hilo_model"): the bets, when the skip offer may show and, per
// play-count segment, the boards (how many steps a round may win) with one risk model per risk level (the
// skips, the multiplier factor and the win-chance table). Plain data read by the foundation's JSON
// mapping; a missing key keeps the default below.
//
// Also the game's closed sets (bet types, suits, the panel's states), the offer for the card on the
// table (HiloBetModel), the bus message of a new card and the game's pay: bet x multiplier multiplied in
// 32-bit float and truncated toward zero.

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/shared/collect_button_state.h"

namespace tovak::game {

enum class SkipType : int32_t { RoundStart = 0, Always = 1 };
// What a bet says of the next card's rank against the card on the table.
enum class HiloBetType : int32_t { LowerOrSame = 0, HigherOrSame = 1, LowerSame = 2, HigherSame = 3, Lower = 4, Higher = 5 };
inline constexpr int32_t kHiloBetTypeCount = 6;
enum class CardSuite : int32_t { Hearts = 0, Diamonds = 1, Clubs = 2, Spades = 3 };
// The panel's two arrangements, and the look of its collect button.
enum class HiloControlGroupState : int32_t { Betting = 0, InGame = 1 };

// Whether the tutorial service runs the play tutorial now: its guided steps are always won and no skip
// is offered meanwhile. Main thread.
bool HiloPlayTutorialRunning();

// From a round multiplier of MinMultiplier on, a step is won with Probability (until a row with a larger
// MinMultiplier applies).
struct HiloBetChanceModel {
  float MinMultiplier = 0;
  float Probability = 0;

  static auto JsonFields() {
    return std::tuple{JsonField("min_multiplier", &HiloBetChanceModel::MinMultiplier),
                      JsonField("probability", &HiloBetChanceModel::Probability)};
  }
};

struct HiloRiskModel {
  int32_t SkipCount = 0;        // skips the player may use
  float MultiplierFactor = 0;   // scales every bet multiplier
  std::vector<HiloBetChanceModel> Probabilities;

  // Whether the next step is won at the round's multiplier (0 before the first won step): drawn from the
  // sampler of the table's row that applies (the largest MinMultiplier at most the multiplier; outcome 0
  // wins), 100 outcomes per batch; always won while the tutorial service runs the play tutorial. A table
  // without an applicable row loses (a loaded model always has one). Main thread.
  bool IsContinue(float multiplier) const;
  // The row IsContinue uses at `multiplier`, as an index into Probabilities; -1 when none applies.
  int32_t RowFor(float multiplier) const;
  // The sampler of a row, made on first use (tests feed it a fixed sequence).
  RandomDistribution* RowSampler(int32_t row) const;

  static auto JsonFields() {
    return std::tuple{JsonField("skip_count", &HiloRiskModel::SkipCount), JsonField("multiplier_factor", &HiloRiskModel::MultiplierFactor),
                      JsonField("probabilities", &HiloRiskModel::Probabilities)};
  }

 private:
  struct Samplers {
    std::vector<int32_t> sortedRows;  // row indices by MinMultiplier, largest first
    std::vector<std::unique_ptr<RandomDistribution>> byRow;
  };
  Samplers& State() const;
  // Shared by the copies of one loaded model: the batches go on across the menu's reads.
  mutable std::shared_ptr<Samplers> samplers_;
};

struct HiloBoardModel {
  int32_t CardCount = 0;  // steps a round may win; the strip's length and the board's label
  std::vector<HiloRiskModel> Risks;

  static auto JsonFields() {
    return std::tuple{JsonField("card_count", &HiloBoardModel::CardCount), JsonField("risks", &HiloBoardModel::Risks)};
  }
};

struct HiloSegmentModel : PlayCountSegmentedModel {
  std::vector<HiloBoardModel> Boards;

  static auto JsonFields() {
    return std::tuple_cat(PlayCountSegmentedModel::JsonFields(), std::tuple{JsonField("boards", &HiloSegmentModel::Boards)});
  }
};

struct HiloModel : PlayCountSegmentedModelContainer<HiloSegmentModel> {
  static constexpr std::string_view kRemoteKey = "hilo_model";

  game::SkipType SkipType = game::SkipType::RoundStart;
  std::vector<int64_t> Bets;

  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("skip_type", &HiloModel::SkipType), JsonField("segments", &HiloModel::Segments),
                                     JsonField("bets", &HiloModel::Bets)});
  }
};

// The offer for the card on the table: per bet type the cards of a full deck that meet it and its
// multiplier. A bet with multiplier 0 is not offered (no card can meet it).
// Indexed by bet type; a plain value, so an offer is made and passed on every step without allocating.
struct HiloBetModel {
  std::array<int32_t, kHiloBetTypeCount> FittingCardsCount{};
  std::array<float, kHiloBetTypeCount> Multipliers{};

  float MultiplierOf(HiloBetType type) const;
  int32_t FittingOf(HiloBetType type) const;
  bool IsOffered(HiloBetType type) const { return MultiplierOf(type) > 0; }
};

// Raised by the machine after every new card on the table, with the offer for it.
struct CardMovedNextEvent final : IEvent {
  TOVAK_EVENT(CardMovedNextEvent, EventNames::CardMovedNext, true)
  CardMovedNextEvent() = default;
  explicit CardMovedNextEvent(HiloBetModel bets) : Bets(std::move(bets)) {}
  HiloBetModel Bets;
};

// The game's own message types, described for registering. Any thread.
std::vector<EventTypeInfo> HiloMessageTypes();
// Registers them; idempotent. Main thread (tests that build the game without the app's start-up).
void RegisterHiloEvents();

// The offer for a card of `rank` (1 to 13) with the risk's factor and the round's multiplier so far
// (previousMultiplier, 0 before the first won step), all in 32-bit float: the or-same and strict bets
// compound with it, the same-rank bets do not. A strict bet no card can meet (Lower on a 1, Higher on a
// 13) gets multiplier 0: it is not offered. Any thread.
HiloBetModel CalculateHiloBet(int32_t rank, float multiplierFactor, float previousMultiplier);

// A round's pay: bet x multiplier in 32-bit float, truncated toward zero; 0 for a product not above 0,
// held at the 64-bit range's end past it.
int64_t HiloReward(int64_t bet, float multiplier);

// Why `model` cannot be played, "" when it can: no bet or a bet below 1; a skip_type that is none of its
// members; no segment, a segment without boards, a board whose card_count is below 1 or above 51 (a
// round needs a card for every step) or without risks; a risk whose multiplier_factor is not a finite
// number above 0, whose skip_count is negative, or whose table is empty, holds a probability outside
// [0, 1] or has no row from the multiplier 0 on. The reason names the field as a JSON path
// ("segments[0].boards[1].risks[0].probabilities"). Any thread.
std::string WhyHiloModelCannotPlay(const HiloModel& model);

// The module's reader of "hilo_model": an empty std::any for an empty text or the JSON null;
// std::invalid_argument ("\"hilo_model\" <field>: <reason>") for a model that cannot be played; otherwise
// a std::shared_ptr<const HiloModel>. Any thread.
std::any ParseHiloModel(const std::string& json);

}  // namespace tovak::game
