#pragma once
// OnlineServicesInitializer: the one dependency check of the online services SDK for the whole run; the
// remote configuration (and the other online services) await it before they touch the SDK. Main thread.

#include <optional>

#include "engine/async/task.h"
#include "sdk/remoteconfig/online_services_sdk.h"

namespace tovak::game {

class OnlineServicesInitializer {
 public:
  // The same task for every caller; the first call starts the check. A check that failed stays failed.
  static engine::Task<sdk::remoteconfig::DependencyStatus> CheckAndFixDependenciesAsync();
  // Forgets the check, so the next call starts a new one.
  static void ResetForTests();

 private:
  // Awaits the SDK's check; when the SDK is available, turns its log down to errors.
  static engine::Task<sdk::remoteconfig::DependencyStatus> CheckCoreAsync();

  static inline std::optional<engine::Task<sdk::remoteconfig::DependencyStatus>> dependencyCheckTask;
};

}  // namespace tovak::game
