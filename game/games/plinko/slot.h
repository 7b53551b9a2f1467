#pragma once
// Slot: one pooled slot of the Plinko board's bottom row: its multiplier, colours and win effect, the
// charge meter of a "basket" slot (hits charge it, a full charge offers a rewarded video, a watched video
// boosts the multiplier for a while) and the shield that replaces its payout. A chip that touches it is
// taken off the board and the slot raises SlotCollectedChipEvent with the landing as a value (the chip's
// own bet among it), from which subscribers pay.
// Main thread only.
//
// Layout references that a board leaves out (the meter, the rewarded button, the shine, the decorations)
// may stay null: the slot skips what it does not have.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/subscription.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/plinko/plinko_board_models.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/axis_shifter.h"
#include "game/shell/animations/effect_type.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/animations/width_driven_rotation.h"

namespace tovak::game {

class Slot : public TovakBehaviour, public engine::ContactHandler2D {
 public:
  static constexpr std::string_view TagName = "PlinkoSlot";

  enum class ChargeState : int32_t { None = 0, Charging = 1, ChargeCompleted = 2, Fewer = 3 };

  // ---- layout data
  engine::Ref<engine::Image> background;
  engine::Ref<engine::RectTransform> backgroundRect;
  engine::Ref<engine::CanvasGroup> backgroundCanvasGroup;
  engine::Ref<engine::Text> text;
  engine::Ref<WidthDrivenRotation> widthDrivenRotation;  // turns and sizes the text by the slot's width
  engine::Ref<engine::ParticleSystem> shineEffect;
  engine::Ref<engine::Image> chargeFillImage;
  engine::Ref<engine::RectTransform> battery;
  engine::Ref<engine::CanvasGroup> batteryCanvasGroup;
  engine::Ref<engine::RectTransform> outlineEffect;
  engine::Ref<engine::RectTransform> electricityEffect;
  engine::Ref<BaseRewardedVideoBtn> rewardedBtn;
  StateBy<ChargeState, engine::Transform> chargeStates;
  engine::SpritePtr defaultChargeSprite;
  engine::SpritePtr fewerChargeSprite;
  engine::Ref<engine::RectTransform> shieldRect;
  engine::Ref<AxisShifter> axisShifter;  // the sweep played on a hit
  engine::Ref<engine::Image> fillOverlay;
  engine::Ref<engine::GameObject> lights;
  engine::Ref<engine::Canvas> canvas;

  // The win effect the jackpot forces on this slot; none: the model's.
  std::optional<EffectType> EffectOverride;

  // ---- reads
  int32_t CurrentCharge() const { return current_charge_; }
  // Only in Charging: stores the charge and fills the meter; at the model's charge count the slot
  // becomes ChargeCompleted.
  void SetCurrentCharge(int32_t charge);
  // shieldRect while a shield covers the slot, else backgroundRect.
  engine::RectTransform* AnimatingRect() const;
  bool BonusActive() const { return model_.Bonus.has_value(); }
  const SlotModel& Model() const { return model_; }
  // The position among its siblings, 0 = leftmost.
  int32_t Index() const;
  // The payout multiplier: the shield's threshold while a shield covers the slot, else the live one.
  float Multiplier() const;
  // What a chip of `bet` landing here now is: this slot's index, multiplier, effect, colour and place.
  PlinkoLanding LandingOf(int64_t bet) const;
  engine::Color Color() const;
  engine::Color TextColor() const;
  engine::RectTransform* MyRect() const;
  bool ShieldActive() const { return shield_active_; }
  bool BonusInProgress() const { return current_state_ == ChargeState::Fewer; }
  engine::Image* FillOverlay() const { return fillOverlay.get(); }
  engine::GameObject* Lights() const { return lights.get(); }
  ChargeState CurrentChargeState() const { return current_state_; }
  BaseRewardedVideoBtn* RewardedButton() const { return rewardedBtn.get(); }
  const std::optional<ChargeableSlot>& GetChargeableSlot() const { return model_.Bonus; }
  // The override when set; else the model's effect when it is -1..3; else None.
  EffectType GetEffectType() const;
  engine::BoxCollider2D* Collider() const { return collider_.get(); }
  // The full-charge tooltip was shown (once per slot).
  bool IsToolTipShowed() const { return is_tool_tip_showed_; }

  // ---- set-up (the slot controller calls these)
  // Stores the entry delay (seconds), then UpdateSlotData.
  void Setup(const SlotModel& model, float delay);
  void SetAnimationDelay(float delay) { animation_delay_ = delay; }
  float AnimationDelay() const { return animation_delay_; }
  // The entrance: the body rises from y -100 and fades in after the entry delay. Runs when the slot is
  // enabled; the controller runs it again once a pooled slot has its new delay.
  void PlayEntrance();
  // Stores the model, shows its multiplier at once, and enters Charging (a basket slot) or None.
  void UpdateSlotData(const SlotModel& model);
  void SetColor(engine::Color bodyColor, engine::Color textColor);
  // Stores the multiplier; shows it at once, or (animated) types the new text after `delay` seconds with a
  // pop of the body, the boosted value when useBonus is set.
  void SetMultiplierText(float multiplier, bool animated = false, bool useBonus = false, float delay = 0);
  void SetChargeState(ChargeState state);

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Sizes the collider (85 % of the rect) and the decorations from the body.
  virtual void SetColliderSize();
  // The hit's look: a pop for a big win, a punch otherwise; nothing while an animated change runs.
  void AnimateCollision(bool bigWin);

 private:
  void OnShieldStateChanged(const ShieldStateChangedEvent& e);
  void OnRewardedVideoCompleted();
  void StartFewerTimer(float seconds);

  SlotModel model_;
  float multiplier_ = 0;
  float animation_delay_ = 0;
  engine::Color body_color_ = engine::Color::white();
  engine::Color text_color_ = engine::Color::white();
  engine::Ref<engine::BoxCollider2D> collider_;
  engine::Ref<engine::RectTransform> my_rect_;
  engine::Sequence animation_sequence_;
  engine::Tween charge_tween_;
  engine::Tween size_call_;
  std::unique_ptr<Timer> fewer_timer_;
  ChargeState current_state_ = ChargeState::None;
  int32_t current_charge_ = 0;
  bool is_tool_tip_showed_ = false;
  bool is_animating_fewer_ = false;
  bool shield_active_ = false;
  engine::Subscription shield_subscription_;
  engine::Subscription rewarded_subscription_;
};

}  // namespace tovak::game
