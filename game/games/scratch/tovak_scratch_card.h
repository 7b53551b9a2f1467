#pragma once
// TovakScratchCard: one scratch card on the table: a grid of cells labelled with their prize (cell value
// times the bet), the scratch surface over them, the tracking of the uncovered cells, the decision that
// the card is finished (a win once all its prize cells are uncovered, a loss once every cell is), the win
// or loss animation, the slide-out and the completion message with the card's rewards. It also drives
// the hand that demonstrates scratching and the automatic scratch of the play button, which scratches
// through the surface's own drag input as a finger does. ScratchItem is one labelled cell.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/products.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/scratch/scratch_card_mask.h"
#include "game/games/scratch/scratch_models.h"
#include "game/games/shared/swipe_card.h"

namespace tovak::game {

class ScratchItem : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> label;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the cell's dimming, alpha 0 at rest
  engine::Ref<engine::Transform> animatable;     // what the animations scale

  void Configure(std::string text);
  // Dims to 0.5 and shrinks to 0.9 in 0.3 s.
  engine::Sequence AnimateLose();
  // Pulses to 1.05 and back loopCount times in `duration` seconds.
  engine::Sequence AnimateWin(int loopCount, float duration);

 protected:
  void OnDisable() override;

 private:
  engine::Sequence sequence_;
};

class TovakScratchCard : public TovakBehaviour {
 public:
  static constexpr float IdleThreshold = 0.1f;  // seconds without a new scratched cell that end scratching
  static constexpr int32_t kMaxCells = 50;

  // ---- layout data
  engine::Prefab<ScratchItem> itemTemplate;
  engine::Ref<ScratchCardMaskVeil> scratchMask;
  engine::Ref<engine::RectTransform> content;  // holds the cells
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::CanvasGroup> scratchCanvasGroup;
  engine::Ref<engine::Transform> scratchSurface;
  engine::Ref<engine::RectTransform> handRect;  // under a rect centred on content, of its size
  engine::Ref<SwipeCard> swipeCard;
  engine::Ref<ScratchItemTracker> itemTracker;

  // The scratching state, on each change.
  engine::Event<bool> ScratchStateChangedEvent;

  // Sets the card up with its drawn outcome and the bet it was bought with; the card itself.
  TovakScratchCard* Setup(const ScratchCardItemModel& model, std::vector<float> multipliers, int64_t betAmount);
  // Starts the swipe card's pop without waiting.
  void Bring();
  // Starts a finish without reveal or reward: the slide-out and a completion without progress.
  void Discard();
  // The automatic scratch along the hand's zig-zag; ends with it.
  engine::Task<void> ScratchAsync();
  // The hand's sequence over positionMultiplier x rows points of content, not started; loopCount > 0
  // pauses 1 s after each pass and plays that many passes.
  engine::Sequence BuildHandSequence(int32_t positionMultiplier, float scaleInDuration, float scaleOutDuration,
                                     float moveDuration, int32_t loopCount,
                                     std::function<void(engine::Sequence&)> extraSetup = {});
  engine::Sequence CreateOnboardingSequence(int32_t loopCount) { return BuildHandSequence(3, 0.25f, 0.25f, 0.5f, loopCount); }
  // The finish: once at a time; raises ScratchCardCompletedEvent after the slide-out.
  engine::Task<void> FinalizeAsync(bool reveal, bool earnReward, bool progressedAny);

  bool IsScratching() const { return is_scratching_; }
  void SetIsScratching(bool value);
  bool IsFinalizing() const { return finalizing_; }
  // The prize times the bet as a 32-bit float product, truncated toward zero (0 for a losing card).
  ProductItem Reward() const;
  ProductItem AdReward() const;
  const ScratchCardItemModel& Prize() const { return model_; }
  const std::vector<float>& Multipliers() const { return multipliers_; }
  int64_t BetAmount() const { return bet_amount_; }
  engine::GameObject* TutorialHandObject() const { return handRect ? handRect->gameObject() : nullptr; }
  ScratchCardMaskVeil* ScratchMask() const { return scratchMask.get(); }
  engine::RectTransform* MyRect();
  // The active cells in cell order.
  std::vector<ScratchItem*> Items() const;
  const std::vector<ScratchItem*>& WinnerItems() const { return winner_items_; }
  const std::vector<ScratchItem*>& RevealedItems() const { return revealed_items_; }

  // A prize's gems for `bet`: the 32-bit float product, truncated toward zero, held in the 64-bit range.
  static int64_t PrizeGems(float multiplier, int64_t bet);
  // The zig-zag from the top left to the bottom of a w x h rect centred on 0: n points.
  static std::vector<engine::Vector2> EdgePositions(int32_t n, float w, float h);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCellRevealed(ScratchCell cell, int32_t itemIndex, float percentage);
  void OnMaskPointerDown();
  void OnRevealProgress(float progress, bool isRevealed);
  engine::Task<void> StopScratchingAfterIdle(engine::CancellationToken token);
  ObjectPool<ScratchItem>& Pool();
  int32_t Rows() const;

  ScratchCardItemModel model_;
  std::vector<float> multipliers_;
  int64_t bet_amount_ = 0;
  std::optional<ObjectPool<ScratchItem>> pool_;
  std::vector<ScratchItem*> items_;
  std::vector<ScratchItem*> winner_items_;
  std::vector<ScratchItem*> revealed_items_;
  bool is_scratching_ = false;
  bool finalizing_ = false;
  engine::Ref<engine::RectTransform> my_rect_;
  engine::RoutineHandle stop_scratching_ = 0;
  engine::Tween surface_fade_;
  engine::Sequence win_sequence_;
  engine::SubscriptionSet wiring_;
};

}  // namespace tovak::game
