#pragma once
// TovakBehaviour: the base of the game's own components: typed access to the event bus and shortcuts to
// the run-wide objects. It holds no state; every shortcut is read anew on each access.
// Main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/subscription.h"
#include "game/foundation/runtime/app_root.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

class TovakBehaviour : public engine::Behaviour {
 public:
  // The application root's objects; nullptr while there is no root (before start-up, while quitting).
  game::AccountViewModel* Account() const;
  game::GameConfigs* Configs() const;
  game::LeaderboardManager* LeaderboardManager() const;
  // The registered tutorial service; std::runtime_error "Service of type ... not resolved." without one.
  ITutorialService* TutorialService() const { return ServiceManager::Get<ITutorialService>(); }

 protected:
  // The creation hook: overrides call TovakBehaviour::Awake() first.
  void Awake() override {}

  // The subscription of one of this component's member functions to T's messages; the component keeps it
  // (an engine::SubscriptionSet or engine::Subscription member), which ends it at the latest when the
  // component is destroyed. An equal handler already subscribed gets an empty one.
  template <class T, class C>
  [[nodiscard]] engine::Subscription Subscribe(void (C::*handler)(const T&)) {
    return EventBus::Instance().Get<T>().Subscribe(EventHandler<T>(Self<C>(), handler));
  }
  template <class T, class C>
  [[nodiscard]] engine::Subscription SubscribePrimary(void (C::*handler)(const T&)) {
    return EventBus::Instance().Get<T>().SubscribePrimary(EventHandler<T>(Self<C>(), handler));
  }

  template <class T>
  [[nodiscard]] engine::Subscription Subscribe(EventHandler<T> handler) {
    return EventBus::Instance().Get<T>().Subscribe(std::move(handler));
  }
  template <class T>
  [[nodiscard]] engine::Subscription SubscribePrimary(EventHandler<T> handler) {
    return EventBus::Instance().Get<T>().SubscribePrimary(std::move(handler));
  }

 private:
  template <class C>
  C* Self() {
    static_assert(std::is_base_of_v<TovakBehaviour, C>, "handlers are members of the subscribing component");
    return static_cast<C*>(this);
  }
};

}  // namespace tovak::game
