/*
 * Opens the cache by passing the path and time to the engine's store recovery, with a label for
 * the file's contents.
 */
#include "sdk/remoteconfig/cache_file.h"

#include "engine/prefs/store_recovery.h"

namespace tovak::sdk::remoteconfig {

std::shared_ptr<engine::KeyValueStore> OpenCacheFile(const std::filesystem::path& file,
                                                     std::chrono::system_clock::time_point now) {
  return engine::OpenStoreOrStartOver(file, "the remote configuration's cache", now);
}

}  // namespace tovak::sdk::remoteconfig
