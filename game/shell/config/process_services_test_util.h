#pragma once
// ProcessServices: the one owner, in tests, of the process-wide services: the game's singletons (the bus's
// handlers, the services registry, the prefs cache and store, remote configuration, analytics, purchases,
// ads, push, device utilities, the app's configuration, game modules, machine models and content catalog, the clock),
// the engine's registries (prefabs, string tables, application facts) and the outside services' stand-ins
// installed as defaults. Made, it puts every one back as a fresh process has it; gone, it drops what the
// test made, in the same order.
//
// A test helper holds one as a virtual base, or as its first member when it is no fixture base: either
// way it is made before anything the helper installs and goes after the helper's engine world, and a
// fixture built of several helpers has one (virtual bases are made first, once, and go last). Each
// service's own reset (ResetForTests and the like) needs no engine running. Main thread.

#include "engine/core/application.h"
#include "engine/localization/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/date_utils.h"
#include "game/services/ads/ad_median.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/common/online_services_initializer.h"
#include "game/services/push/push_notification_helper.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/services/remoteconfig/remote_config_settings.h"
#include "game/services/common/stand_ins_test_util.h"
#include "game/shell/config/content_catalog.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/config/machine_model_registry.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::game::testing {

class ProcessServices {
 public:
  ProcessServices() { Reset(); }
  ~ProcessServices() { Reset(); }
  ProcessServices(const ProcessServices&) = delete;
  ProcessServices& operator=(const ProcessServices&) = delete;

  // Every process-wide service as a fresh process has it; resetting a fresh one changes nothing. Main
  // thread, while no engine runs.
  static void Reset() {
    // The handlers first: nothing dropped below reaches a subscriber through them.
    ServiceManager::ClearForTests();
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    RemoteConfigManager::ResetForTests();
    RemoteConfigSettings::ResetForTests();
    OnlineServicesInitializer::ResetForTests();
    sdk::remoteconfig::OnlineServicesSdk::ResetForTests();
    AnalyticFactory::ResetForTests();
    AnalyticAttribution::SetConfigs({});
    Logger::ResetForTests();
    IAPManager::ResetForTests();
    AdMedian::ResetForTests();
    PushNotificationHelper::ResetForTests();
    NativeUtilsFactory::ResetForTests();
    GameConfigs::ResetForTests();
    MachineModelRegistry::ResetForTests();
    GameModuleRegistry::ResetForTests();
    ContentCatalog::Install(nullptr);
    DateUtils::ResetForTests();
    engine::Resources::UnregisterAllPrefabs();
    engine::Localization::ResetForTests();
    engine::Application::SetFacts({});
    engine::Prefs::Detach();
    engine::Prefs::SetStore(nullptr);
    // The stand-ins last: the services above may still hold on to them while they go.
    ClearStandIns();
  }
};

}  // namespace tovak::game::testing
