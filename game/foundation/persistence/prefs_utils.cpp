#include "game/foundation/persistence/prefs_utils.h"

#include <unordered_map>
#include <utility>

#include "engine/async/awaitables.h"
#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

namespace {

// A key's cached value while `held`. A deleted key keeps its entry, not held, with a text emptied but its
// room kept: a record deleted and written again under its key (a discarded batch replaced) allocates
// nothing.
struct CacheEntry {
  std::any value;
  bool held = false;
};
// Created on first use and kept for the process; entries leave only through ClearCacheForTests.
using CacheMap = std::unordered_map<std::string, CacheEntry, OrderedMapHash<std::string>, std::equal_to<>>;

CacheMap& Cache() {
  static CacheMap cache;
  return cache;
}

struct WriteOrder {
  uint64_t asked = 0;   // the number the latest Save of the key took
  uint64_t landed = 0;  // the number of the write that reached the store last
};
using WriteOrderMap = std::unordered_map<std::string, WriteOrder, OrderedMapHash<std::string>, std::equal_to<>>;

WriteOrderMap& WriteOrders() {
  static WriteOrderMap orders;
  return orders;
}

WriteOrder& WriteOrderOf(std::string_view key) {
  WriteOrderMap& orders = WriteOrders();
  if (const auto found = orders.find(key); found != orders.end()) return found->second;
  return orders.emplace(std::string(key), WriteOrder{}).first->second;
}

}  // namespace

const std::any* PrefsUtils::FindCached(std::string_view key) {
  const CacheMap& cache = Cache();
  const auto found = cache.find(key);
  return found == cache.end() || !found->second.held ? nullptr : &found->second.value;
}

void PrefsUtils::PutCached(std::string_view key, std::any value) {
  CacheMap& cache = Cache();
  if (const auto found = cache.find(key); found != cache.end()) {
    found->second.value = std::move(value);
    found->second.held = true;
  } else {
    cache.emplace(std::string(key), CacheEntry{std::move(value), true});
  }
}

bool PrefsUtils::HasKey(std::string_view key) { return engine::Prefs::HasKey(key); }

void PrefsUtils::DeleteKey(std::string_view key) {
  TryLand(key, NextWriteNumber(key));
  CacheMap& cache = Cache();
  if (const auto found = cache.find(key); found != cache.end()) {
    CacheEntry& entry = found->second;
    entry.held = false;
    auto* text = std::any_cast<std::optional<std::string>>(&entry.value);
    if (text && *text) {
      (*text)->clear();
    } else {
      entry.value.reset();
    }
  }
  engine::Prefs::DeleteKey(key);
}

void PrefsUtils::ClearCacheForTests() {
  Cache().clear();
  WriteOrders().clear();
}

void PrefsUtils::StoreWrittenText(std::string_view key, std::string_view text, std::string_view stored) {
  TryLand(key, NextWriteNumber(key));
  CacheMap& cache = Cache();
  auto found = cache.find(key);
  std::optional<std::string>* held =
      found == cache.end() ? nullptr : std::any_cast<std::optional<std::string>>(&found->second.value);
  if (held && *held) {
    (*held)->assign(text);  // into the held (or deleted) text's room
    found->second.held = true;
  } else {
    PutCached(key, std::optional<std::string>(std::string(text)));
  }
  engine::Prefs::SetString(key, stored);
}

uint64_t PrefsUtils::NextWriteNumber(std::string_view key) { return ++WriteOrderOf(key).asked; }

bool PrefsUtils::TryLand(std::string_view key, uint64_t number) {
  WriteOrder& order = WriteOrderOf(key);
  if (number <= order.landed) return false;
  order.landed = number;
  return true;
}

engine::Task<void> PrefsUtils::SaveSerialized(std::string key, std::function<std::string()> serialize, bool isSync,
                                              engine::CancellationToken cancellationToken) {
  const uint64_t number = NextWriteNumber(key);
  if (isSync) {
    const std::string json = serialize();
    if (TryLand(key, number)) SetValue(key, json);
    co_return;
  }
  auto work = engine::RunOnThreadPool([serialize = std::move(serialize), cancellationToken] {
    // The token stops only a serialisation that has not started.
    cancellationToken.ThrowIfCancellationRequested();
    return serialize();
  });
  const std::string json = co_await work;
  // NOTE: a newer save of the key that landed meanwhile holds newer data; this one would write it back.
  if (TryLand(key, number)) SetValue(key, json);
}

}  // namespace tovak::game
