#pragma once
// The app's stores, opened at start-up: what a damaged or unusable file means for each.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/key_value_store.h"

namespace tovak::app {

struct AppStores {
  std::shared_ptr<engine::KeyValueStore> prefs;         // <app>.prefs.sqlite: the game's saved data
  std::shared_ptr<engine::KeyValueStore> remoteConfig;  // <app>.remoteconfig.sqlite: the remote configuration's cache
  std::shared_ptr<engine::KeyValueStore> purchasing;    // <app>.purchasing.sqlite: the local store's transactions
  std::shared_ptr<engine::KeyValueStore> gameServices;  // <app>.gameservices.sqlite: the game services' data
};

// Opens the stores of `app` in `dataDir`. A damaged saved-data file or cache is kept aside (named with
// `now`) and started anew, and the shell is told through engine::DamagedStoreReports; a damaged purchases
// file, or any file that cannot be used, makes it return nothing after one error line: the app must not
// start then, and the files that refused are left as they are. std::invalid_argument for an app name
// that is not [A-Za-z0-9_-]+, before any file is touched. Main thread, before the engine starts.
std::optional<AppStores> OpenAppStores(const std::filesystem::path& dataDir, const std::string& app,
                                       std::chrono::system_clock::time_point now);

}  // namespace tovak::app
