/*
 * Opens the SQLite store that keeps the purchases, and turns a failed opening into one logged
 * error and a null result.
 */
#include "sdk/purchasing/purchases_file.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/prefs/sqlite_store.h"

namespace tovak::sdk::purchasing {

std::shared_ptr<engine::KeyValueStore> OpenPurchasesFile(const std::filesystem::path& file) {
  engine::SqliteStore::Opening opening = engine::SqliteStore::TryOpen(file);
  // A member of a local is not moved implicitly on return, hence the std::move.
  if (opening.store) return std::move(opening.store);
  const std::string where = "the purchasing service's file '" + file.string() + "'";
  // Both branches end in nullptr; only the message differs.
  if (opening.failure == engine::SqliteStore::OpenFailure::Damaged) {
    engine::Debug::LogError("Cannot start: " + where + " is damaged (" + opening.error +
                            ") and holds paid purchases not yet delivered; it is left as it is for a person to "
                            "repair or restore");
  } else {
    engine::Debug::LogError("Cannot start: " + where + " cannot be opened: " + opening.error);
  }
  return nullptr;
}

}  // namespace tovak::sdk::purchasing
