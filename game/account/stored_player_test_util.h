#pragma once
// What a store holds of the player, read back as the next start reads it: the gem balance and the bag
// of player data (the marks: "fs", "rpru", ...). For kill tests (engine/prefs/store_kill_test_util.h),
// which check it against what the killed run had shown. Main thread, while no other code uses the
// engine's prefs facade.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/key_value_store.h"
#include "engine/prefs/prefs.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game::testing {

struct StoredPlayer {
  bool hasInventory = false;
  int64_t gems = 0;  // 0 without an inventory or without gems in it
  nlohmann::json properties = nlohmann::json::object();  // the bag; empty when none is stored

  // The bag's value of `key` as T; `otherwise` when absent.
  template <class T>
  T Property(const std::string& key, T otherwise) const {
    const auto found = properties.find(key);
    return found == properties.end() || found->is_null() ? otherwise : found->get<T>();
  }
};

// Points the prefs facade at `store` only for the read; the facade is left with no store.
inline StoredPlayer ReadStoredPlayer(std::shared_ptr<engine::KeyValueStore> store) {
  engine::Prefs::SetStore(std::move(store));
  PrefsUtils::ClearCacheForTests();
  StoredPlayer player;
  const std::string bag = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "");
  if (!bag.empty()) player.properties = nlohmann::json::parse(bag);
  const std::string owned = PrefsUtils::GetValue<std::string>(PrefsKeys::Inventory::OwnedProducts, "");
  if (!owned.empty()) {
    player.hasInventory = true;
    const nlohmann::json products = nlohmann::json::parse(owned);
    if (products.contains("Gem")) player.gems = products["Gem"].value("value", int64_t{0});
  }
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  return player;
}

}  // namespace tovak::game::testing
