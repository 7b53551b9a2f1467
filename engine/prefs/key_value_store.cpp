#include "engine/prefs/key_value_store.h"

namespace tovak::engine {

KeyValueStore::~KeyValueStore() = default;

}  // namespace tovak::engine
