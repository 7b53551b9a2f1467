/*
 * Keeps a main screen button in step with its feature through one virtual step, UpdateVisibility,
 * which runs on enable, on configuration changes and when the countdown ends. For the timed
 * power-ups that step compares the last earning plus the interval with UTC time and starts the
 * timer, whose running state then decides what a press does. Awake must come before OnEnable,
 * since without a timer the power-up's update returns at once.
 */
#include "game/mainmenu/timed_button.h"

#include "engine/ui/rect_transform.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {

// ---- BaseTimedButton

void BaseTimedButton::Awake() {
  TovakBehaviour::Awake();
  timer_ = std::make_unique<Timer>(0, 0, [this](Timer& t) { OnTimeElapsed(t); }, [this](Timer& t) { OnTimeOver(t); });
  engine::Button* pressed = button ? button.get() : gameObject()->GetComponent<engine::Button>();
  if (pressed) click_ = pressed->onClick.Subscribe({this, &BaseTimedButton::OnClick});
}

void BaseTimedButton::OnEnable() {
  subscriptions_.Add(Subscribe<PlayerDataUpdateRequestEvent>(&BaseTimedButton::OnPlayerDataUpdated));
  subscriptions_.Add(Subscribe<MachineConfigChangedEvent>(&BaseTimedButton::OnMachineConfigChanged));
  // NOTE: the change event is static and outlives every button, so the subscription ends on disable.
  subscriptions_.Add(RemoteConfigManager::OnConfigChanged.Subscribe(
      engine::Delegate<void(RemoteConfigManager*, const EmptyEventArgs&)>(this, &BaseTimedButton::OnRemoteConfigChanged)));
  UpdateVisibility();
}

void BaseTimedButton::OnDisable() { subscriptions_.Clear(); }

void BaseTimedButton::OnDestroy() {
  subscriptions_.Clear();
  click_.Reset();
  timer_.reset();
}

void BaseTimedButton::OnClick() { MenuManager::Navigate(TargetMenu()); }

void BaseTimedButton::ConfigureLayout(bool isContainerActive) {
  if (container) container->SetActive(isContainerActive);
  if (layoutElement) layoutElement->SetIgnoreLayout(!isContainerActive);
}

// Does nothing by default: the power-up buttons are updated by their earned event and by
// OnMenuChanged instead.
void BaseTimedButton::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& /*e*/) {}

void BaseTimedButton::OnTimeOver(Timer& /*timer*/) { UpdateVisibility(); }

void BaseTimedButton::OnTimeElapsed(Timer& timer) {
  if (timerText) timerText->text = timer.ToStringHHDDMM();
}

void BaseTimedButton::OnMachineConfigChanged(const MachineConfigChangedEvent& /*e*/) { UpdateVisibility(); }

void BaseTimedButton::OnRemoteConfigChanged(RemoteConfigManager* /*sender*/, const EmptyEventArgs& /*args*/) {
  UpdateVisibility();
}

// ---- BaseTimedFeatureButtonCore

void BaseTimedFeatureButtonCore::OnEnable() {
  feature_subscriptions_.Add(Subscribe<MenuChangedEvent>(&BaseTimedFeatureButtonCore::OnMenuChanged));
  feature_subscriptions_.Add(SubscribeFeatureEarned());
  // The base call comes last because it ends with UpdateVisibility, which then settles the state
  // with both sets of subscriptions in place.
  BaseTimedButton::OnEnable();
}

void BaseTimedFeatureButtonCore::OnDisable() {
  feature_subscriptions_.Clear();
  BaseTimedButton::OnDisable();
}

void BaseTimedFeatureButtonCore::UpdateVisibility() {
  Timer* timer = GetTimer();
  // A running countdown is left to finish even if the model is switched off meanwhile; OnTimeOver
  // then calls this again and the new state applies.
  if (!timer || timer->IsRunning()) return;

  const int64_t last = LastUsageTime();
  int64_t remaining = 0;
  bool visible = false;
  const ITimedFeatureModel* config = FeatureModel();
  if (config && config->Enabled()) {
    // Earned 10 s ago with an interval of 60000 ms leaves 50000. Without an earning it stays 0, so
    // a button that is shown always goes straight to the ready text.
    if (last > 0)
      remaining = SaturatingSubtract(SaturatingAdd(last, config->IntervalMs()), DateUtils::CurrentUTCTimeToMillisecond());
    visible = last > 0 || config->ShowButtonAlways();
  }
  ConfigureLayout(visible);
  if (timerParent) timerParent->SetActive(true);
  if (!visible) return;

  if (remaining > 0)
    timer->StartCountdown(remaining);
  else if (timerText)
    timerText->text = LocalizationUtils::GetLocalizedString(kReadyKey);
}

void BaseTimedFeatureButtonCore::OnClick() {
  const Timer* timer = GetTimer();
  if (!timer || !timer->IsRunning()) {
    BaseTimedButton::OnClick();
    return;
  }
  TooltipManager* tooltips = TooltipManager::Instance();
  if (!tooltips) return;
  tooltips->ShowTooltip(Tooltip::Args(LocalizationUtils::GetLocalizedString(CooldownTooltipKey()),
                                      gameObject()->GetComponent<engine::RectTransform>(), TooltipPlacement(),
                                      kTooltipShowSeconds, TooltipOffset()));
}

void BaseTimedFeatureButtonCore::OnMenuChanged(const MenuChangedEvent& e) {
  // The 1 stored below passes the test for an earning, yet 1 + 60000 lies far before the present,
  // so nothing remains to count down. A second leaving finds the 1 and stores nothing.
  if (e.From != TargetMenu() || LastUsageTime() > 0) return;
  Raise(PlayerDataUpdateRequestEvent(LastUsageTimeDataKey(), int32_t{1}));
  // Reads the last earning back, so the raise above must have stored it by now.
  UpdateVisibility();
}

}  // namespace tovak::game
