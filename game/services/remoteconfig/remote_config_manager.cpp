/*
 * Owns the single manager and the cache of answers its reads share. The strategy's change event
 * reaches OnStrategyConfigUpdated, which empties the cache and raises the generation before
 * passing the change on. A read notes the generation first and hands it to Keep, so an answer
 * fetched before a change is not stored after it.
 */
#include "game/services/remoteconfig/remote_config_manager.h"

#include <mutex>

#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/services/remoteconfig/remote_config_online.h"
#include "sdk/remoteconfig/remote_config_service.h"

namespace tovak::game {
namespace {

std::mutex& InstanceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::atomic<RemoteConfigManager*>& InstanceSlot() {
  static std::atomic<RemoteConfigManager*> slot{nullptr};
  return slot;
}

}  // namespace

RemoteConfigManager::RemoteConfigManager() : strategy_(std::make_unique<RemoteConfigOnline>()) {
  strategy_subscription_ = strategy_->OnConfigChanged().Subscribe({this, &RemoteConfigManager::OnStrategyConfigUpdated});
}

RemoteConfigManager& RemoteConfigManager::Instance() {
  // Once the manager exists, callers skip the mutex. The acquire pairs with the release store
  // below, so a thread that sees the pointer also sees the finished object.
  if (RemoteConfigManager* instance = InstanceSlot().load(std::memory_order_acquire)) return *instance;
  std::lock_guard lock(InstanceMutex());
  // Checked again, as another thread may have made the manager before this one got the lock; the
  // mutex gives the ordering, so relaxed is enough.
  RemoteConfigManager* instance = InstanceSlot().load(std::memory_order_relaxed);
  if (!instance) {
    // NOTE: lives for the whole run (until ResetForTests), as reads may come from any thread.
    instance = new RemoteConfigManager();
    InstanceSlot().store(instance, std::memory_order_release);
  }
  return *instance;
}

void RemoteConfigManager::ResetForTests() {
  std::lock_guard lock(InstanceMutex());
  delete InstanceSlot().exchange(nullptr);
  Cache& cache = CacheOf();
  std::unique_lock cacheLock(cache.mutex);
  cache.values.clear();
  cache.failedKeys.clear();
  // Raised rather than set back to zero, so a generation noted earlier cannot match again.
  ++cache.generation;
  OnConfigChanged.Clear();
}

engine::Task<void> RemoteConfigManager::InitializeAsync() {
  return Instance().strategy_->InitializeAsync(RemoteConfigSettings::Instance());
}

void RemoteConfigManager::OnStrategyConfigUpdated() {
  {
    Cache& cache = CacheOf();
    std::unique_lock lock(cache.mutex);
    cache.values.clear();
    cache.failedKeys.clear();
    ++cache.generation;
  }
  // Invoked outside the cache lock, because a subscriber may call GetConfig, which locks the same
  // mutex.
  OnConfigChanged.Invoke(this, EmptyEventArgs{});
}

RemoteConfigManager::Cache& RemoteConfigManager::CacheOf() {
  static Cache cache;
  return cache;
}

uint64_t RemoteConfigManager::Generation() {
  Cache& cache = CacheOf();
  std::shared_lock lock(cache.mutex);
  return cache.generation;
}

void RemoteConfigManager::Keep(const std::string& configKey, std::any value, uint64_t generation) {
  Cache& cache = CacheOf();
  std::unique_lock lock(cache.mutex);
  // If a read notes generation 3 and a change makes it 4, its answer is dropped here, though its
  // caller still gets it.
  if (cache.generation != generation) return;
  cache.values.try_emplace(configKey, std::move(value));  // the first answer kept wins
}

void RemoteConfigManager::ReportFailure(const std::string& configKey, const std::string& kindName, const char* reason,
                                        bool unreadable) {
  {
    Cache& cache = CacheOf();
    std::unique_lock lock(cache.mutex);
    // The insert reports false for a key already in the set, whatever type was asked for this
    // time.
    if (!cache.failedKeys.insert(configKey).second) return;
  }
  engine::Debug::LogError("Remote config \"" + configKey + "\" cannot be read as " + kindName +
                          ", the default is used: " + reason);
  if (!unreadable) return;
  // The service is main thread only; a model is read on the thread pool.
  EngineMainThreadDispatcher::Enqueue([configKey] {
    if (auto service = sdk::remoteconfig::RemoteConfigService::DefaultInstance()) service->ForgetKeptValue(configKey);
  });
}

}  // namespace tovak::game
