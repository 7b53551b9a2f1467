#pragma once
// Test set-up of the sign-in, leaderboard and achievement tests: the remote configuration's test world
// (manual clock, in-memory stores), the bus with every message registered and no subscribers, the game
// services over an in-memory store on a manual UTC clock, a crash reporter that keeps its records, and an
// application root with a loaded account.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/recording_analytic_test_util.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/app_root.h"
#include "game/foundation/text/date_utils.h"
#include "game/identity/identity_events.h"
#include "game/services/remoteconfig/remote_config_test_util.h"
#include "game/services/services_events.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game::identity_test {

// Keeps every message of type T raised while it lives.
template <class T>
class Recorded {
 public:
  Recorded() : subscription_(EventBus::Instance().Get<T>().Subscribe(EventHandler<T>([this](const T& m) { messages.push_back(m); }))) {}
  Recorded(const Recorded&) = delete;
  Recorded& operator=(const Recorded&) = delete;

  std::vector<T> messages;

 private:
  engine::Subscription subscription_;
};

class TestRoot final : public IAppRoot {
 public:
  game::AccountViewModel* Account() const override { return account; }
  game::GameConfigs* Configs() const override { return nullptr; }
  game::LeaderboardManager* Leaderboards() const override { return nullptr; }
  game::AccountViewModel* account = nullptr;
};

class IdentityTest : public remote_config_test::RemoteConfigTest {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    PrefsUtils::ClearCacheForTests();
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    RegisterIdentityEvents();
    EventBus::ClearAllSubscribersForTests();
    utc.SetUtcMilliseconds(1'700'000'000'000);
    DateUtils::SetClock(&utc);
    services = sdk::gameservices::GameServices::Create(servicesStore, [this] { return NowUtcMs(); });
    sdk::gameservices::GameServices::SetDefaultInstance(services);
    sdk::crash::CrashReporter::SetDefaultInstance(std::make_shared<sdk::crash::CrashReporter>(crashSink));
    account.SetAnalytics(&analytics);
    auto bag = account.InitializeAccountAsync();
    auto inventory = account.InitializeInventoryAsync();
    Finish(bag);
    Finish(inventory);
    root.account = &account;
    AppRoot::Install(&root);
  }
  void TearDown() override {
    AppRoot::Uninstall(&root);
    account.Dispose();
    sdk::crash::CrashReporter::SetDefaultInstance(nullptr);
    sdk::gameservices::GameServices::SetDefaultInstance(nullptr);
    DateUtils::ResetForTests();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    RemoteConfigTest::TearDown();
  }

  int64_t NowUtcMs() const { return (utc.UtcNowTicks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerMillisecond; }

  // Initialises the online services and signs the device's player in anonymously.
  void SignInOnline() {
    auto init = services->Authentication().InitializeAsync();
    world.Run(init);
    auto signIn = services->Authentication().SignInAnonymouslyAsync();
    world.Run(signIn);
  }
  // A player-data write as the game makes it.
  static void SetPlayerData(std::string key, nlohmann::json value) {
    Raise(PlayerDataUpdateRequestEvent(std::move(key), std::move(value)));
  }

  ManualUtcClock utc;
  std::shared_ptr<engine::MemoryStore> servicesStore = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<sdk::gameservices::GameServices> services;
  std::shared_ptr<sdk::analytics::MemorySink> crashSink = std::make_shared<sdk::analytics::MemorySink>();
  game::testing::RecordingAnalytic analytics;
  AccountViewModel account;
  TestRoot root;
};

}  // namespace tovak::game::identity_test
