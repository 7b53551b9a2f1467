#pragma once
// The shield power-up: for a configured time every slot paying at or below the threshold pays the
// threshold instead. ShieldButton opens its offer and shows the cool-down; ShieldMenu is the offer (one
// rewarded video earns it); ShieldController, one per board, fans the badges out over the covered slots;
// ShieldBadge is the badge on a slot, whose countdown keeps the slot shielded. Main thread only.
//
// A board rebuild (the slots go back to their pool) ends a running shield with its "inactive" message,
// so the slots pay their own multipliers again and the main menu unlocks its selectors.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/timed_feature_models.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/plinko/slot_controller.h"
#include "game/mainmenu/rewarded_feature_menu.h"
#include "game/mainmenu/timed_button.h"

namespace tovak::game {

// The badge on one slot (a child object of the slot, inactive while no shield covers it).
class ShieldBadge : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Image> fillImage;  // radial: the time left

  // Starts one activation over slot `id` for `durationMs` (no countdown, no message for 0 or less).
  ShieldBadge* StartCountdown(int32_t id, int64_t durationMs);
  // The text's entrance after `delay` seconds.
  void AnimateMultiplier(float delay);
  bool IsCounting() const { return timer_ && timer_->IsRunning(); }
  int32_t Id() const { return id_; }
  engine::RectTransform* Rect() const { return dynamic_cast<engine::RectTransform*>(transform()); }

 protected:
  void Awake() override;
  // A badge taken off the board while counting (its slot went back to the pool) ends its shield.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnElapsed(Timer& timer);
  void OnTimeOver(Timer& timer);

  int32_t id_ = -1;
  int64_t duration_ms_ = 0;
  std::unique_ptr<Timer> timer_;
  engine::Sequence text_sequence_;
};

class ShieldController : public TovakBehaviour {
 public:
  static constexpr float kAngleStep = 30;
  static constexpr float kRadius = 120;
  static constexpr float kRevealWait = 0.5f;

  // ---- layout data
  engine::Ref<SlotController> slotController;
  engine::Ref<engine::RectTransform> center;  // where the badges fly out from, in the slot row's space

  // The slots, in board order, that a shield would cover now (multiplier at or below the threshold).
  std::vector<Slot*> Candidates() const;
  // A shield earned now would cover at least one slot.
  bool CanActivate() const { return !Candidates().empty(); }
  void ActivateShields();
  // The fan-out point of badge i of n around `c`: angle 90 + 30 (n - 1) / 2 - 30 i degrees, radius 120.
  static engine::Vector3 FanTarget(engine::Vector3 c, int32_t i, int32_t n);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnShieldEarned(const ShieldEarnedEvent& e);

  engine::Subscription earned_;
  engine::Sequence reveal_;
};

class ShieldButton : public BaseTimedFeatureButton<ShieldModel, ShieldEarnedEvent> {
 public:
  MenuType TargetMenu() const override { return MenuType::Shield; }
  const ShieldModel* Config() const override;
  Tooltip::Placement TooltipPlacement() const override { return Tooltip::Placement::TopLeft; }
  int64_t LastUsageTime() const override;
  std::string CooldownTooltipKey() const override { return "SHIELD.COOLDOWN_TOOLTIP"; }
  std::string LastUsageTimeDataKey() const override;
  float TooltipOffset() const override { return 0; }
};

// The offer popups of the Plinko power-ups: a watched video stores the use and raises the earned message,
// but only when the power-up can act on the board now; otherwise the use is not stored and nothing is
// raised (and the popup does not offer the video in the first place).
class PlinkoPowerUpMenu : public BaseRewardedFeatureMenu<void> {
 public:
  std::vector<FormatArg> DescriptionArgs() const override { return {}; }
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override;
  // Whether the power-up can act now (the board's state); the base answers true.
  virtual bool CanApply() const { return true; }
  // The player-data key of the last use and the earned message.
  virtual std::string LastUsageKey() const = 0;
  virtual void RaiseEarned() = 0;

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  // WATCH takes a tap only while the power-up can act: a popup shown while the board is still being
  // built (the automatic popups open as the screen comes up) opens WATCH once the machine is ready.
  void UpdateWatchButton();

  engine::Subscription machine_ready_;
};

class ShieldMenu final : public PlinkoPowerUpMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::Shield; }
  std::string DescriptionKey() const override { return "SHIELD.DESCRIPTION"; }
  bool CanApply() const override;
  std::string LastUsageKey() const override;
  void RaiseEarned() override;
};

}  // namespace tovak::game
