/*
 * Keeps one process-wide record of what the dependency check should report and which log lines
 * pass. The setters write it, CheckAndFixDependenciesAsync turns it into a task that is already
 * finished, and Log filters against its level. The record outlives each test, so a test that
 * changes it has to call ResetForTests.
 */
#include "sdk/remoteconfig/online_services_sdk.h"

#include <atomic>
#include <stdexcept>

#include "engine/core/debug.h"

namespace tovak::sdk::remoteconfig {
namespace {

struct SdkState {
  DependencyStatus status = DependencyStatus::Available;
  std::string failure;
  int checks = 0;
  // Atomic because Log reads it from any thread; the other fields are plain and belong to the main
  // thread.
  std::atomic<SdkLogLevel> level{SdkLogLevel::Info};
};

SdkState& State() {
  static SdkState state;
  return state;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value cast from outside the enumerators.
  return "UnavailableOther";
}

engine::Task<DependencyStatus> OnlineServicesSdk::CheckAndFixDependenciesAsync() {
  SdkState& state = State();
  ++state.checks;
  // A set failure wins over the status, and the failed check has been counted by then.
  if (!state.failure.empty())
    return engine::Task<DependencyStatus>::FromException(std::make_exception_ptr(std::runtime_error(state.failure)));
  return engine::Task<DependencyStatus>::FromResult(state.status);
}

void OnlineServicesSdk::SetLogLevel(SdkLogLevel level) { State().level = level; }
SdkLogLevel OnlineServicesSdk::LogLevel() { return State().level; }

void OnlineServicesSdk::Log(SdkLogLevel level, std::string_view message) {
  // Relies on the enumerators running from Verbose up to Error: at level Warning, Info (1) is
  // below Warning (2) and is dropped.
  if (level < State().level.load()) return;
  const std::string line = "[remote config] " + std::string(message);
  switch (level) {
    case SdkLogLevel::Verbose:
    case SdkLogLevel::Info: engine::Debug::Log(line); break;
    case SdkLogLevel::Warning: engine::Debug::LogWarning(line); break;
    case SdkLogLevel::Error: engine::Debug::LogError(line); break;
  }
}

void OnlineServicesSdk::SetDependencyStatus(DependencyStatus status) { State().status = status; }
void OnlineServicesSdk::FailDependencyCheck(std::string message) { State().failure = std::move(message); }
int OnlineServicesSdk::CheckCount() { return State().checks; }

void OnlineServicesSdk::ResetForTests() {
  SdkState& state = State();
  state.status = DependencyStatus::Available;
  state.failure.clear();
  state.checks = 0;
  state.level = SdkLogLevel::Info;
}

}  // namespace tovak::sdk::remoteconfig
