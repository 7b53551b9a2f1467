#pragma once
// HiloMachine: one Hi-Lo round on the table. It keeps the deck, deals the first card, and for every bet
// decides the outcome first (the risk's win-chance table), then deals a card of the deck that agrees with
// it, keeps the round's multiplier, offers the multipliers for the card on the table (CardMovedNextEvent),
// fills the history strip and reports when the round cannot go on (UnableToMoveNextEvent). A skip
// replaces the card on the table without a bet.
//
// One step at a time: the menu starts a step only when none runs; a Setup or reset while a step is under
// way leaves that step to end without effect. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/object_pool.h"
#include "game/games/hilo/hilo_history.h"
#include "game/games/hilo/hilo_models.h"
#include "game/games/hilo/playing_card.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

class HiloMachine : public BaseMachine {
 public:
  using BetType = HiloBetType;
  static constexpr const char* kRemainingCardsKey = "HILO.REMAINING_CARDS";

  // ---- layout data
  engine::Prefab<PlayingCard> cardTemplate;
  engine::Ref<engine::RectTransform> cardContainer;
  engine::Ref<engine::Text> remainingCardsText;

  // Keeps them and resets the machine (a fresh deck, the strip rebuilt, the first card dealt).
  void Setup(std::shared_ptr<const HiloModel> model, HiloHistoryController* hitController, int32_t segmentIndex, int32_t boardIndex,
             int32_t riskIndex);
  void ResetMachine();
  // One step: with a bet, the outcome drawn first, the card on the table sent away to the right and a card
  // that agrees dealt; without one (the first card, a skip), the card on the table sent away to the left
  // and a random deck card dealt. True when the round can go on. Cancelled with the machine.
  engine::Task<bool> MoveNextAsync(std::optional<BetType> betType);

  // The offer for `card` (the card on the table when null) with the round's multiplier so far.
  HiloBetModel CalculateBet(const PlayingCard* card, float previousMultiplier = 0) const;
  // The deck ids meeting `betType` against the card `id`, in deck order.
  std::vector<int32_t> FindIdsMeetsConditionFor(BetType betType, int32_t id) const;
  // The deck ids not among `ids`, in deck order.
  std::vector<int32_t> FindIdsExcept(const std::vector<int32_t>& ids) const;

  // ---- reads
  bool IsReadyToUse() const override { return CurrentCard() != nullptr; }
  bool IsMoving() const { return moving_ > 0; }
  PlayingCard* CurrentCard() const { return shown_cards_.empty() ? nullptr : shown_cards_.back().get(); }
  const HiloBoardModel* CurrentBoardModel() const;
  const HiloRiskModel* CurrentRiskModel() const;
  float LastMultiplier() const { return previous_multipliers_.empty() ? 0 : previous_multipliers_.back(); }
  int32_t RemainingBetCount() const;
  const std::vector<int32_t>& RemainingCardIds() const { return remaining_card_ids_; }
  const std::vector<float>& PreviousMultipliers() const { return previous_multipliers_; }
  const HiloBetModel& CurrentBetModel() const { return current_bet_model_; }
  size_t ShownCardCount() const { return shown_cards_.size(); }
  // The outcome of the last bet step as decided before its card was dealt (after a re-decision, the dealt
  // card's).
  bool LastStepWon() const { return last_step_won_; }

 private:
  // Takes a pooled card on top of the stack, the id out of the deck, and waits for its deal-in.
  engine::Task<void> DealAsync(int32_t id);
  bool Current(uint64_t round) const { return round == round_; }

  std::shared_ptr<const HiloModel> model_;
  int32_t segment_index_ = 0;
  int32_t board_index_ = -1;
  int32_t risk_index_ = -1;
  engine::Ref<HiloHistoryController> hit_controller_;
  std::optional<ObjectPool<PlayingCard>> pool_;
  std::vector<engine::Ref<PlayingCard>> shown_cards_;
  std::vector<int32_t> remaining_card_ids_;
  std::vector<float> previous_multipliers_;
  HiloBetModel current_bet_model_;
  uint64_t round_ = 0;  // counts resets; a step of an earlier round ends without effect
  int32_t moving_ = 0;
  bool last_step_won_ = false;
};

}  // namespace tovak::game
