#pragma once
// A test's prefs on a store in memory, committed on the writer thread at the frame ends of a test world's
// engine, with the typed persistence's cache emptied when they are made and when they go. Declare it after
// the world, so the prefs detach before the engine goes.

#include <memory>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::app::testing {

struct WriterThreadPrefs {
  explicit WriterThreadPrefs(engine::testing::World& world) {
    engine::Prefs::SetStore(store);
    game::PrefsUtils::ClearCacheForTests();
    engine::Prefs::AttachTo(world.GetEngine(), engine::PrefsCommit::OnWriterThread);
  }
  ~WriterThreadPrefs() {
    engine::Prefs::Detach();
    game::PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }
  WriterThreadPrefs(const WriterThreadPrefs&) = delete;
  WriterThreadPrefs& operator=(const WriterThreadPrefs&) = delete;

  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
};

}  // namespace tovak::app::testing
