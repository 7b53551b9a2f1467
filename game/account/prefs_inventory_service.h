#pragma once
// PrefsInventoryService: the player's inventory kept in the key-value store under "owned_products".
// Main thread only.

#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/account/inventory.h"
#include "game/foundation/persistence/prefs_document.h"

namespace tovak::game {

// The map in the engine's key-value store under "owned_products": one JSON member per held product,
// named by the product type ({"Gem":{"product_type":0,"value":100}}), inside the {"d":value} text
// wrapper (PrefsUtils), each with its unsettled spend added back. Subtraction has no floor: an amount may
// go below 0 and stays held.
//
// Load: read on the main thread, parsed on a worker thread, merged on the main thread; amounts changed
// while the load ran are applied on top of the stored ones. A text that cannot be read is logged as an
// exception, or a member that cannot be read (unknown product name, not a product) is skipped with a
// warning; either way the text is copied under "owned_products_backup" with an error line before any
// save can replace it. A save asked for while the load runs waits for it.
class PrefsInventoryService final : public BaseInventoryService {
 public:
  PrefsInventoryService();
  engine::Task<void> InitializeAsync() override;
  // Adds to the held amount, or holds the product with the amount. True at once.
  engine::Task<bool> AddItemAsync(InventoryTransaction transaction, engine::CancellationToken token) override;
  // Subtracts from the held amount; true at once. Fails (std::logic_error) for a product not held.
  engine::Task<bool> SubtractItemAsync(InventoryTransaction transaction, engine::CancellationToken token) override;
  // isSync: serialised and stored at once; otherwise a copy is serialised on a worker thread and stored
  // from the main thread. A failure faults the task and keeps the previous stored text.
  engine::Task<void> Save(bool isSync, engine::CancellationToken token) override;
  // Marks the stored products changed: their JSON is written from the live map just before the next
  // commit (PrefsDocument), allocating nothing once warm.
  bool SaveAtNextCommit() override;
  // Appends the stored JSON of the products as they are now (the text Save stores).
  void AppendStoredJson(std::string& out) const;

 private:
  engine::Task<void> LoadAsync();
  engine::Task<void> SaveAfterLoadAsync(engine::Task<void> load, engine::CancellationToken token);
  engine::Task<void> SaveNow(bool isSync, engine::CancellationToken token);

  engine::Task<void> load_;
  PrefsDocument document_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
