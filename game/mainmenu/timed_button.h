#pragma once
// The main screen's cool-down buttons. BaseTimedButton owns the countdown timer and its text, hides
// itself (taking no room in its layout group) when it has nothing to offer, re-evaluates that whenever
// player data, the game's configuration or the remote configuration change, and opens its target menu
// when pressed. BaseTimedFeatureButton<TConfig, TEarnedEvent> is the form of the timed power-ups: the
// power-up's remote model and the time the player last earned it decide its state (Hidden, Ready with
// "PLAIN.READY", or counting down, when a press shows a tooltip instead of the popup). Members are set
// by the layout before the component is created; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"
#include "game/account/timed_feature_models.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/widgets/tooltip.h"

namespace tovak::game {

class BaseTimedButton : public TovakBehaviour {
 public:
  static constexpr const char* kReadyKey = "PLAIN.READY";

  // ---- layout data
  engine::Ref<engine::GameObject> container;        // the visible part
  engine::Ref<engine::LayoutElement> layoutElement;  // ignored by its layout group while hidden
  engine::Ref<engine::GameObject> timerParent;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Button> button;  // its click runs OnClick; the engine Button on this object when unset

  virtual MenuType TargetMenu() const = 0;
  // Shows or hides the button and starts its countdown as the feature's state says.
  virtual void UpdateVisibility() = 0;
  // The press: opens TargetMenu over the current menu.
  virtual void OnClick();
  // container active exactly when isContainerActive; the layout ignores the button otherwise.
  void ConfigureLayout(bool isContainerActive);

  // Made when the component is created; counts down in milliseconds. Null before that.
  Timer* GetTimer() const { return timer_.get(); }

 protected:
  // The creation hook: overrides call BaseTimedButton::Awake() first.
  void Awake() override;
  // Subscribes to the changes that can alter the button, then updates it.
  void OnEnable() override;
  // Ends those subscriptions; a running countdown goes on.
  void OnDisable() override;
  void OnDestroy() override;

  virtual void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e);
  virtual void OnTimeOver(Timer& timer);

 private:
  void OnTimeElapsed(Timer& timer);
  void OnMachineConfigChanged(const MachineConfigChangedEvent& e);
  void OnRemoteConfigChanged(RemoteConfigManager* sender, const EmptyEventArgs& args);

  std::unique_ptr<Timer> timer_;
  engine::SubscriptionSet subscriptions_;
  engine::Subscription click_;
};

// The untyped part of the power-ups' buttons; BaseTimedFeatureButton below names the model and the event.
class BaseTimedFeatureButtonCore : public BaseTimedButton {
 public:
  static constexpr float kTooltipShowSeconds = 3;
  static constexpr float kDefaultTooltipOffset = -100;

  // Where the cool-down tooltip sits around the button, and how far from it.
  virtual Tooltip::Placement TooltipPlacement() const = 0;
  virtual float TooltipOffset() const { return kDefaultTooltipOffset; }
  // UTC milliseconds of the last earning, from the account; 0 when never.
  virtual int64_t LastUsageTime() const = 0;
  virtual std::string CooldownTooltipKey() const = 0;
  // The player-data key LastUsageTime reads.
  virtual std::string LastUsageTimeDataKey() const = 0;

  // Leaves a running countdown alone; otherwise Hidden, Ready or counting down by the model and the last
  // earning. A missing model counts as disabled.
  void UpdateVisibility() override;
  // Ready: opens the popup. Counting down: the cool-down tooltip for 3 s, no popup.
  void OnClick() override;

 protected:
  // The power-up's model (the typed Config); null when the configuration has none.
  virtual const ITimedFeatureModel* FeatureModel() const = 0;
  virtual engine::Subscription SubscribeFeatureEarned() = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Leaving the popup of a never earned power-up stores 1 as its last earning: Ready from then on.
  void OnMenuChanged(const MenuChangedEvent& e);

  engine::SubscriptionSet feature_subscriptions_;
};

template <class TConfig, class TEarnedEvent>
class BaseTimedFeatureButton : public BaseTimedFeatureButtonCore {
  static_assert(std::is_base_of_v<ITimedFeatureModel, TConfig>, "a power-up's model is a timed feature model");

 public:
  // The power-up's remote model from the configuration; null when there is none.
  virtual const TConfig* Config() const = 0;

 protected:
  const ITimedFeatureModel* FeatureModel() const final { return Config(); }
  engine::Subscription SubscribeFeatureEarned() final {
    return this->template Subscribe<TEarnedEvent>(&BaseTimedFeatureButton::OnFeatureEarned);
  }
  // After a fresh earning the countdown of the full interval starts.
  virtual void OnFeatureEarned(const TEarnedEvent& /*e*/) { UpdateVisibility(); }
};

}  // namespace tovak::game
