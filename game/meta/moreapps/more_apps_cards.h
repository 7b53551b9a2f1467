#pragma once
// MoreAppsCardCatalog: the content catalogue of the family's app cards that the more-apps menu shows,
// packaged with the app: the key "more_apps/<App>" (an app of the family by name) makes a card with the
// app's name and whether the device has it installed (the device bridge's installed packages,
// "com.tovak.<App>"). Every other key fails as the empty catalogue's do; there are no remote updates.
// Installed by the app in place of the empty catalogue. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "game/shell/config/content_catalog.h"

namespace tovak::game {

class MoreAppsCardCatalog final : public IContentCatalog {
 public:
  static constexpr std::string_view kKeyPrefix = "more_apps/";

  engine::Task<std::vector<std::string>> CheckForCatalogUpdates() override;
  engine::Task<void> UpdateCatalogs(std::vector<std::string> catalogs) override;
  std::shared_ptr<ContentInstance> InstantiateAsync(std::string key, engine::Transform* parent) override;
};

}  // namespace tovak::game
