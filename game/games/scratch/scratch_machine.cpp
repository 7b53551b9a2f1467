/*
 * Runs the table as a loop: CreateCard takes a card from the pool, fills it with a generated
 * outcome and brings it in, and the card's completion message removes it and calls CreateCard
 * again. A new set-up, bet or card type does not touch the card in play; the choice is stored and
 * the card is sent away, so the new values count from the next card. Setup has to come first,
 * since it supplies the model and generator that CreateCard needs. The hint and the inactivity
 * timer start afresh with each card.
 */
#include "game/games/scratch/scratch_machine.h"

#include <algorithm>

#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {

bool ScratchMachine::IsScratchOnboarded() { return PrefsUtils::GetValue<bool>(PrefsKeys::ScratchOnboarding, false); }
void ScratchMachine::SetScratchOnboarded(bool value) { PrefsUtils::SetValue(PrefsKeys::ScratchOnboarding, value); }

void ScratchMachine::Awake() {
  TovakBehaviour::Awake();
  // Without a template there is no pool, and CreateCard then returns without a card.
  if (scratchCardTemplate) {
    engine::Transform* parent = cardContainer ? static_cast<engine::Transform*>(cardContainer.get()) : transform();
    card_pool_.emplace(scratchCardTemplate, parent, 1, 3, true);
  }
}

void ScratchMachine::OnEnable() {
  TovakBehaviour::OnEnable();
  // Cleared before adding, so a repeated enable cannot leave two completion handlers, which would
  // each create a card.
  enabled_subscriptions_.Clear();
  enabled_subscriptions_.Add(Subscribe(&ScratchMachine::OnCardCompleted));
  enabled_subscriptions_.Add(Subscribe(&ScratchMachine::OnBetIndexChanged));
  enabled_subscriptions_.Add(Subscribe(&ScratchMachine::OnScratchRequested));
  enabled_subscriptions_.Add(Subscribe(&ScratchMachine::OnScratchStarted));
}

void ScratchMachine::OnDisable() {
  enabled_subscriptions_.Clear();
  TovakBehaviour::OnDisable();
}

void ScratchMachine::OnDestroy() {
  onboarding_sequence_.Kill();
  inactivity_timer_.Stop();
  card_state_ = {};
  generator_.reset();
  TovakBehaviour::OnDestroy();
}

// ---- reads

TovakScratchCard* ScratchMachine::CurrentCard() const {
  // Cards are appended, so the search runs from the newest; a reference whose card is gone reads
  // as null and is skipped.
  for (auto it = shown_cards_.rbegin(); it != shown_cards_.rend(); ++it)
    if (TovakScratchCard* card = it->get()) return card;
  return nullptr;
}

bool ScratchMachine::IsScratching() const {
  const TovakScratchCard* card = CurrentCard();
  return card && card->IsScratching();
}

engine::GameObject* ScratchMachine::TutorialHandObject() const {
  const TovakScratchCard* card = CurrentCard();
  return card ? card->TutorialHandObject() : nullptr;
}

int64_t ScratchMachine::SelectedBet() const {
  if (!model_ || model_->BetAmounts.empty()) return 0;
  // With three bets, index 5 gives the last (2) and -1 the first (0). The empty list is turned
  // away above because it would make the upper bound -1, below the lower one.
  const size_t index = static_cast<size_t>(std::clamp<int32_t>(selected_bet_index_, 0, static_cast<int32_t>(model_->BetAmounts.size()) - 1));
  return model_->BetAmounts[index];
}

bool ScratchMachine::IsHintPlaying() const { return onboarding_sequence_.IsActive() && onboarding_sequence_.IsPlaying(); }

// ---- set-up and cards

void ScratchMachine::Setup(std::shared_ptr<const ScratchModel> model, const SegmentedScratchCardModel& segment,
                           int32_t selectedBetIndex, int32_t selectedCardIndex) {
  // The model, indices and generator are replaced before the old card is sent away, because
  // CreateCard reads them once that card completes.
  model_ = std::move(model);
  selected_bet_index_ = selectedBetIndex;
  selected_card_index_ = selectedCardIndex;
  generator_ = std::make_unique<ScratchCardGenerator>(segment);
  if (TovakScratchCard* card = CurrentCard()) {
    card->FinalizeAsync(false, false, false).ForgetOwnedBy(card->OwnedTasks());
  } else {
    CreateCard();
  }
  initialized_ = true;
}

void ScratchMachine::ChangeCardIndex(int32_t index) {
  if (!initialized_) return;
  selected_card_index_ = index;
  DiscardCurrent();
}

void ScratchMachine::ConfigureScratchInput(bool value) {
  if (TovakScratchCard* card = CurrentCard(); card && card->ScratchMask()) card->ScratchMask()->SetInputEnabled(value);
}

void ScratchMachine::DiscardCurrent() {
  if (TovakScratchCard* card = CurrentCard()) card->Discard();
}

void ScratchMachine::CreateCard() {
  if (!card_pool_ || !generator_ || !model_) return;
  const auto& cards = generator_->CurrentSegment().Cards;
  if (cards.empty()) return;
  const int32_t cardIndex = std::clamp<int32_t>(selected_card_index_, 0, static_cast<int32_t>(cards.size()) - 1);
  // The pool is asked before the outcome is drawn, so a failed request uses up no draw.
  TovakScratchCard* card = card_pool_->GetObject();
  if (!card) return;
  ScratchCardOutcome outcome = generator_->Generate(cardIndex);
  card->transform()->SetAsLastSibling();
  // A new card is not scratchable until a round starts on it.
  if (card->ScratchMask()) card->ScratchMask()->SetInputEnabled(false);
  // The bet is read here and handed to the card, so a later bet change needs a new card to take
  // effect.
  card->Setup(outcome.prize, std::move(outcome.cells), SelectedBet())->Bring();
  // Assigning drops the subscription to the previous card, so its state is no longer forwarded.
  card_state_ = card->ScratchStateChangedEvent.Subscribe({this, &ScratchMachine::ForwardScratchState});
  shown_cards_.emplace_back(card);
  // Has to come before the timer starts, because EndHint also stops the timer.
  EndHint();
  if (!IsScratchOnboarded()) PlayHint(kOnboardingLoops);
  inactivity_timer_.Start(kInactivityMs);
}

// ---- the hint

void ScratchMachine::PlayHint(int32_t loopCount) {
  TovakScratchCard* card = CurrentCard();
  if (!card) return;
  onboarding_sequence_ = card->CreateOnboardingSequence(loopCount);
  onboarding_sequence_.Play();
}

// Stops the timer as well as the hint. Only CreateCard starts the timer, so after a touch or a
// play request no hint returns until the next card.
void ScratchMachine::EndHint() {
  if (inactivity_timer_.IsRunning()) inactivity_timer_.Stop();
  if (IsHintPlaying()) onboarding_sequence_.Kill(true);
}

void ScratchMachine::OnInactivity() {
  EndHint();
  PlayHint(kInactivityLoops);
}

void ScratchMachine::EndOnboarding() {
  EndHint();
  if (!IsScratchOnboarded()) SetScratchOnboarded(true);
}

// ---- messages

void ScratchMachine::OnScratchRequested(const ScratchRequestEvent&) {
  TovakScratchCard* card = CurrentCard();
  if (!card) return;
  EndOnboarding();
  card->ScratchAsync().ForgetOwnedBy(card->OwnedTasks());
}

void ScratchMachine::OnScratchStarted(const ScratchStartEvent&) { EndOnboarding(); }

void ScratchMachine::OnCardCompleted(const ScratchCardCompletedEvent& e) {
  shown_cards_.erase(std::remove_if(shown_cards_.begin(), shown_cards_.end(),
                                    [&](const engine::Ref<TovakScratchCard>& card) { return !card || card == e.Card; }),
                     shown_cards_.end());
  // Released here as well, because CreateCard may return before it reaches its own assignment.
  card_state_ = {};
  CreateCard();
}

void ScratchMachine::OnBetIndexChanged(const BetIndexChangedEvent& e) {
  if (!initialized_) return;
  selected_bet_index_ = e.Index;
  DiscardCurrent();
}

}  // namespace tovak::game
