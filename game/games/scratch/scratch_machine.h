#pragma once
// ScratchMachine: keeps exactly one scratch card on the table. It builds each card from the generator
// (the outcome drawn first) and the selected bet, brings it in, replaces it when it completes or when the
// bet or card type changes (the old card slides away without reward), starts the automatic scratch on
// the play button's request, and shows the hand hint: three passes on every new card for a player who
// never scratched ("sob" in the key-value store), and 100 after 10 s without a touch. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/scratch/scratch_card_generator.h"
#include "game/games/scratch/scratch_events.h"
#include "game/games/scratch/scratch_models.h"
#include "game/games/scratch/tovak_scratch_card.h"

namespace tovak::game {

class ScratchMachine : public TovakBehaviour {
 public:
  static constexpr double kInactivityMs = 10000;
  static constexpr int32_t kOnboardingLoops = 3;
  static constexpr int32_t kInactivityLoops = 100;

  // ---- layout data
  engine::Prefab<TovakScratchCard> scratchCardTemplate;
  engine::Ref<engine::RectTransform> cardContainer;

  // The current card's scratching state, forwarded.
  engine::Event<bool> ScratchStateChangedEvent;

  // A new generator for `segment`; the current card (if any) slides away and its completion brings the
  // next, else a card is made now.
  void Setup(std::shared_ptr<const ScratchModel> model, const SegmentedScratchCardModel& segment, int32_t selectedBetIndex,
             int32_t selectedCardIndex);
  // Ignored before the first set-up; the current card is discarded and the next is of this type.
  void ChangeCardIndex(int32_t index);
  // Whether the current card can be scratched.
  void ConfigureScratchInput(bool value);

  TovakScratchCard* CurrentCard() const;
  bool IsScratching() const;
  engine::GameObject* TutorialHandObject() const;
  bool Initialized() const { return initialized_; }
  int32_t SelectedBetIndex() const { return selected_bet_index_; }
  int32_t SelectedCardIndex() const { return selected_card_index_; }
  int64_t SelectedBet() const;
  const std::vector<engine::Ref<TovakScratchCard>>& ShownCards() const { return shown_cards_; }
  const ScratchCardGenerator* Generator() const { return generator_.get(); }
  bool IsHintPlaying() const;
  const Timer& InactivityTimer() const { return inactivity_timer_; }

  static bool IsScratchOnboarded();
  static void SetScratchOnboarded(bool value);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CreateCard();
  void PlayHint(int32_t loopCount);
  void EndHint();
  void OnInactivity();
  void EndOnboarding();
  void DiscardCurrent();

  void OnCardCompleted(const ScratchCardCompletedEvent& e);
  void OnBetIndexChanged(const BetIndexChangedEvent& e);
  void OnScratchRequested(const ScratchRequestEvent& e);
  void OnScratchStarted(const ScratchStartEvent& e);
  void ForwardScratchState(bool scratching) { ScratchStateChangedEvent.Invoke(scratching); }

  std::shared_ptr<const ScratchModel> model_;
  int32_t selected_bet_index_ = 0;
  int32_t selected_card_index_ = 0;
  std::unique_ptr<ScratchCardGenerator> generator_;
  std::optional<ObjectPool<TovakScratchCard>> card_pool_;
  std::vector<engine::Ref<TovakScratchCard>> shown_cards_;
  engine::Subscription card_state_;
  engine::Sequence onboarding_sequence_;
  Timer inactivity_timer_{0, 0, {}, [this](Timer&) { OnInactivity(); }};
  bool initialized_ = false;
  engine::SubscriptionSet enabled_subscriptions_;
};

}  // namespace tovak::game
