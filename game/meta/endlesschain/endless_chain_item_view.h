#pragma once
// EndlessChainItemView: one step of the endless chain on its path: the summed reward, the claim button of
// its claim type (a plain claim, a rewarded video or a purchase with its price) and the padlock. Only an
// unlocked item is interactable, and only it claims (a video step only for a video its own button asked
// for): a claim raises EndlessChainItemClaimEvent (the menu pays the step there), plays the fly-off and
// then opens the reward-collect popup showing the step's rewards.
//
// A purchase is claimed by the menu, which keeps it for its step until the store answers (the item may
// be locked, reused or hidden by then); the item only tells the menu it starts one. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/endless_chain_item.h"
#include "game/account/endless_chain_model.h"
#include "game/foundation/collections/state_by.h"
#include "game/services/ads/ad_events.h"
#include "game/services/iap/iap_manager.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

// The store facade, or nullptr before it is made (a start-up not that far yet, a test without a store).
IAPManager* EndlessChainStore();

class EndlessChainItemView : public EndlessChainItem {
 public:
  enum class LockState : int32_t { Locked = 0, Unlocked = 1 };

  static constexpr const char* kRewardedPlace = "endless_chain_rewarded";
  static constexpr const char* kUnknownPrice = "N/A";

  // ---- layout data
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::RectTransform> lockRect;  // the padlock
  engine::Ref<engine::CanvasGroup> group;       // interactable: the buttons work; alpha fades the item
  engine::Ref<engine::GameObject> highlight;
  StateBy<ClaimType, engine::GameObject> states;   // the claim, rewarded-video and purchase buttons
  engine::Ref<BaseRewardedVideoBtn> rewardedButton;  // only a video this button asked for claims the step
  StateBy<LockState, engine::GameObject> lockStates;

  // Called with this item right before its purchase starts; set by the menu that owns the item.
  std::function<void(EndlessChainItemView&)> purchaseStarting;

  // Shows `step`, the `index`-th of `totalCount` steps, locked or unlocked; the item itself.
  EndlessChainItemView* Setup(const EndlessChainStepModel& step, int32_t index, int32_t totalCount, bool locked);
  // Locking is at once; unlocking plays the padlock's animation, whose middle shows the unlocked state.
  void ConfigureLockState(bool isLocked);
  bool Locked() const { return locked_; }
  bool CanBeClaimed() const;

  // The buttons' handlers.
  void OnClaimButtonClick();
  void OnPurchaseButtonClick();

  // Claims this step: not interactable, the claim message, the fly-off, 0.5 s, then the reward-collect
  // popup over the current menu. Runs to its end once started; the item must be on a live menu.
  engine::Task<void> Claim();

  // Travels along the smoothed path (0.2 s a segment, out-sine); ends at once for an empty path and where
  // it is when the token is cancelled.
  engine::Task<void> MoveAlong(std::vector<engine::Vector2> anchoredPositions, engine::CancellationToken token);
  // The fly-off: grows, pulses, wobbles, rises and fades out, then is put back as it was and deactivated.
  engine::Task<void> PlayClaimAnimation();
  // The padlock's running unlock animation (empty before the first unlock).
  const engine::Sequence& UnlockAnimation() const { return unlock_sequence_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRewardedVideoComplete();
  void OnStoreLoaded(IAPManager* sender, const LoadStoreCompleteArgs& e);
  void PlayUnlockAnimation();
  // Kills a running unlock and puts the padlock back where it rests.
  void StopUnlockAnimation();
  engine::RectTransform* Rect() const;

  bool locked_ = true;
  engine::Sequence move_sequence_;
  engine::Sequence unlock_sequence_;
  engine::Vector2 padlock_rest_;  // where the padlock rests while an unlock runs
  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
