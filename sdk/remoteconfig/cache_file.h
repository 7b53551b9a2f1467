#pragma once
// The file that keeps the remote configuration service's cache between runs.

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/prefs/key_value_store.h"

namespace tovak::sdk::remoteconfig {

// Opens the cache for RemoteConfigService::Create. It only keeps what the source served, so a damaged
// file is kept aside (named with `now`, and logged) and the cache starts empty until the next fetch.
// nullptr, after one error line, when the file cannot be used for another reason. Main thread, at start-up.
std::shared_ptr<engine::KeyValueStore> OpenCacheFile(const std::filesystem::path& file,
                                                     std::chrono::system_clock::time_point now);

}  // namespace tovak::sdk::remoteconfig
