/*
 * Answers each commit from a flag and counts the outcome; the table is ignored.
 */
#include "engine/prefs/memory_store.h"

namespace tovak::engine {

bool MemoryStore::Commit(const PrefTable&, std::string& error) {
  if (fail_saves_) {
    ++failed_save_count_;
    error = "failing saves on purpose";
    return false;
  }
  ++save_count_;
  return true;
}

}  // namespace tovak::engine
