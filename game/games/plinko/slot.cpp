/*
 * Drives one landing slot: it takes in chips, reports what they win, and moves through the bonus
 * states. A slot with a bonus starts in Charging, counts chips until ChargeCompleted, enters Fewer
 * with a raised multiplier after a rewarded video, and returns to Charging when the timer ends. A
 * shield message for this slot's index interrupts that cycle and replaces the paid multiplier with
 * the threshold. Slots are pooled, so OnEnable and OnDisable bracket each stay on the board, while
 * Setup or UpdateSlotData supplies the model.
 */
#include "game/games/plinko/slot.h"

#include <string>

#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/plinko/plinko_chip.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/widgets/tooltip_manager.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {
namespace {

// "0.#" in the invariant culture: at most one decimal, none when it is zero.
std::string MultiplierText(float multiplier) { return FormatValue(multiplier, "0.#"); }

// The basket tutorial points at the rewarded button itself, so the slot's own tooltip waits.
bool BasketTutorialRunning() {
  // Without a tutorial service nothing can be running, so the answer is false and the tooltip may
  // show.
  ITutorialService* tutorials = nullptr;
  if (!ServiceManager::TryGet(tutorials)) return false;
  const BaseTutorial* current = tutorials->CurrentTutorial();
  return current && current->TutorialType() == kBasketWithAdsTutorial;
}

}  // namespace

void Slot::Awake() {
  TovakBehaviour::Awake();
  my_rect_ = dynamic_cast<engine::RectTransform*>(transform());
  collider_ = gameObject()->GetComponent<engine::BoxCollider2D>();
  if (rewardedBtn) {
    rewarded_subscription_ = rewardedBtn->VideoCompleted.Subscribe(
        [this](const RewardedVideoShowCompleteArgs&) { OnRewardedVideoCompleted(); });
  }
}

void Slot::OnEnable() {
  shield_subscription_ = Subscribe<ShieldStateChangedEvent>(&Slot::OnShieldStateChanged);
  size_call_.Kill();
  // The rects are measured 0.01 s after enabling rather than during it. A call still pending from
  // an earlier enable is killed first, so one measurement is left.
  size_call_ = engine::tween::DelayedCall(0.01f, [this] { SetColliderSize(); });
  size_call_.SetLink(gameObject());
  PlayEntrance();
}

// The start values, 100 below and transparent, are set at once so the slot stays hidden through
// its delay. The delay is read here, so one given to Setup affects entrances played after that
// call. Older tweens on the same targets are killed first, or they would fight over position and
// alpha.
void Slot::PlayEntrance() {
  if (engine::RectTransform* body = backgroundRect.get()) {
    engine::tween::Kill(body);
    body->SetAnchoredPosition({body->anchoredPosition().x, -100});
    engine::Tween move = engine::tween::AnchoredYTo(body, 0, 0.5f);
    move.SetEase(engine::Ease::OutBack, 0.75f).SetDelay(animation_delay_);
  }
  if (engine::CanvasGroup* group = backgroundCanvasGroup.get()) {
    engine::tween::Kill(group);
    group->alpha = 0;
    engine::tween::FadeTo(group, 1, 0.5f).SetDelay(animation_delay_);
  }
}

void Slot::OnDisable() {
  shield_subscription_ = {};
  // A slot taken off the board (a rebuild) is no longer shielded; its badge ends the shield with it.
  shield_active_ = false;
  size_call_.Kill();
  charge_tween_.Kill();
  current_charge_ = 0;
  chargeStates.SetState(ChargeState::None);
  // Stopped here so that the Fewer phase does not run out while the slot is off the board.
  if (fewer_timer_) fewer_timer_->Stop();
}

void Slot::OnDestroy() {
  rewarded_subscription_ = {};
  animation_sequence_.Kill();
  fewer_timer_.reset();
}

// Counts in the Charging state alone; chips landing in ChargeCompleted or Fewer leave the charge
// where it is. With a count of 5, charge 2 fills the battery to 0.4 and charge 5 completes it. A
// count of 0 shows a full battery and completes on the first call, and also avoids the division.
void Slot::SetCurrentCharge(int32_t charge) {
  if (current_state_ != ChargeState::Charging) return;
  current_charge_ = charge;
  const int32_t count = model_.Bonus ? model_.Bonus->ChargeCount : 0;
  if (engine::Image* fill = chargeFillImage.get()) {
    charge_tween_.Kill();
    const float target = count > 0 ? static_cast<float>(charge) / static_cast<float>(count) : 1.0f;
    charge_tween_ = engine::tween::FillAmountTo(fill, target, 0.1f);
    charge_tween_.SetEase(engine::Ease::OutQuad);
  }
  if (charge >= count) SetChargeState(ChargeState::ChargeCompleted);
}

// Under a shield the background has been scaled to zero, so a hit has to move the shield's rect to
// be seen.
engine::RectTransform* Slot::AnimatingRect() const {
  return shield_active_ && shieldRect ? shieldRect.get() : backgroundRect.get();
}

// The position among the siblings is the slot's identity: landings carry it and shield messages
// are matched against it. Reordering the children, or adding other objects before the slots, would
// change it.
int32_t Slot::Index() const { return gameObject()->GetSiblingIndex(); }

// The value a landing pays now. The stored multiplier is left untouched under a shield, so it
// applies again as soon as the shield ends.
float Slot::Multiplier() const {
  if (shield_active_) {
    if (const GameConfigs* configs = Configs()) return configs->ShieldModel().Threshold();
  }
  return multiplier_;
}

// Copies the slot's state at the moment of impact, so later changes to the slot do not alter a
// landing already reported.
PlinkoLanding Slot::LandingOf(int64_t bet) const {
  PlinkoLanding landing;
  landing.SlotIndex = Index();
  landing.Multiplier = Multiplier();
  landing.Effect = GetEffectType();
  landing.Bet = bet;
  landing.Color = Color();
  const engine::Vector3 at = transform()->position();
  landing.Position = {at.x, at.y};
  return landing;
}

engine::Color Slot::Color() const { return background ? background->color : body_color_; }
engine::Color Slot::TextColor() const { return text ? text->color : text_color_; }
engine::RectTransform* Slot::MyRect() const { return my_rect_.get(); }

// The override wins over the model. A model value is cast only within -1 to 3, so for example 7
// gives None instead of an enum value without a meaning.
EffectType Slot::GetEffectType() const {
  if (EffectOverride) return *EffectOverride;
  if (model_.EffectType >= -1 && model_.EffectType <= 3) return static_cast<EffectType>(model_.EffectType);
  return EffectType::None;
}

void Slot::Setup(const SlotModel& model, float delay) {
  animation_delay_ = delay;
  UpdateSlotData(model);
}

void Slot::UpdateSlotData(const SlotModel& model) {
  // The model has to be stored first, since SetChargeState reads the bonus and the multiplier from
  // it.
  model_ = model;
  SetMultiplierText(model.Multiplier);
  SetChargeState(model.Bonus ? ChargeState::Charging : ChargeState::None);
}

void Slot::SetColor(engine::Color bodyColor, engine::Color textColor) {
  // The colours are kept as well as applied, so Color() and TextColor() still have an answer when
  // the layout has no image or label.
  body_color_ = bodyColor;
  text_color_ = textColor;
  if (engine::Image* image = background.get()) {
    image->color = bodyColor;
    image->SetVerticesDirty();
  }
  if (engine::Text* label = text.get()) {
    label->color = textColor;
    label->SetVerticesDirty();
  }
}

// Stores the multiplier at once, so a chip landing during the animation is already paid by the new
// value. useBonus alters the animated text alone: 2 with a bonus multiplier of 3 types "6" while 2
// is stored.
void Slot::SetMultiplierText(float multiplier, bool animated, bool useBonus, float delay) {
  multiplier_ = multiplier;
  if (!animated) {
    if (engine::Text* label = text.get()) {
      label->text = MultiplierText(multiplier);
      label->SetVerticesDirty();
    }
    return;
  }
  const float shown = useBonus && model_.Bonus ? multiplier * model_.Bonus->BonusMultiplier : multiplier;
  const std::string newText = MultiplierText(shown);
  // Holds off AnimateCollision until the last callback of this sequence, as both would scale the
  // same body.
  is_animating_fewer_ = true;
  engine::RectTransform* body = backgroundRect.get();
  engine::Sequence sequence = engine::tween::NewSequence();
  sequence.AppendInterval(delay);
  sequence.AppendCallback([this] {
    // Own sorting lets the enlarged body draw over its neighbours; the closing callback switches
    // it off again.
    if (engine::Canvas* own = canvas.get()) {
      own->SetOverrideSorting(true);
      own->SetSortingOrder(3);
    }
  });
  if (body) {
    sequence.AppendInterval(0.5f);
    sequence.Append(engine::tween::ScaleTo(body, 1.5f, 0.3f).SetEase(engine::Ease::OutBack));
  }
  // The text types in one character every 0.05 s while the body settles back after 0.5 s.
  sequence.AppendCallback([this] {
    if (text) text->text.clear();
  });
  // The length so far is the moment typing begins. With no delay and a body that is 0.8 s, so
  // "12.5" appears between 0.85 and 1.0 s and the body shrinks back from 1.3 to 1.6 s.
  const float typeStart = sequence.Duration(false);
  for (size_t i = 1; i <= newText.size(); ++i) {
    // Each callback carries its own copy of the prefix, because newText is gone by the time the
    // sequence plays.
    sequence.InsertCallback(typeStart + 0.05f * static_cast<float>(i), [this, part = newText.substr(0, i)] {
      if (text) {
        text->text = part;
        text->SetVerticesDirty();
      }
    });
  }
  if (body) sequence.Insert(typeStart + 0.5f, engine::tween::ScaleTo(body, 1.0f, 0.3f).SetEase(engine::Ease::InBack));
  sequence.AppendCallback([this] {
    is_animating_fewer_ = false;
    if (engine::Canvas* own = canvas.get()) own->SetOverrideSorting(false);
  });
  sequence.SetLink(gameObject());
}

// The single place where the state changes. The previous state is kept so that the battery's
// entrance and exit play on a real change, not when the same state is set again.
void Slot::SetChargeState(ChargeState state) {
  const ChargeState previous = current_state_;
  current_state_ = state;
  chargeStates.SetState(state);
  switch (state) {
    case ChargeState::None:
      if (previous != ChargeState::None) {
        if (engine::CanvasGroup* group = batteryCanvasGroup.get()) engine::tween::FadeTo(group, 0, 1);
        if (engine::RectTransform* b = battery.get()) {
          b->SetLocalScale(engine::Vector3::one());
          engine::tween::ScaleTo(b, 0.0f, 1).SetEase(engine::Ease::OutBack);
        }
      }
      break;
    case ChargeState::Charging:
      // Each return to Charging starts from an empty battery, and setting the model's multiplier
      // undoes the raise made by Fewer.
      current_charge_ = 0;
      if (engine::Image* fill = chargeFillImage.get()) {
        charge_tween_.Kill();
        fill->SetFillAmount(0);
        if (defaultChargeSprite) fill->SetSprite(defaultChargeSprite);
      }
      SetMultiplierText(model_.Multiplier);
      // Coming from Fewer the battery is already on screen, so it does not make its entrance
      // again.
      if (previous == ChargeState::None) {
        if (engine::CanvasGroup* group = batteryCanvasGroup.get()) {
          group->alpha = 0;
          engine::tween::FadeTo(group, 1, 1);
        }
        if (engine::RectTransform* b = battery.get()) {
          b->SetLocalScale(engine::Vector3::zero());
          engine::tween::ScaleTo(b, 1.0f, 1).SetEase(engine::Ease::OutBack);
        }
      }
      break;
    case ChargeState::ChargeCompleted:
      // Skipped while the basket tutorial runs: it is then still shown at a later full charge.
      if (!is_tool_tip_showed_ && rewardedBtn && !BasketTutorialRunning()) {
        if (auto* target = dynamic_cast<engine::RectTransform*>(rewardedBtn->transform())) {
          if (TooltipManager* tooltips = TooltipManager::Instance()) {
            tooltips->ShowTooltip(Tooltip::Args(LocalizationUtils::GetLocalizedString("PLINKO.REWARDED_SLOT_TOOLTIP"), target,
                                                Tooltip::Placement::Bottom, 5, 20));
            // Set only once the tooltip has been handed over, so a missing manager leaves it for a
            // later full charge.
            is_tool_tip_showed_ = true;
          }
        }
      }
      break;
    case ChargeState::Fewer: {
      // Without a bonus the phase lasts 0 s at a factor of 1, which leaves the multiplier as it
      // was.
      const float fewerTime = model_.Bonus ? model_.Bonus->FewerTime : 0;
      const float bonusMultiplier = model_.Bonus ? model_.Bonus->BonusMultiplier : 1;
      if (engine::Image* fill = chargeFillImage.get()) {
        if (fewerChargeSprite) fill->SetSprite(fewerChargeSprite);
        charge_tween_.Kill();
        // Drains the battery over the same time the timer below runs, so the fill shows how much
        // of the phase is left.
        charge_tween_ = engine::tween::FillAmountTo(fill, 0, fewerTime);
      }
      StartFewerTimer(fewerTime);
      // This raises the stored multiplier itself, so landings pay it: 2 with a bonus multiplier of
      // 3 pays 6 until Charging restores 2.
      SetMultiplierText(multiplier_ * bonusMultiplier);
      break;
    }
  }
}

// Takes seconds, while Timer counts milliseconds: 10 s becomes 10000. Replacing the timer destroys
// the old one, so this must not be called from the timer's own callback; the step to Charging made
// there does not come through here.
void Slot::StartFewerTimer(float seconds) {
  if (fewer_timer_) fewer_timer_->Stop();
  fewer_timer_ = std::make_unique<Timer>(static_cast<double>(seconds) * 1000.0, 0.0, Timer::Callback{},
                                         [this](Timer&) {
                                           // The state may have changed while the timer ran, for
                                           // instance through a shield; then the end of the phase
                                           // is ignored.
                                           if (current_state_ == ChargeState::Fewer) SetChargeState(ChargeState::Charging);
                                         });
  fewer_timer_->Start(static_cast<double>(seconds) * 1000.0);
}

void Slot::OnRewardedVideoCompleted() {
  // A video finishing in another state has no effect, so Fewer cannot be entered without a full
  // charge.
  if (current_state_ == ChargeState::ChargeCompleted) SetChargeState(ChargeState::Fewer);
}

void Slot::OnShieldStateChanged(const ShieldStateChangedEvent& e) {
  // The message reaches all enabled slots, so each picks out its own by index.
  if (e.Id != Index()) return;
  shield_active_ = e.IsActive;
  if (engine::RectTransform* body = backgroundRect.get()) {
    engine::tween::ScaleTo(body, e.IsActive ? 0.0f : 1.0f, 0.3f).SetEase(engine::Ease::InBack);
  }
  if (e.IsActive) {
    // None hides the battery and stops chips from charging it while the shield is up. Afterwards a
    // bonus slot starts charging from zero; earlier progress is not kept.
    SetChargeState(ChargeState::None);
  } else {
    SetChargeState(BonusActive() ? ChargeState::Charging : ChargeState::None);
  }
}

// Fits the parts to the slot's current width. For a slot of 100 by 40 the collider becomes 85 by
// 34, leaving a gap to the neighbours. The effects follow the background, or the slot itself if
// there is none, and the battery keeps its own height.
void Slot::SetColliderSize() {
  engine::RectTransform* rect = my_rect_.get();
  if (!rect) return;
  const engine::Vector2 size = rect->rect().size();
  if (collider_) collider_->SetSize(size * 0.85f);
  const engine::Vector2 body = backgroundRect ? backgroundRect->rect().size() : size;
  if (outlineEffect) outlineEffect->SetSizeDelta(body * 1.2f);
  if (electricityEffect) electricityEffect->SetSizeDelta({body.x * 2.0f, body.y * 1.7f});
  if (battery) battery->SetSizeDelta({body.x * 0.85f, battery->sizeDelta().y});
  if (rewardedBtn) {
    if (auto* btnRect = dynamic_cast<engine::RectTransform*>(rewardedBtn->transform())) btnRect->SetSizeDelta(body * 0.85f);
  }
  if (widthDrivenRotation) widthDrivenRotation->Apply();
}

void Slot::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  // A chip is switched off on its first hit, so the activeSelf test keeps a second contact in the
  // same step from paying twice.
  if (!other || !other->CompareTag(PlinkoChip::TagName) || !other->activeSelf()) return;
  const PlinkoChip* chip = other->GetComponent<PlinkoChip>();
  // Taken before the charge moves, so the chip is paid by the state it hit. A tagged object
  // without a PlinkoChip lands with a bet of 0.
  const PlinkoLanding landing = LandingOf(chip ? chip->Bet() : 0);
  other->SetActive(false);
  if (current_state_ != ChargeState::None) SetCurrentCharge(current_charge_ + 1);
  AnimateCollision(landing.Effect != EffectType::Default && landing.Effect != EffectType::None);
  // Raised last, when the chip is gone and the slot has its new charge, so listeners find the slot
  // up to date.
  Raise(SlotCollectedChipEvent(this, landing));
}

void Slot::AnimateCollision(bool bigWin) {
  if (is_animating_fewer_) return;
  // The earlier run is brought to its end before a new one starts. The tweens below are relative
  // or punches, so starting from a half-scaled rect would leave the slot at a wrong size after
  // quick hits.
  animation_sequence_.Kill(true);
  engine::RectTransform* rect = AnimatingRect();
  if (!rect) return;
  engine::tween::Complete(rect);
  if (AxisShifter* shifter = axisShifter.get()) {
    shifter->StopAxis().ResetAxis();
    shifter->Shift(0.2f, engine::AnimationCurve::EaseInOut(0, 0, 1, 1), 2);
  }
  animation_sequence_ = engine::tween::NewSequence();
  if (bigWin) {
    // Relative steps: from scale 1 the slot grows to 3, and the second step takes the same 2 away
    // again.
    animation_sequence_.Append(engine::tween::ScaleTo(rect, engine::Vector3{2, 2, 0}, 0.2f).SetRelative().SetEase(engine::Ease::OutCubic));
    animation_sequence_.Append(engine::tween::ScaleTo(rect, engine::Vector3{-2, -2, 0}, 0.2f).SetRelative().SetEase(engine::Ease::OutCubic));
    if (shineEffect) shineEffect->Play();
  } else {
    animation_sequence_.Append(engine::tween::PunchScale(rect, {0.4f, 0.4f, 0}, 0.2f, 1, 1).SetEase(engine::Ease::OutCubic));
    animation_sequence_.Join(engine::tween::PunchAnchoredPosition(rect, {0, -24}, 0.1f, 1, 0.5f).SetEase(engine::Ease::OutCubic));
  }
  animation_sequence_.SetLink(gameObject());
}

}  // namespace tovak::game
