#pragma once
// The game's key-value store in memory for one test, with the typed persistence's cache emptied when the
// test starts and ends.

#include <memory>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game::testing {

struct MemoryPrefs {
  MemoryPrefs() {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
  }
  ~MemoryPrefs() {
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }
  MemoryPrefs(const MemoryPrefs&) = delete;
  MemoryPrefs& operator=(const MemoryPrefs&) = delete;

  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

}  // namespace tovak::game::testing
