#include "game/foundation/persistence/prefs_utils.h"

#include <unordered_map>
#include <utility>

#include "engine/async/awaitables.h"
#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

namespace {

// Created on first use and kept for the process; entries leave only through DeleteKey.
using CacheMap = std::unordered_map<std::string, std::any, OrderedMapHash<std::string>, std::equal_to<>>;

CacheMap& Cache() {
  static CacheMap cache;
  return cache;
}

}  // namespace

const std::any* PrefsUtils::FindCached(std::string_view key) {
  const CacheMap& cache = Cache();
  const auto found = cache.find(key);
  return found == cache.end() ? nullptr : &found->second;
}

void PrefsUtils::PutCached(std::string_view key, std::any value) {
  CacheMap& cache = Cache();
  if (const auto found = cache.find(key); found != cache.end()) {
    found->second = std::move(value);
  } else {
    cache.emplace(std::string(key), std::move(value));
  }
}

bool PrefsUtils::HasKey(std::string_view key) { return engine::Prefs::HasKey(key); }

void PrefsUtils::DeleteKey(std::string_view key) {
  CacheMap& cache = Cache();
  if (const auto found = cache.find(key); found != cache.end()) cache.erase(found);
  engine::Prefs::DeleteKey(key);
}

void PrefsUtils::ClearCacheForTests() { Cache().clear(); }

engine::Task<void> PrefsUtils::SaveSerialized(std::string key, std::function<std::string()> serialize, bool isSync,
                                              engine::CancellationToken cancellationToken) {
  if (isSync) {
    const std::string json = serialize();
    SetValue(key, json);
    co_return;
  }
  auto work = engine::RunOnThreadPool([serialize = std::move(serialize), cancellationToken] {
    // The token stops only a serialisation that has not started.
    cancellationToken.ThrowIfCancellationRequested();
    return serialize();
  });
  const std::string json = co_await work;
  SetValue(key, json);
}

}  // namespace tovak::game
