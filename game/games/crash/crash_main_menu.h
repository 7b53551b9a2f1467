#pragma once
// CrashMainMenu: the game screen of the rocket and plane crash apps. One press takes off: the crash point
// is drawn first (a row of the board's stored sampler "cr_r{risk}_b{board}", then a value in the row),
// the bet is spent and the multiplier counts up; a second press while flying cashes out once, paying the
// bet times the multiplier of that moment (capped at the crash point, refused once the flight's time is
// over), and the crash loses a bet that was not cashed out. Around the round: the free-flight and
// insurance offers every configured number of plays and the reclaim of a lost bet, each granted only for
// a video its own popup asked for. GaltripGameControlGroup is its control panel with the play button's
// four looks. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/events/events.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/crash/crash_round_parts.h"
#include "game/games/crash/flight_machine.h"
#include "game/games/shared/flight_models.h"
#include "game/games/shared/flight_multiplier.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

// The look of the crash play button.
enum class CrashButtonState : int32_t { Ready = 0, Payout = 1, Hold = 2, FlyAway = 3 };

class GaltripGameControlGroup : public GameControlGroup {
 public:
  // ---- layout data
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Text> holdText;
  std::vector<engine::Ref<engine::CanvasGroup>> buttonStateImages;  // one per CrashButtonState, layered in order
  std::vector<engine::Ref<engine::RectTransform>> machineRectReferences;  // one per CrashBoardSize

  engine::Button* PlayButton() const { return playButton.get(); }
  // Ready fades every look out; any other state fades its own look in over the earlier ones.
  void UpdatePlayButton(CrashButtonState state);

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Tween> fades_;
};

class CrashMainMenu : public BaseMainMenu<FlightModel, GaltripGameControlGroup> {
 public:
  using ButtonState = CrashButtonState;
  using BoardSize = CrashBoardSize;
  static constexpr int32_t kSamplesPerBatch = 1000;

  // ---- layout data
  engine::Ref<FlightMachine> machine;
  engine::Ref<engine::GameObject> meteorControllerObject;  // may be absent
  engine::Ref<engine::RectTransform> machinePanel;
  engine::Ref<engine::GameObject> earningPanel;
  engine::Ref<engine::Text> earningText;
  engine::Ref<engine::Text> insuranceInfoText;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // may be absent
  engine::Ref<engine::Transform> effectAttractor;
  engine::SpritePtr effectSprite;
  engine::Ref<engine::GameObject> multiplierRangeRoot;
  engine::Ref<engine::Text> maxMultiplierText;
  engine::Ref<engine::CanvasGroup> maxMultiplierCanvasGroup;  // the badge's fade; may be absent
  engine::Ref<engine::RectTransform> maxMultiplierContainer;  // scaled and moved in; may be absent
  engine::Ref<engine::Transform> minMultiplierPositionRef;    // where the badge comes from; may be absent
  engine::Ref<engine::Transform> maxMultiplierPositionRef;    // where it settles; may be absent
  engine::Ref<PlanePhaseController> planePhaseController;

  // ---- the base's hooks
  int64_t CurrentBet() const override;
  bool IsMachineReady() const override;
  bool UseClaimMenu() const override { return false; }
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override;
  void ChangeRiskIndex() override;
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  int32_t RewardedBetStartIndex() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateConfig() override;
  void UpdateBoard() override;
  bool Play(bool isRewarded) override;
  void UpdateGameState(bool isRunning) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;

  // ---- reads
  // models_by_risk[clamped risk].boards[board]; null without a model or for a board beyond the list.
  const FlightBoardModel* CurrentModel() const;
  float EnsuredMultiplier() const { return ensured_multiplier_; }
  void SetEnsuredMultiplier(float value);
  CrashButtonState CurrentButtonState() const;
  float PayoutMultiplier() const { return payout_multiplier_; }
  float ReclaimMultiplier() const { return reclaim_multiplier_; }
  int64_t RewardedBetAmount() const { return rewarded_bet_amount_; }
  // The row drawn for the last take-off (-1 before one) and that flight's crash point.
  int32_t LastDrawnRow() const { return last_drawn_row_; }
  float LastTargetMultiplier() const { return last_target_multiplier_; }
  CachedRandomDistribution* Distribution() const { return distribution_.get(); }

  // The cash-out press while flying; nothing after a cash-out or once the flight's time is over.
  void Payout();

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnDestroy() override;
  void ProcessBoardFeatureResetting() override;
  void OnRewardedVideoCompletedInternal(AdPlaces place) override;

 private:
  void UpdateModelChanges();
  void UpdateVisualChange();
  void UpdateMachinePanelRect();
  void AnimateMultiplierRange();
  void StartFlight();
  void UpdatePlayButtonLook();
  void SetPlayButtonInteractable(bool interactable);
  bool CheckFreePlay();
  bool CheckInsurance();
  bool TryTriggerAtInterval(int32_t interval, int64_t& lastCount, const std::function<void()>& trigger);
  engine::Task<void> CreateEffect(int32_t amount, float interval);
  engine::Task<void> CheckReclaim();
  void OnFreeFlightWatched();
  void OnInsuranceWatched();
  int64_t TotalPlayCount() const;

  void OnFlyAway(const FlyAwayEvent& e);
  void OnFlightComplete(const FlightCompletedEvent& e);
  void OnGaltripReclaim(const ReclaimEvent& e);

  engine::AnimationCurve flight_curve_;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  int64_t rewarded_bet_amount_ = 0;  // above 0: a free flight's bet; -1: the offer was declined for this play
  int64_t last_played_bet_amount_ = 0;
  int64_t last_insurance_play_count_ = 0;
  int64_t last_rewarded_play_count_ = 0;
  float reclaim_multiplier_ = 0;
  float payout_multiplier_ = 0;
  float ensured_multiplier_ = 0;
  bool cashed_out_ = false;  // this flight was cashed out (its multiplier may be 0)
  engine::Color last_reclaim_plane_color_ = engine::Color::white();
  int32_t last_drawn_row_ = -1;
  float last_target_multiplier_ = 0;
  engine::Sequence multiplier_anim_;
  engine::SubscriptionSet flight_subscriptions_;
};

}  // namespace tovak::game
