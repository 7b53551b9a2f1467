#pragma once
// A whole app started in a test world (the stand-ins, the shell's scene, the placeholder main menu) and
// settled on its main menu, for tests of components that read the account, the configuration and the
// store: the remote values are served from the start, the balance can be set, and bus messages recorded.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/app_root.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::testing {

// Every message of T raised while it lives.
template <class T>
class Recorded {
 public:
  Recorded()
      : subscription_(EventBus::Instance().Get<T>().Subscribe(EventHandler<T>([this](const T& m) { messages.push_back(m); }))) {}
  std::vector<T> messages;

 private:
  engine::Subscription subscription_;
};

class StartedApp {
 public:
  // NOTE: an initializer list, not a map: a map would also take {"key", "value"} as an iterator range.
  using RemoteValues = std::initializer_list<std::pair<std::string, std::string>>;

  // `remoteValues`: key to value text, served before the start-up reads them. `beforeStart` runs once the
  // world exists, before the scene is built (to register layouts).
  explicit StartedApp(const RemoteValues& remoteValues = {}) : StartedApp({}, remoteValues) {}
  StartedApp(const std::function<void()>& beforeStart, const RemoteValues& remoteValues) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : remoteValues) values[key] = value;
    run.server->SetValues(std::move(values));
    if (beforeStart) beforeStart();
    run.BuildScene();
    started = run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200);
    run.Step();
  }

  AccountViewModel& Account() const { return *AppRoot::Current()->Account(); }
  // Grants or spends gems so the balance is `gems`; the change is applied at once.
  void SetBalance(int64_t gems) {
    const int64_t change = gems - Account().SoftCurrencyBalance();
    if (change > 0) Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, change)}, EconomyPlace::Rewarded));
    if (change < 0) Raise(GemSpentEvent({ProductItem(ProductType::Gem, -change)}, EconomyPlace::Play));
  }
  // The menu the service shows.
  MenuType CurrentMenu() const { return run.scene.menuManager->CurrentMenu(); }

  startup_test::StartupWorld run;
  bool started = false;
};

}  // namespace tovak::game::testing
