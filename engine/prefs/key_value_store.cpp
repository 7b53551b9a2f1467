/*
 * Holds the base destructors and a default that offers no separate save.
 */
#include "engine/prefs/key_value_store.h"

namespace tovak::engine {

KeyValueStore::~KeyValueStore() = default;
PendingSave::~PendingSave() = default;

std::unique_ptr<PendingSave> KeyValueStore::TakeSave() { return nullptr; }

}  // namespace tovak::engine
