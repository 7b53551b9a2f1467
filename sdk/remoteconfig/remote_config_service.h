#pragma once
// RemoteConfigService: the stand-in of the remote-configuration service. It fetches the "server" values
// from its source (a JSON file, an http(s) address, or a scripted server in tests), keeps the last fetch
// and the active values in its own key-value store so that both survive a restart as the real service's
// cache does, and hands out the active values for typed reads.
//
//   fetch     brings the source's values, unless the last fetch from the same source is younger than the
//             maximum cache age; they wait, not yet active
//   activate  makes the fetched values the active ones (true when there were new ones)
//   values    the active values, readable from any thread
//
// What it keeps, in its own store: "fetched_values", "fetched_source", "fetched_at_ms" and "fetch_pending"
// (the last fetch), "active_values". A stored text that does not read back is dropped with a warning.
// Main thread only, except AllValues().

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/async/task.h"
#include "engine/prefs/key_value_store.h"
#include "sdk/remoteconfig/config_source.h"
#include "sdk/remoteconfig/config_value.h"

namespace tovak::sdk::remoteconfig {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  int64_t fetchTimeMs = 0;  // when the kept fetch was made, UTC ms; 0 when there is none
};

class RemoteConfigService : public std::enable_shared_from_this<RemoteConfigService> {
 public:
  using UtcClock = std::function<int64_t()>;  // UTC milliseconds since 1970

  // `store` is the service's own (never the game's): it is read here and written after every fetch and
  // activation. A null `source` makes every fetch fail. An empty clock reads the system clock.
  static std::shared_ptr<RemoteConfigService> Create(std::shared_ptr<engine::KeyValueStore> store,
                                                     std::shared_ptr<IConfigSource> source, UtcClock nowMs = {});

  // The instance the game uses. Without one installed, the first call makes one over an in-memory store
  // with no source.
  static std::shared_ptr<RemoteConfigService> DefaultInstance();
  // nullptr removes it (a request it still runs on the thread pool is aborted with its source).
  static void SetDefaultInstance(std::shared_ptr<RemoteConfigService> service);

  // Makes the kept fetch the active values: true when it was not active yet, false when there is nothing
  // new. Fails with std::runtime_error while told to (FailNextActivations).
  engine::Task<bool> ActivateAsync();
  // A maximum cache age of 0 or less always asks the source. Fails with FetchError; the status tells the
  // outcome either way.
  engine::Task<void> FetchAsync(int64_t maxCacheAgeMs);
  ConfigInfo Info() const { return {status_, fetched_at_ms_}; }
  // Drops the key from what is kept for later runs (the kept fetch and the stored active values), so a
  // value the game could not read does not come back at the next start; the values active in this run
  // stay as they are. Nothing when the key is not kept.
  void ForgetKeptValue(const std::string& key);

  // The active values, shared: a later activation replaces them and leaves this one untouched. Any thread.
  std::shared_ptr<const ConfigValues> AllValues() const;

  void SetSource(std::shared_ptr<IConfigSource> source) { source_ = std::move(source); }
  const std::shared_ptr<IConfigSource>& Source() const { return source_; }
  // Stops the source's request still running on the thread pool, and every later one (see
  // IConfigSource::Abort); for the app's shutdown.
  void AbortFetches() {
    if (source_) source_->Abort();
  }
  // The next `count` activations fail.
  void FailNextActivations(int count) { fail_activations_ = count; }

 private:
  struct Token {
    explicit Token() = default;
  };

 public:
  // Only Create can make the token, so every service is owned by a shared_ptr (a fetch keeps it alive).
  RemoteConfigService(Token, std::shared_ptr<engine::KeyValueStore> store, std::shared_ptr<IConfigSource> source,
                      UtcClock nowMs);

 private:
  static engine::Task<void> Fetch(std::shared_ptr<RemoteConfigService> self, int64_t maxCacheAgeMs);
  void Load();
  void KeepFetch(ConfigValues values, std::string identity, int64_t atMs);
  void SetActive(std::shared_ptr<const ConfigValues> values);

  std::shared_ptr<engine::KeyValueStore> store_;
  std::shared_ptr<IConfigSource> source_;
  UtcClock now_ms_;

  std::shared_ptr<const ConfigValues> fetched_;  // null when no fetch is kept
  std::string fetched_source_;
  int64_t fetched_at_ms_ = 0;
  bool fetch_pending_ = false;
  LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
  int fail_activations_ = 0;

  mutable std::mutex active_mutex_;
  std::shared_ptr<const ConfigValues> active_;
};

}  // namespace tovak::sdk::remoteconfig
