#pragma once
// OnlineServicesSdk: the stand-in of the online services SDK's core, the dependency check that the remote
// configuration (and later the analytics events and the push token) await before they use the SDK, and
// the SDK's own log level. Scriptable: tests and the app choose the status the check reports, or make it
// fail. Main thread only.

#include <string>
#include <string_view>

#include "engine/async/task.h"

namespace tovak::sdk::remoteconfig {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableUpdateRequired,
  UnavailableOther,
};

// The SDK's own lines below this level are dropped.
enum class SdkLogLevel { Verbose, Info, Warning, Error };

std::string_view DependencyStatusName(DependencyStatus status);

class OnlineServicesSdk {
 public:
  // Completes at once with the status set by SetDependencyStatus (Available unless told), or fails with
  // std::runtime_error while FailDependencyCheck is set. Every call is one check.
  static engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();

  static void SetLogLevel(SdkLogLevel level);
  static SdkLogLevel LogLevel();
  // Writes an SDK line to the engine log when it is at or above the SDK's level. Any thread.
  static void Log(SdkLogLevel level, std::string_view message);

  static void SetDependencyStatus(DependencyStatus status);
  // While `message` is not empty, checks fail with it.
  static void FailDependencyCheck(std::string message);
  static int CheckCount();
  // Available, no failure, log level Info, no checks counted.
  static void ResetForTests();
};

}  // namespace tovak::sdk::remoteconfig
