#pragma once
// Test helpers: a test world on a manual clock with everything the remote configuration touches made
// fresh: the game's key-value store, the service (scripted server, in-memory cache store), the SDK's
// dependency check and the facade.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/async/scheduler.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/services/common/online_services_initializer.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/services/remoteconfig/remote_config_settings.h"
#include "sdk/remoteconfig/online_services_sdk.h"
#include "sdk/remoteconfig/remote_config_service.h"
#include "sdk/remoteconfig/scripted_source.h"

namespace tovak::game::remote_config_test {

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(prefs);
    ResetStatics();
    service = sdk::remoteconfig::RemoteConfigService::Create(serviceStore, server, [this] { return nowMs; });
    sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(service);
  }
  // NOTE: while the world still lives: coroutines that still wait are destroyed with it, never resumed.
  void TearDown() override {
    ResetStatics();
    sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(nullptr);
    engine::Prefs::SetStore(nullptr);
  }

  static RemoteConfigSettings Settings(std::string defaultConfig, int32_t version = 1, int32_t cacheExpiration = 0) {
    RemoteConfigSettings settings;
    settings.defaultConfig = std::move(defaultConfig);
    settings.version = version;
    settings.cacheExpiration = cacheExpiration;
    return settings;
  }

  // Steps until the task is done; a hung task fails the test. Before each frame the thread pool's work
  // is waited for, so its results arrive in the frame after it was queued and the manual clock moves by
  // the frames the task needs, however slowly the workers run.
  template <class T>
  void Finish(const engine::Task<T>& task) {
    ASSERT_TRUE(world.StepUntil(
        [&] {
          engine::Scheduler::Current()->Pool().WaitIdle();
          return task.IsCompleted();
        },
        100000));
  }

  engine::testing::World world{100};
  engine::testing::LogCapture log;
  std::shared_ptr<engine::MemoryStore> prefs = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<engine::MemoryStore> serviceStore = std::make_shared<engine::MemoryStore>();
  std::shared_ptr<sdk::remoteconfig::ScriptedSource> server = std::make_shared<sdk::remoteconfig::ScriptedSource>();
  std::shared_ptr<sdk::remoteconfig::RemoteConfigService> service;
  int64_t nowMs = 1'700'000'000'000;
  engine::SubscriptionSet subscriptions;  // the test's own

 private:
  static void ResetStatics() {
    RemoteConfigManager::ResetForTests();
    RemoteConfigSettings::ResetForTests();
    OnlineServicesInitializer::ResetForTests();
    sdk::remoteconfig::OnlineServicesSdk::ResetForTests();
  }
};

}  // namespace tovak::game::remote_config_test
