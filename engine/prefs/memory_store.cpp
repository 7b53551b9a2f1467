#include "engine/prefs/memory_store.h"

#include "engine/core/debug.h"

namespace tovak::engine {

bool MemoryStore::Commit(const PrefTable&) {
  if (fail_saves_) {
    Debug::LogError("MemoryStore: save failed (failing saves on purpose)");
    return false;
  }
  ++save_count_;
  return true;
}

}  // namespace tovak::engine
