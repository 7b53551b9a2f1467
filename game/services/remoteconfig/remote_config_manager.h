#pragma once
// RemoteConfigManager: the static facade every tunable rule of the game is read through, by key and
// with a default from the caller:
//
//   int32_t chips = RemoteConfigManager::GetConfig<int32_t>("starting_chip", 1000);
//   auto wheel = co_await RemoteConfigManager::GetConfigAsync<std::shared_ptr<const WheelModel>>("fortune_wheel");
//
// The first read of a key asks the strategy (RemoteConfigOnline) and keeps the answer, the caller's
// default included, until the configuration changes: callers read each key under one type. A value that
// cannot be read as the asked type (wrong type, a model text that is no JSON or does not fit, a number out
// of range, an unsupported type) gives the caller's default and one error line per key until the next
// change; the key stays unkept, and the other keys are not affected.
//
// Threading: GetConfig may be called from any thread; everything else is main thread only. The change
// event is raised on the main thread, after the kept answers were dropped.

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/event.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

struct EmptyEventArgs {};

class RemoteConfigManager {
 public:
  using ConfigChangedEvent = engine::Event<RemoteConfigManager*, const EmptyEventArgs&>;

  // Raised after the strategy reported new values (sender: the manager). Main thread.
  static inline ConfigChangedEvent OnConfigChanged;

  // Made on first use. Any thread.
  static RemoteConfigManager& Instance();

  template <class T>
  static T GetConfig(const std::string& configKey, std::type_identity_t<T> defaultVal = T{});

  // With waitUntilSynced, waits for IsSynced first. Scalars are read at once; texts, bytes and models are
  // read on the thread pool (a model's parse can be long) and the caller resumes on the main thread.
  template <class T>
  static engine::Task<T> GetConfigAsync(std::string configKey, bool waitUntilSynced = true,
                                        std::type_identity_t<T> defaultVal = T{});

  // Starts the strategy with the "RemoteConfigSettings" asset; once per run, from the application root.
  static engine::Task<void> InitializeAsync();
  static engine::Task<void> Activated() { return Instance().strategy_->Activated(); }
  static engine::Task<void> IsSynced() { return Instance().strategy_->IsSynced(); }
  static game::Provider Provider() { return Instance().strategy_->Provider(); }

  IRemoteConfig& Strategy() { return *strategy_; }

  // A new manager with a new strategy, nothing kept, no change subscribers. No reads may run meanwhile.
  static void ResetForTests();

  RemoteConfigManager(const RemoteConfigManager&) = delete;
  RemoteConfigManager& operator=(const RemoteConfigManager&) = delete;

 private:
  RemoteConfigManager();
  void OnStrategyConfigUpdated();

  // The kept answers. `generation` grows with every change, so that a read that started before a change
  // does not keep its (older) answer after it.
  struct Cache {
    std::shared_mutex mutex;
    std::unordered_map<std::string, std::any> values;
    std::unordered_set<std::string> failedKeys;
    uint64_t generation = 0;
  };
  static Cache& CacheOf();
  static uint64_t Generation();
  static void Keep(const std::string& configKey, std::any value, uint64_t generation);
  // One error line per key until the next change. A value that did not convert (`unreadable`) is also
  // dropped from what the service keeps for later runs, so it does not come back without its source.
  static void ReportFailure(const std::string& configKey, const std::string& kindName, const char* reason, bool unreadable);

  std::unique_ptr<IRemoteConfig> strategy_;
  engine::Subscription strategy_subscription_;
};

template <class T>
T RemoteConfigManager::GetConfig(const std::string& configKey, std::type_identity_t<T> defaultVal) {
  Cache& cache = CacheOf();
  bool keptAsOtherType = false;
  {
    std::shared_lock lock(cache.mutex);
    if (auto it = cache.values.find(configKey); it != cache.values.end()) {
      if (const T* held = std::any_cast<T>(&it->second)) return *held;
      keptAsOtherType = true;
    }
  }
  if (keptAsOtherType) {
    // NOTE: the kept answer is not converted; this read goes to the strategy and keeps nothing.
    ReportFailure(configKey, ConfigKindNameOf<T>(), "the key is kept as another type", false);
  }
  const uint64_t generation = Generation();
  try {
    T result = Instance().strategy_->GetConfigValue<T>(configKey, defaultVal);
    if (!keptAsOtherType) Keep(configKey, std::any(result), generation);
    return result;
  } catch (const std::exception& e) {
    ReportFailure(configKey, ConfigKindNameOf<T>(), e.what(), ConfigKindOf<T>() != ConfigKind::Unsupported);
  }
  return defaultVal;
}

template <class T>
engine::Task<T> RemoteConfigManager::GetConfigAsync(std::string configKey, bool waitUntilSynced,
                                                    std::type_identity_t<T> defaultVal) {
  if (waitUntilSynced) {
    auto synced = IsSynced();
    co_await synced;
  }
  if constexpr (!std::is_class_v<T>) {
    co_return GetConfig<T>(configKey, defaultVal);
  } else {
    auto read = engine::RunOnThreadPool([configKey, defaultVal] { return GetConfig<T>(configKey, defaultVal); });
    T value = co_await read;
    co_return value;
  }
}

}  // namespace tovak::game
