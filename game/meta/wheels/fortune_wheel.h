#pragma once
// FortuneWheel: the free wheel. It may spin whenever its cool-down ("lfwr", the time from which it may
// spin again) has run out; the won slice waits on the claim page, where the player collects it as it is
// or, after a rewarded video of "fortune_wheel_rewarded", multiplied by the slice's multiplier.
// The draw uses the spin: the drawn slice is saved as the player's ("fwpr") before the wheel turns, and
// until it is collected the wheel offers no spin but shows it again on the claim page, also after a
// restart. Collecting pays the reward, ends the stored prize and starts the next cool-down, all in one
// save; the page then shows the countdown. Main thread only.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/timer.h"
#include "game/meta/wheels/wheel_spin_machine.h"
#include "game/services/ads/ad_args.h"

namespace tovak::game {

class AdMedian;

class FortuneWheel : public BaseWheel {
 public:
  static constexpr const char* kWheelType = "free";

  // ---- layout data
  engine::Ref<engine::Text> claimButtonText;
  engine::Ref<engine::Text> moreRewardText;
  engine::Ref<engine::Text> rewardedClaimButtonText;
  engine::Ref<engine::Text> countdownText;

  std::shared_ptr<const WheelModel> Model() const override;
  WheelType TWheel() const override { return WheelType::Free; }

  // The spin button: the button state keeps it non-interactable while the cool-down runs.
  void OnSpinButtonClicked() { Spin(); }
  // The plain claim of the won slice; nothing while no reward waits.
  void OnClaimClicked();
  // Pays `reward` and starts the cool-down: the gems, "lfwr" and the stored prize's end in one save, then
  // FortuneWheelEvent and analytics, and back to the start state with the countdown.
  void ClaimReward(const ProductItem& reward, bool isRewarded) override;

  // A won reward waits on the claim page.
  bool IsClaimPending() const { return claim_pending_; }
  const Timer* CountdownTimer() const { return countdown_timer_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  engine::Task<void> GenerateSpinMachine(engine::CancellationToken token) override;
  void OnSpinStarted() override;

 private:
  // The spin button from the remaining cool-down: Spin when it has run out, else WaitTime with the
  // countdown running.
  void CheckCooldown();
  // The claim page's texts for `won`.
  void ShowClaimTexts(const FortuneWheelItemModel& won);
  // Shows a stored prize again on the claim page; false when none is stored.
  bool ShowStoredReward();
  void OnCountdownElapsed(Timer& timer);
  void OnRewardedVideoShowComplete(AdMedian* sender, const RewardedVideoShowCompleteArgs& args);

  std::unique_ptr<Timer> countdown_timer_;
  engine::Subscription video_subscription_;
  engine::Subscription spin_complete_subscription_;
  // Set by the draw, cleared by the claim: a reward is paid once, however many claims arrive.
  bool claim_pending_ = false;
};

}  // namespace tovak::game
