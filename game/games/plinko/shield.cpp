/*
 * Runs a shield from the watched video to the last badge leaving the board. The offer menu stores
 * the use and raises ShieldEarnedEvent; the controller answers by picking the covered slots,
 * flying their badges out and back, and then starting a countdown on each. A badge reports the
 * start and end of its countdown with ShieldStateChangedEvent, carrying the index of its slot, and
 * the slot changes its payout on that message. The configured threshold and duration are read when
 * needed, so each use has to cope with a missing configuration.
 */
#include "game/games/plinko/shield.h"

#include <cmath>

#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/format.h"
#include "game/games/plinko/plinko_events.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {
namespace {

// Null while there are no configs. The model belongs to the configs, so callers use the pointer at
// once and do not keep it.
const ShieldModel* CurrentShieldModel(const TovakBehaviour& behaviour) {
  const GameConfigs* configs = behaviour.Configs();
  return configs ? &configs->ShieldModel() : nullptr;
}

}  // namespace

// ---- the badge

void ShieldBadge::Awake() {
  TovakBehaviour::Awake();
  // The timer gets its real length in StartCountdown. Its callbacks hold a bare this, which works
  // because the badge owns the timer and drops it in OnDestroy.
  timer_ = std::make_unique<Timer>(0.0, 0.0, [this](Timer& t) { OnElapsed(t); }, [this](Timer& t) { OnTimeOver(t); });
}

// Stores the slot and length, shows the threshold, restarts the timer and announces the shield. It
// returns the badge itself on each path, so a call can be chained without a null check.
ShieldBadge* ShieldBadge::StartCountdown(int32_t id, int64_t durationMs) {
  id_ = id;
  duration_ms_ = durationMs;
  if (const ShieldModel* model = CurrentShieldModel(*this); model && multiplierText) {
    multiplierText->text = FormatValue(model->Threshold(), "");
    multiplierText->SetVerticesDirty();
  }
  if (timer_ && timer_->IsRunning()) timer_->Stop();
  // Leaving here skips the active message, so with a duration of 0 the slot keeps paying its own
  // multiplier.
  if (durationMs <= 0 || !timer_) return this;
  timer_->Start(static_cast<double>(durationMs));
  Raise(ShieldStateChangedEvent(id_, true));
  return this;
}

void ShieldBadge::AnimateMultiplier(float delay) {
  engine::Text* label = multiplierText.get();
  if (!label) return;
  text_sequence_.Kill();
  // Size and transparency are set now, not inside the sequence, so the label is already invisible
  // during the delay. It then shrinks from 40 times its size to normal while fading in.
  label->rectTransform()->SetLocalScale({40, 40, 40});
  engine::Color color = label->color;
  color.a = 0;
  label->color = color;
  text_sequence_ = engine::tween::NewSequence();
  text_sequence_.AppendInterval(delay);
  text_sequence_.Append(engine::tween::FadeTo(label, 1, 0.25f));
  text_sequence_.Join(engine::tween::ScaleTo(label->rectTransform(), 1.0f, 0.33f).SetEase(engine::Ease::OutBack, 0.5f));
  text_sequence_.SetLink(gameObject());
}

void ShieldBadge::OnElapsed(Timer& timer) {
  // The length check also keeps the division below from dividing by zero. With a length of 20000
  // ms and a current time of 5000 the ring is a quarter full.
  if (!fillImage || duration_ms_ <= 0) return;
  fillImage->SetFillAmount(static_cast<float>(timer.CurrentTime() / static_cast<double>(duration_ms_)));
}

void ShieldBadge::OnTimeOver(Timer&) {
  // Sent before the exit animation, so the slot pays its own multiplier again while the badge is
  // still dropping away.
  Raise(ShieldStateChangedEvent(id_, false));
  engine::RectTransform* rect = Rect();
  if (!rect) return;
  engine::Sequence out = engine::tween::NewSequence();
  out.Append(engine::tween::LocalMoveYTo(rect, rect->localPosition().y - 100, 0.25f).SetEase(engine::Ease::InSine));
  out.Join(engine::tween::ScaleTo(rect, engine::Vector3{0, 1, 1}, 0.25f).SetEase(engine::Ease::InSine));
  // Scale, ring and text are put back for the next activation once the badge is hidden. The
  // position is left alone, since ActivateShields places the badge anew.
  out.AppendCallback([this] {
    gameObject()->SetActive(false);
    if (engine::RectTransform* r = Rect()) r->SetLocalScale(engine::Vector3::one());
    if (fillImage) fillImage->SetFillAmount(1);
    if (multiplierText) multiplierText->text.clear();
  });
  out.SetLink(gameObject());
}

void ShieldBadge::OnDisable() {
  // Only a running countdown sends the end message from here, so hiding an idle badge says nothing
  // about its slot.
  if (timer_ && timer_->IsRunning()) {
    timer_->Stop();
    Raise(ShieldStateChangedEvent(id_, false));
  }
  text_sequence_.Kill();
}

void ShieldBadge::OnDestroy() {
  text_sequence_.Kill();
  timer_.reset();
}

// ---- the controller

void ShieldController::OnEnable() { earned_ = Subscribe(&ShieldController::OnShieldEarned); }
void ShieldController::OnDisable() { earned_.Reset(); }
void ShieldController::OnDestroy() { reveal_.Kill(); }

void ShieldController::OnShieldEarned(const ShieldEarnedEvent&) { ActivateShields(); }

// The threshold is inclusive: at a threshold of 1, slots paying 0.5 and 1 are covered and one
// paying 2 is not. A slot already under a shield reports the threshold as its multiplier, so it
// stays a candidate.
std::vector<Slot*> ShieldController::Candidates() const {
  std::vector<Slot*> candidates;
  const ShieldModel* model = CurrentShieldModel(*this);
  if (!model || !slotController) return candidates;
  for (Slot* slot : slotController->SpawnedSlots())
    if (slot && slot->gameObject()->activeInHierarchy() && slot->Multiplier() <= model->Threshold()) candidates.push_back(slot);
  return candidates;
}

// Spreads the badges evenly on an arc above c, from left to right. For n = 3 the angles are 120,
// 90 and 60 degrees, so badge 0 lands 60 to the left and about 104 up; a single badge goes
// straight up by 120.
engine::Vector3 ShieldController::FanTarget(engine::Vector3 c, int32_t i, int32_t n) {
  const float degrees = 90 + kAngleStep * static_cast<float>(n - 1) / 2 - kAngleStep * static_cast<float>(i);
  const float radians = degrees * 3.14159265358979f / 180;
  return {c.x + kRadius * std::cos(radians), c.y + kRadius * std::sin(radians), c.z};
}

// Builds the whole reveal in advance as one sequence: a wait, all badges flying in parallel, then
// the callback that starts the countdowns. The slots pay their own multipliers until that callback
// runs.
void ShieldController::ActivateShields() {
  const std::vector<Slot*> candidates = Candidates();
  std::vector<std::pair<int32_t, engine::Ref<ShieldBadge>>> badges;
  // The true argument includes inactive children, as a badge is inactive until its reveal. Slots
  // without a badge are left out before n is taken, so they leave no gap in the fan.
  for (Slot* slot : candidates)
    if (ShieldBadge* badge = slot->GetComponentInChildren<ShieldBadge>(true)) badges.emplace_back(slot->Index(), badge);
  reveal_.Kill(true);
  reveal_ = engine::tween::NewSequence();
  reveal_.AppendInterval(kRevealWait);
  const engine::Vector3 c = center ? center->localPosition() : engine::Vector3{};
  engine::Sequence all = engine::tween::NewSequence();
  const int32_t n = static_cast<int32_t>(badges.size());
  for (int32_t i = 0; i < n; ++i) {
    ShieldBadge* badge = badges[static_cast<size_t>(i)].second.get();
    engine::RectTransform* rect = badge ? badge->Rect() : nullptr;
    if (!rect) continue;
    // The badge starts at the centre (in its slot's space) and ends back on its slot.
    const engine::Vector3 from = rect->parent() ? rect->parent()->InverseTransformPoint(
                                                      center ? center->position() : engine::Vector3{})
                                                : c;
    const engine::Vector3 target = FanTarget(from, i, n);
    // Position and zero scale come before SetActive, so the badge does not flash up on its slot.
    // It then waits, active but invisible, until its turn.
    rect->SetLocalPosition(from);
    rect->SetLocalScale(engine::Vector3::zero());
    badge->gameObject()->SetActive(true);
    engine::Sequence one = engine::tween::NewSequence();
    // Each badge starts 0.05 s after the one before. One flight lasts 2.31 s, so with three badges
    // and the opening wait of 0.5 s the countdowns start after about 2.91 s.
    one.AppendInterval(0.05f * static_cast<float>(i));
    one.Append(engine::tween::ScaleTo(rect, 0.9f, 0.18f).SetEase(engine::Ease::OutQuad));
    one.Append(engine::tween::LocalMoveTo(rect, target, 0.6f).SetEase(engine::Ease::OutBack));
    one.Join(engine::tween::ScaleTo(rect, 1.1f, 0.3f).SetEase(engine::Ease::OutSine));
    for (int loop = 0; loop < 2; ++loop) {
      one.Append(engine::tween::LocalMoveYTo(rect, target.y + 20, 0.25f).SetEase(engine::Ease::InOutSine));
      one.Append(engine::tween::LocalMoveYTo(rect, target.y, 0.25f).SetEase(engine::Ease::InOutSine));
    }
    // The badge is a child of its slot, so local zero is its place on the slot.
    one.Append(engine::tween::LocalMoveTo(rect, engine::Vector3{}, 0.33f).SetEase(engine::Ease::InOutBack));
    one.AppendInterval(0.1f);
    one.Append(engine::tween::ScaleTo(rect, 1.0f, 0.1f).SetEase(engine::Ease::InSine));
    all.Join(one);
  }
  reveal_.Append(all);
  // The list is captured by value because it has to outlive this function. A badge that was
  // destroyed or disabled during the flight, for example by a board rebuild, is skipped and never
  // shields its slot.
  reveal_.AppendCallback([this, badges] {
    const ShieldModel* model = CurrentShieldModel(*this);
    const int64_t duration = model ? model->DurationMs() : 0;
    for (size_t i = 0; i < badges.size(); ++i) {
      ShieldBadge* badge = badges[i].second.get();
      if (!badge || !badge->isActiveAndEnabled()) continue;
      badge->StartCountdown(badges[i].first, duration)->AnimateMultiplier(0.1f * static_cast<float>(i));
    }
  });
  reveal_.SetLink(gameObject());
}

// ---- button and offer

const ShieldModel* ShieldButton::Config() const { return CurrentShieldModel(*this); }
int64_t ShieldButton::LastUsageTime() const { return Account() ? Account()->LastShieldUsageTime() : 0; }
std::string ShieldButton::LastUsageTimeDataKey() const { return std::string(PlayerDataKeys::LastShieldUsageTime); }

void PlinkoPowerUpMenu::OnAfterShow(const MenuParameter& param) {
  BaseRewardedFeatureMenu<void>::OnAfterShow(param);
  UpdateWatchButton();
  // The board may still be under construction when the popup opens, so the button is judged once
  // now and again when the machine reports ready.
  machine_ready_ = EventBus::Instance().Get<PlinkoMachineReadyEvent>().Subscribe(
      [this](const PlinkoMachineReadyEvent&) { UpdateWatchButton(); });
}

void PlinkoPowerUpMenu::OnBeforeHide() {
  machine_ready_.Reset();
  BaseRewardedFeatureMenu<void>::OnBeforeHide();
}

void PlinkoPowerUpMenu::UpdateWatchButton() {
  BaseRewardedVideoBtn* watch = rewardedVideoButton.get();
  // A video already asked for keeps WATCH shut until its result, so it is not asked for twice.
  if (watch) watch->SetInteractable(CanApply() && !watch->AdRequestInProgress());
}

void PlinkoPowerUpMenu::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) {
  BaseRewardedFeatureMenu<void>::OnRewardedCompleted(result);
  // NOTE: the board may have changed while the video ran; a power-up that would do nothing now is not
  // used up, so its cool-down does not start for nothing.
  if (!CanApply()) {
    engine::Debug::LogWarning(Format("{0}: nothing to apply it to; the use is kept", {std::string(MenuTypeName(GetMenuType()))}));
    return;
  }
  // The time of use is requested for storage before the earned message goes out, under the key the
  // concrete menu supplies.
  Raise(PlayerDataUpdateRequestEvent(LastUsageKey(), nlohmann::json(DateUtils::CurrentUTCTimeToMillisecond())));
  RaiseEarned();
}

// Answers false when the screen or its controller is not there, so the offer stays shut away from
// the board.
bool ShieldMenu::CanApply() const {
  const PlinkoMainMenu* screen = PlinkoMainMenu::Find();
  const ShieldController* controller = screen ? screen->shieldController.get() : nullptr;
  return controller && controller->CanActivate();
}
std::string ShieldMenu::LastUsageKey() const { return std::string(PlayerDataKeys::LastShieldUsageTime); }
void ShieldMenu::RaiseEarned() { Raise(ShieldEarnedEvent()); }

}  // namespace tovak::game
