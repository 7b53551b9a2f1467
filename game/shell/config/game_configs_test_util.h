#pragma once
// Test set-up of the configuration asset: the remote configuration's test world (scripted server,
// in-memory stores, manual clock), a fresh key-value cache, the bus with the foundation's messages, the
// store facade over an in-memory purchasing service, and counters of the asset's two announcements.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/prefs/memory_store.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/remoteconfig/remote_config_test_util.h"
#include "game/shell/config/game_configs.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/shell/config/game_module_test_util.h"
#include "game/shell/config/machine_model_registry.h"
#include "game/shell/config/process_services_test_util.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game::game_configs_test {

class GameConfigsTest : protected virtual testing::ProcessServices, public remote_config_test::RemoteConfigTest {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    Bootstrapper::Initialize();
    EngineMainThreadDispatcher::Instance();  // an unreadable remote value is forgotten on the main thread
    game_module_test::AddStandInModule({TovakApp::Corvane});
    sdk::purchasing::PurchasingService::SetDefaultInstance(
        sdk::purchasing::PurchasingService::Create(std::make_shared<engine::MemoryStore>()));
    IAPManager::Init();
    subscriptions.Add(EventBus::Instance().Get<MachineConfigChangedEvent>().Subscribe(
        [this](const MachineConfigChangedEvent&) { ++machineChanges; }));
    subscriptions.Add(EventBus::Instance().Get<RemoteConfigSyncedEvent>().Subscribe(
        [this](const RemoteConfigSyncedEvent&) { ++syncs; }));
  }
  void TearDown() override {
    subscriptions.Clear();
    RemoteConfigTest::TearDown();
  }

  // Starts the remote configuration with no embedded values; the server answers `remote` (models as the
  // texts of their JSON) after `delayMs` of game time.
  void StartRemoteConfig(const nlohmann::json& remote = nlohmann::json::object(), int delayMs = 0) {
    server->SetValues(remote);
    server->SetDelayMs(delayMs);
    RemoteConfigSettings::Instance() = Settings("{}");
    synced = RemoteConfigManager::InitializeAsync();
  }

  // The asset of the run, read from `asset` as the packaged one is.
  static GameConfigs& UseAsset(const nlohmann::json& asset) {
    GameConfigs::Instance() = asset.get<GameConfigs>();
    return GameConfigs::Instance();
  }

  template <class T>
  T Run(const engine::Task<T>& task) {
    return world.Run(task);
  }
  // Runs frames without moving the clock until the task is done (its thread-pool work takes real time),
  // so that nothing timed (a slow server's answer) lands meanwhile.
  template <class T>
  T RunWithoutTime(const engine::Task<T>& task) {
    for (int frame = 0; frame < 10'000'000 && !task.IsCompleted(); ++frame) world.TickWithoutAdvance();
    return task.Result();
  }

  engine::Task<void> synced;
  int machineChanges = 0;
  int syncs = 0;
};

}  // namespace tovak::game::game_configs_test
