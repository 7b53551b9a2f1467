/*
 * Shares one SDK dependency check among its callers: the first call stores the task, and later
 * calls return that same task, whatever its status, until the test reset drops it.
 */
#include "game/services/common/online_services_initializer.h"

namespace tovak::game {

using sdk::remoteconfig::DependencyStatus;
using sdk::remoteconfig::OnlineServicesSdk;

engine::Task<DependencyStatus> OnlineServicesInitializer::CheckAndFixDependenciesAsync() {
  if (!dependencyCheckTask) dependencyCheckTask = CheckCoreAsync();
  return *dependencyCheckTask;
}

engine::Task<DependencyStatus> OnlineServicesInitializer::CheckCoreAsync() {
  auto check = OnlineServicesSdk::CheckAndFixDependenciesAsync();
  const DependencyStatus status = co_await check;
  // Runs only after an Available status, which is returned unchanged.
  if (status == DependencyStatus::Available) OnlineServicesSdk::SetLogLevel(sdk::remoteconfig::SdkLogLevel::Error);
  co_return status;
}

void OnlineServicesInitializer::ResetForTests() { dependencyCheckTask.reset(); }

}  // namespace tovak::game
