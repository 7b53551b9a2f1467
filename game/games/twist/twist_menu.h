#pragma once
// TwistMenu: the main screen of the Twist app on the segmented main-menu base. Each play spends the bet
// and spins the machine; ring progress builds up over plays, instant-reward steps pay at once, and
// between spins the player collects All (every ring's value) or Partial (the last step of every ring),
// which ends the round. After a black spin with enough progress the rewind button offers a rewarded
// video that undoes the black spin; while a hyper drive lasts, matching rings advance several steps.
// TwistGameControlGroup is its panel: the common one plus the two collect buttons. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/events/events.h"
#include "game/games/twist/twist_events.h"
#include "game/games/twist/twist_machine.h"
#include "game/games/twist/twist_models.h"
#include "game/mainmenu/base_main_menu_segmented.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/tutorial/tutorial_events.h"

namespace tovak::game {

// The rewind's ad place, numbered by this module.
inline constexpr AdPlaces kTwistRewindRewarded = static_cast<AdPlaces>(21);
inline constexpr AdPlaces kTwistHyperDriveRewarded = static_cast<AdPlaces>(26);

enum class PayoutButtonState : int32_t { Awaiting = 0, OnlyAll = 1, Both = 2 };
enum class ControlGroupState : int32_t { Betting = 0, InGame = 1 };

class TwistGameControlGroup : public GameControlGroup {
 public:
  // ---- layout data
  std::vector<engine::Ref<engine::Text>> allPayoutTexts, partialPayoutTexts;
  engine::Ref<engine::GameObject> allPayoutButton, partialPayoutButton;
  engine::Ref<engine::GameObject> playButton;  // shown while betting and in game alike

  // The collect buttons' state, the panel's state and, with setTexts, the buttons' texts.
  void SetButtons(int64_t allAmount, int64_t partialAmount, bool spinning, bool gameInProgress, bool setTexts);
  PayoutButtonState PayoutState() const { return payout_state_; }
  ControlGroupState ControlState() const { return control_state_; }
  // "<sprite name="gem">" and the key's text for no amount, else the text, " <sprite name="gem">" and the
  // abbreviated amount.
  static std::string PayoutText(int64_t amount, std::string_view key);

 private:
  PayoutButtonState payout_state_ = PayoutButtonState::Awaiting;
  ControlGroupState control_state_ = ControlGroupState::Betting;
};

class TwistMenu : public BaseMainMenuSegmented<TwistModel, TwistSegmentModel, TwistGameControlGroup> {
 public:
  // ---- layout data
  engine::Ref<TwistMachine> machine;
  engine::Ref<engine::GameObject> rewindButton;
  engine::Ref<BaseRewardedVideoBtn> rewindVideoButton;  // on the rewind button, place "twist_rewind_rewarded"
  engine::Ref<engine::Image> hyperDriveRingImage;       // a radial fill of the remaining hyper-drive plays

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReady(); }
  float RewardedClaimMultiplier() const override;
  bool UseBoardFeatureResetting() const override { return false; }
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override { UpdateBoard(); }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  // The round's bet while rings hold progress, so that a new setup of the board keeps it.
  int32_t DefaultBetIndex() const override;
  void UpdateBoard() override;
  bool Play(bool isRewarded) override;
  void CollectGameRewards(std::vector<ProductItem> rewards) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  std::function<bool()> GetConditionFor(TutorialType tutorialType) override;

  // ---- the panel's buttons
  void OnAllPayoutClicked() { Payout(PayoutType::All); }
  void OnPartialPayoutClicked() { Payout(PayoutType::Partial); }
  void ResetHyperDrive() { UpdateHyperDriveCounter(0, 0); }

  // ---- reads
  bool IsHyperDriveActive() const { return hyper_drive_remaining_plays_ > 0; }
  int32_t HyperDriveRemainingPlays() const { return hyper_drive_remaining_plays_; }
  int64_t EarnedInstantReward() const { return earned_instant_reward_; }
  // An earned instant reward waiting for its tutorial to pay it.
  int64_t OwedInstantReward() const { return instant_reward_owed_; }
  bool IsSpinInProgress() const { return spin_in_progress_; }
  // What the player has been paid by this screen, in gems (instant rewards and collects); for tests.
  int64_t PaidTotal() const { return paid_total_; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  void SetupCore();
  engine::Task<void> HandlePlay();
  void Payout(PayoutType type);
  void UpdateState(bool spinning);
  void UpdateRewindButton(bool tryShow);
  void UpdateHyperDriveCounter(int32_t total, int32_t remaining);
  int32_t HyperDriveStepCount() const;
  const TwistRiskModel* SelectedRisk() const;

  void OnTwistCompleted(const TwistMachineCompletedEvent& e);
  void OnFinish(const FinishEvent& e);
  void OnTutorialCompleted(const TutorialCompletedEvent& e);
  void OnHyperDriveEarned(const HyperDriveEarnedEvent& e);
  // The round as it stands once the running ring moves end, stored (or removed when nothing is left to
  // collect or pay) for the commit at the end of this frame.
  void StoreRound();
  // Shows the stored round again: its board, risk and bet, the rings where they were, an owed instant
  // reward paid. A record that no longer fits the model is dropped with a warning.
  void RestoreRound();
  void PayOwedInstantReward();
  void OnRewindVideoCompleted(const RewardedVideoShowCompleteArgs& args);

  bool segment_update_required_ = false;
  bool spin_in_progress_ = false;
  int64_t earned_instant_reward_ = 0;
  int64_t instant_reward_owed_ = 0;
  int64_t round_bet_ = 0;  // the bet of the round the rings hold; 0 between rounds
  int64_t paid_total_ = 0;
  int32_t hyper_drive_total_plays_ = 0, hyper_drive_remaining_plays_ = 0;
  engine::SubscriptionSet twist_subscriptions_;
};

}  // namespace tovak::game
