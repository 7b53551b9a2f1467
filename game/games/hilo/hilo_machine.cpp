/*
 * Runs a round as a chain of awaited card moves. Setup stores the model and the chosen indices and
 * resets; the reset restores the full deck and starts the first deal. Each later step sends the
 * card on the table away, deals another, renews the offer and raises the events. A step remembers
 * the round it began in and compares it after its waits, so one that was overtaken by a reset
 * stops without touching the new round.
 */
#include "game/games/hilo/hilo_machine.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/hilo/hilo_cards.h"

namespace tovak::game {

namespace {

constexpr int32_t kPoolInitialSize = 1;
// A round shows each of the 52 deck cards at most once, so the pool needs no more.
constexpr int32_t kPoolMaxSize = 52;

// The list must not be empty; each caller makes sure of that first.
int32_t PickAmong(const std::vector<int32_t>& ids) {
  return ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
}

}  // namespace

// Null when an index matches nothing, such as the -1 that the board starts with. The pointer leads
// into model_, so it must not be kept across a Setup.
const HiloBoardModel* HiloMachine::CurrentBoardModel() const {
  if (!model_ || segment_index_ < 0 || static_cast<size_t>(segment_index_) >= model_->Segments.size()) return nullptr;
  const auto& boards = model_->Segments[static_cast<size_t>(segment_index_)].Boards;
  if (board_index_ < 0 || static_cast<size_t>(board_index_) >= boards.size()) return nullptr;
  return &boards[static_cast<size_t>(board_index_)];
}

const HiloRiskModel* HiloMachine::CurrentRiskModel() const {
  const HiloBoardModel* board = CurrentBoardModel();
  if (!board || risk_index_ < 0 || static_cast<size_t>(risk_index_) >= board->Risks.size()) return nullptr;
  return &board->Risks[static_cast<size_t>(risk_index_)];
}

// Won bets alone use up steps; the first card and skips are free. With a CardCount of 5 and two
// wins, 3 remain.
int32_t HiloMachine::RemainingBetCount() const {
  const HiloBoardModel* board = CurrentBoardModel();
  return (board ? board->CardCount : 0) - static_cast<int32_t>(previous_multipliers_.size());
}

void HiloMachine::Setup(std::shared_ptr<const HiloModel> model, HiloHistoryController* hitController, int32_t segmentIndex,
                        int32_t boardIndex, int32_t riskIndex) {
  model_ = std::move(model);
  hit_controller_ = hitController;
  segment_index_ = segmentIndex;
  board_index_ = boardIndex;
  risk_index_ = riskIndex;
  ResetMachine();
}

void HiloMachine::ResetMachine() {
  // Makes steps still waiting stale. They return without lowering moving_, which is why the next
  // line sets it to 0.
  ++round_;
  moving_ = 0;
  current_bet_model_ = {};
  if (!pool_ && cardTemplate && cardContainer) pool_.emplace(cardTemplate, cardContainer.get(), kPoolInitialSize, kPoolMaxSize, true);
  if (pool_) pool_->ResetPool();
  shown_cards_.clear();
  previous_multipliers_.clear();
  remaining_card_ids_.assign(HiloCards::Ids().begin(), HiloCards::Ids().end());
  const HiloBoardModel* board = CurrentBoardModel();
  // Without a board the strip is rebuilt with no slots, and the return below then skips the deal.
  if (hit_controller_) hit_controller_->CreateItems(HiloHistoryControllerArgs{board ? board->CardCount : 0});
  if (!board || !CurrentRiskModel()) return;
  MoveNextAsync(std::nullopt).ForgetOwnedBy(OwnedTasks());
}

std::vector<int32_t> HiloMachine::FindIdsMeetsConditionFor(BetType betType, int32_t id) const {
  const int32_t tableRank = HiloCards::CalculateRank(id);
  std::vector<int32_t> ids;
  for (int32_t deck : remaining_card_ids_)
    if (HiloCards::MeetsBet(betType, HiloCards::CalculateRank(deck), tableRank)) ids.push_back(deck);
  return ids;
}

std::vector<int32_t> HiloMachine::FindIdsExcept(const std::vector<int32_t>& ids) const {
  std::vector<int32_t> rest;
  for (int32_t deck : remaining_card_ids_)
    if (std::find(ids.begin(), ids.end(), deck) == ids.end()) rest.push_back(deck);
  return rest;
}

HiloBetModel HiloMachine::CalculateBet(const PlayingCard* card, float previousMultiplier) const {
  if (!card) card = CurrentCard();
  const HiloRiskModel* risk = CurrentRiskModel();
  if (!card || !risk) return {};
  return CalculateHiloBet(HiloCards::CalculateRank(card->Id()), risk->MultiplierFactor, previousMultiplier);
}

engine::Task<void> HiloMachine::DealAsync(int32_t id) {
  PlayingCard* card = pool_ ? pool_->GetObject() : nullptr;
  // Done before the null check and the wait, so the id cannot be dealt twice in a round.
  remaining_card_ids_.erase(std::remove(remaining_card_ids_.begin(), remaining_card_ids_.end(), id), remaining_card_ids_.end());
  if (!card) co_return;
  card->transform()->SetAsLastSibling();
  // From here CurrentCard is the new card and IsReadyToUse is true, though the card may still be
  // sliding in.
  shown_cards_.push_back(card);
  card->Setup(id);
  if (SwipeCard* swipe = card->Swipe()) {
    auto bring = swipe->Bring();
    co_await bring;
  }
}

engine::Task<bool> HiloMachine::MoveNextAsync(std::optional<BetType> betType) {
  const uint64_t round = round_;
  const HiloRiskModel* risk = CurrentRiskModel();
  if (!risk) co_return false;
  ++moving_;
  bool won = true;
  PlayingCard* table = CurrentCard();
  if (!betType) {
    if (remaining_card_ids_.empty()) {
      --moving_;
      co_return false;
    }
    if (table && table->Swipe()) {
      auto away = table->Swipe()->DiscardAsync(false);
      co_await away;
      if (!Current(round)) co_return false;
    }
    auto deal = DealAsync(PickAmong(remaining_card_ids_));
    co_await deal;
  } else {
    if (!table || remaining_card_ids_.empty()) {
      --moving_;
      co_return false;
    }
    // The outcome first; then a card that agrees with it.
    won = risk->IsContinue(LastMultiplier());
    const int32_t tableId = table->Id();
    const std::vector<int32_t> fitting = FindIdsMeetsConditionFor(*betType, tableId);
    // A lost HigherOrSame on a 9, for instance, draws from the deck's ranks 1 to 8.
    std::vector<int32_t> candidates = won ? fitting : FindIdsExcept(fitting);
    if (candidates.empty()) {
      // No deck card agrees: the card dealt decides.
      candidates = {PickAmong(remaining_card_ids_)};
      won = HiloCards::MeetsBet(*betType, HiloCards::CalculateRank(candidates[0]), HiloCards::CalculateRank(tableId));
    }
    last_step_won_ = won;
    // The offer still belongs to the card that was bet on. It is stored now because the new offer
    // below builds on LastMultiplier.
    if (won) previous_multipliers_.push_back(current_bet_model_.MultiplierOf(*betType));
    if (table->Swipe()) {
      auto away = table->Swipe()->DiscardAsync(true);
      co_await away;
      if (!Current(round)) co_return false;
    }
    auto deal = DealAsync(PickAmong(candidates));
    co_await deal;
    if (!Current(round)) co_return false;
    // The win is already in the list, so size - 1 is its slot: the first win fills slot 0.
    if (won && hit_controller_)
      hit_controller_->TryNext(static_cast<int32_t>(previous_multipliers_.size()) - 1,
                               HiloHistoryItemAchievementArgs{tableId, LastMultiplier(), *betType});
  }
  if (!Current(round)) co_return false;
  // Lowered before the events, so a listener finds the machine idle with the new offer in place.
  --moving_;
  current_bet_model_ = CalculateBet(CurrentCard(), LastMultiplier());
  Raise(CardMovedNextEvent(current_bet_model_));
  if (remainingCardsText) remainingCardsText->text = LocalizationUtils::GetLocalizedString(kRemainingCardsKey, {RemainingBetCount()});
  // The deck can run out while bets remain. A step without a bet leaves won true, so a skip that
  // takes the last card reports a won round.
  if (!won || RemainingBetCount() <= 0 || remaining_card_ids_.empty()) {
    Raise(UnableToMoveNextEvent(won, RemainingBetCount()));
    co_return false;
  }
  co_return true;
}

}  // namespace tovak::game
