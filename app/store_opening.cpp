#include "app/store_opening.h"

#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/prefs/store_recovery.h"
#include "sdk/purchasing/purchases_file.h"
#include "sdk/remoteconfig/cache_file.h"

namespace tovak::app {

std::optional<AppStores> OpenAppStores(const std::filesystem::path& dataDir, const std::string& app,
                                       std::chrono::system_clock::time_point now) {
  const std::filesystem::path prefsFile = engine::StoreFileFor(dataDir, app);  // checks the name first
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    engine::Debug::LogError("Cannot start: the data folder '" + dataDir.string() + "' cannot be used: " + ec.message());
    return std::nullopt;
  }
  if (std::string reason = engine::FolderWriteProblem(dataDir); !reason.empty()) {
    // Said of the folder, not of whichever of its files happens to be opened first.
    engine::Debug::LogError("Cannot start: the data folder '" + dataDir.string() + "' is not writable: " + reason);
    return std::nullopt;
  }
  AppStores stores;
  // NOTE: the stores that refuse to start go first, so that a refusal comes before any file is moved aside.
  stores.purchasing = sdk::purchasing::OpenPurchasesFile(dataDir / (app + ".purchasing.sqlite"));
  if (!stores.purchasing) return std::nullopt;

  // The game services keep the player's online identity, the leaderboards and the achievements.
  const std::filesystem::path gameServicesFile = dataDir / (app + ".gameservices.sqlite");
  engine::SqliteStore::Opening gameServices = engine::SqliteStore::TryOpen(gameServicesFile);
  if (!gameServices.store) {
    engine::Debug::LogError("Cannot start: the game services' data in '" + gameServicesFile.string() +
                            "' cannot be opened: " + gameServices.error);
    return std::nullopt;
  }
  stores.gameServices = std::move(gameServices.store);

  stores.prefs = engine::OpenStoreOrStartOver(prefsFile, "the saved data", now);
  if (!stores.prefs) return std::nullopt;
  stores.remoteConfig = sdk::remoteconfig::OpenCacheFile(dataDir / (app + ".remoteconfig.sqlite"), now);
  if (!stores.remoteConfig) return std::nullopt;
  return stores;
}

}  // namespace tovak::app
