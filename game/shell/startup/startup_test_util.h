#pragma once
// The application's start-up in a test world: every outside service's stand-in in memory and quick, the
// game's key-value store in memory and attached to the engine (so focus loss and quit commit), the bus
// with every message registered, the packaged configuration of one app, the placeholder menus, and the
// shell's scene on top. Frames are 100 ms of a manual clock; before each frame the thread pool's work is
// waited for, so its results land in the next frame however slowly the workers run. For tests and
// benchmarks; everything the start-up touches is made afresh and reset afterwards (ProcessServices).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/text/date_utils.h"
#include "game/identity/identity_events.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/services/services_events.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/config/game_module_test_util.h"
#include "game/shell/startup/placeholder_menus.h"
#include "game/shell/config/process_services_test_util.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/startup/shell_scene.h"
#include "sdk/ads/ads_service.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/record_sink.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/device/device_bridge.h"
#include "sdk/gameservices/game_services.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/push/push_service.h"
#include "sdk/remoteconfig/remote_config_service.h"
#include "sdk/remoteconfig/scripted_source.h"

namespace tovak::game::startup_test {

// A remote model of one leaderboard, so the online start-up gets past its leaderboards.
inline std::string OneLeaderboard() {
  return R"({"leaderboards":[{"board_id":"weekly","top_n":3,"range_n":2,"update_interval_ms":1000}]})";
}

// A store (`store`, or a new in-memory one) holding a returning player: past the first session,
// `properties` laid over that, and `gems` in the inventory. Main thread, before the world is made.
template <class TStore>
std::shared_ptr<TStore> StoredReturningPlayer(int64_t gems, const nlohmann::json& properties, std::shared_ptr<TStore> store) {
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  nlohmann::json bag{{"fs", false}};
  bag.update(properties);
  PrefsUtils::SetValue<std::string>(PrefsKeys::Account::Properties, bag.dump());
  PrefsUtils::SetValue<std::string>(PrefsKeys::Inventory::OwnedProducts,
                                    nlohmann::json{{"Gem", {{"product_type", 0}, {"value", gems}}}}.dump());
  engine::Prefs::Save();
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  return store;
}

inline std::shared_ptr<engine::MemoryStore> StoredReturningPlayer(int64_t gems,
                                                                  const nlohmann::json& properties = nlohmann::json::object()) {
  return StoredReturningPlayer(gems, properties, std::make_shared<engine::MemoryStore>());
}

// The two ways of leaving the app that the root's settling covers: quitting, and losing focus (after
// which a phone app may be ended in the background).
struct LeavingTheApp {
  const char* label;
  std::function<void(engine::Engine&)> leave;
};

inline std::vector<LeavingTheApp> QuitOrFocusLoss() {
  return {{"quit", [](engine::Engine& engine) { engine.Quit(); }},
          {"focus loss", [](engine::Engine& engine) { engine.SetFocus(false); }}};
}

inline int64_t StoredGems() {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Inventory::OwnedProducts, "");
  return text.empty() ? -1 : nlohmann::json::parse(text)["Gem"].value("value", int64_t{-1});
}

class StartupWorld {
  // First: made before everything below, gone after it.
  testing::ProcessServices process_services_;

 public:
  static constexpr double kFrameMs = 100;
  static constexpr int64_t kStartUtcMs = 1'700'000'000'000;

  // `prefs` is the game's store (a test's stored player may be in it already).
  explicit StartupWorld(TovakApp app = TovakApp::Corvane,
                        std::shared_ptr<engine::KeyValueStore> prefs = std::make_shared<engine::MemoryStore>())
      : prefs_store(std::move(prefs)) {
    engine::Screen::SetSize(1080, 1920);
    utc.SetUtcMilliseconds(kStartUtcMs);
    DateUtils::SetClock(&utc);
    InstallStandIns();
    world = std::make_unique<engine::testing::World>(kFrameMs);
    engine::Prefs::SetStore(prefs_store);
    engine::Prefs::AttachTo(world->GetEngine());
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    RegisterIdentityEvents();
    Logger::Init();
    game_module_test::AddStandInModule({app}, game_module_test::kPackagedModelKey, {PlaceholderMainMenuLayout()});
    GameConfigs::SelectApp(app);
    AnalyticAttribution::SetConfigs(GameConfigs::Instance().AttributionBuildConfig());
    RegisterPlaceholderMainMenu();
    RegisterShellMenuLayouts();
  }

  ~StartupWorld() {
    menu_changes_.Reset();
    engine::Prefs::Detach();
    world.reset();  // the scene's objects with their hooks, then the coroutines still waiting
    // NOTE: here, not only when the member goes: the services let go of the clock and the stand-ins'
    // callbacks into this object before its members are gone.
    testing::ProcessServices::Reset();
  }

  StartupWorld(const StartupWorld&) = delete;
  StartupWorld& operator=(const StartupWorld&) = delete;

  // Builds the shell's scene; `configure` may set scene data before the creation hooks run. Every menu
  // change is recorded from the start.
  ShellScene& BuildScene(const std::function<void(ShellScene&)>& configure = {}) {
    menu_changes_ = EventBus::Instance().Get<MenuChangedEvent>().Subscribe(
        EventHandler<MenuChangedEvent>([this](const MenuChangedEvent& e) { menuChanges.push_back({NowMs(), e.From, e.To}); }));
    {
      engine::ConstructionScope scope;
      scene = BuildShellScene(MenuType::Boot);
      if (configure) configure(scene);
    }
    return scene;
  }
  // The remote activation as the start-up sees it never completes.
  void HoldRemoteActivation(ShellScene& built) {
    built.gameManager->remoteActivation = [this] { return held_activation_.GetTask(); };
  }

  double NowMs() const { return world->Clock().NowSeconds() * 1000.0; }
  void Step() {
    engine::Scheduler::Current()->Pool().WaitIdle();
    world->Step();
  }
  void StepFor(double ms) {
    const double until = NowMs() + ms;
    while (NowMs() < until - 1e-6) Step();
  }
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 100000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (predicate()) return true;
      Step();
    }
    return predicate();
  }
  // The clock time of the first change to `to`; a negative value when there was none.
  double FirstChangeTo(MenuType to) const {
    for (const MenuChange& change : menuChanges)
      if (change.to == to) return change.atMs;
    return -1;
  }

  struct MenuChange {
    double atMs;
    MenuType from;
    MenuType to;
  };

  std::shared_ptr<engine::KeyValueStore> prefs_store;
  ManualUtcClock utc;
  std::shared_ptr<sdk::remoteconfig::ScriptedSource> server = std::make_shared<sdk::remoteconfig::ScriptedSource>();
  std::shared_ptr<sdk::analytics::MemorySink> sink = std::make_shared<sdk::analytics::MemorySink>();
  std::shared_ptr<sdk::gameservices::GameServices> services;
  std::unique_ptr<engine::testing::World> world;
  ShellScene scene;
  std::vector<MenuChange> menuChanges;

 private:
  void InstallStandIns() {
    sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(sdk::remoteconfig::RemoteConfigService::Create(
        std::make_shared<engine::MemoryStore>(), server, [this] { return UtcMs(); }));
    sdk::purchasing::PurchasingService::SetDefaultInstance(
        sdk::purchasing::PurchasingService::Create(std::make_shared<engine::MemoryStore>()));
    sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(sink));
    sdk::attribution::AttributionService::SetDefaultInstance(std::make_shared<sdk::attribution::AttributionService>(sink));
    sdk::crash::CrashReporter::SetDefaultInstance(std::make_shared<sdk::crash::CrashReporter>(sink));
    auto ads = sdk::ads::AdsService::Create(sink);
    ads->SetScript(testing::QuickAdsScript());
    sdk::ads::AdsService::SetDefaultInstance(ads);
    sdk::device::DeviceBridge::SetDefaultInstance(std::make_shared<sdk::device::DeviceBridge>(sink));
    auto push = sdk::push::PushService::Create(sink);
    push->SetToken("push-token");
    sdk::push::PushService::SetDefaultInstance(push);
    services = sdk::gameservices::GameServices::Create(std::make_shared<engine::MemoryStore>(), [this] { return UtcMs(); });
    sdk::gameservices::GameServices::SetDefaultInstance(services);
  }

  int64_t UtcMs() const { return (utc.UtcNowTicks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerMillisecond; }

  engine::TaskCompletionSource<void> held_activation_;
  engine::Subscription menu_changes_;
};

}  // namespace tovak::game::startup_test
