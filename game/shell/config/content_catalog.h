#pragma once
// The remote content catalogue that the application root checks for updates at start-up. The catalogue
// service is not on this machine: the installed catalogue is an empty one that finds no update, and a
// real one (or a test's) is installed in its place. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/transform.h"
#include "game/shell/config/content_instance.h"

namespace tovak::game {

class IContentCatalog {
 public:
  virtual ~IContentCatalog() = default;
  // The names of the catalogues that have an update; empty when none has.
  virtual engine::Task<std::vector<std::string>> CheckForCatalogUpdates() = 0;
  virtual engine::Task<void> UpdateCatalogs(std::vector<std::string> catalogs) = 0;
  // Starts making the asset stored under `key` as a child of `parent` (local placement); the caller owns
  // the handle and gives it back through ReleaseInstance. Without assets of its own (as here) the
  // making fails with std::runtime_error.
  virtual std::shared_ptr<ContentInstance> InstantiateAsync(std::string key, engine::Transform* parent);
  // Destroys the handle's object, now or once it is made.
  virtual void ReleaseInstance(const std::shared_ptr<ContentInstance>& instance);
  // Downloads the content `key` depends on into the local cache and releases the download's handle when
  // it is done; the empty catalogue has nothing to fetch.
  virtual engine::Task<void> DownloadDependenciesAsync(std::string /*key*/) { co_return; }
};

class ContentCatalog {
 public:
  // The installed catalogue; an empty one unless another was installed.
  static std::shared_ptr<IContentCatalog> Current();
  // nullptr puts the empty one back.
  static void Install(std::shared_ptr<IContentCatalog> catalog);

  // Waits until the localisation has loaded, then asks `catalog` for updates and applies the ones it
  // names. A failure ends the task with it; a cancelled token ends it cancelled.
  static engine::Task<void> UpdateAsync(std::shared_ptr<IContentCatalog> catalog, engine::CancellationToken token);
};

}  // namespace tovak::game
