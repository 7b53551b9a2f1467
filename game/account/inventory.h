#pragma once
// The player's inventory: amounts per product type (the gem balance is the amount of Gem). Every change
// is one operation (inventory_operation_builder.h) applied by UpdateInventoryAsync, which raises one
// InventoryUpdateEvent carrying its transactions when asked to notify.
//
// Index: IInventoryService; BaseInventoryService (the map and the operation rules). The stored inventory,
// PrefsInventoryService, has its own header (prefs_inventory_service.h).
//
// Threading: main thread. The stored inventory completes every operation at once, so the amounts and the
// InventoryUpdateEvent are up to date before the raising code continues.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/account/inventory_operation_builder.h"
#include "game/account/inventory_transaction.h"
#include "game/foundation/events/event.h"
#include "game/foundation/collections/ordered_map.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

// At most one entry per product type, in the order the products were first held.
using OwnedProductMap = OrderedMap<ProductType, ProductItem>;

class IInventoryService {
 public:
  virtual ~IInventoryService() = default;

  virtual const OwnedProductMap& OwnedProducts() const = 0;
  virtual engine::Task<void> InitializeAsync() = 0;
  // The builder's transactions, reason, place and notify flag, passed to the form below.
  virtual engine::Task<bool> UpdateInventoryAsync(InventoryOperationBuilder builder, engine::CancellationToken token) = 0;
  virtual engine::Task<bool> UpdateInventoryAsync(std::vector<InventoryTransaction> transactions,
                                                  std::shared_ptr<const IEvent> reason, EconomyPlace place, bool notify,
                                                  engine::CancellationToken token) = 0;
  virtual engine::Task<bool> AddItemAsync(InventoryTransaction transaction, engine::CancellationToken token) = 0;
  virtual engine::Task<bool> SubtractItemAsync(InventoryTransaction transaction, engine::CancellationToken token) = 0;
  virtual engine::Task<void> Save(bool isSync, engine::CancellationToken token) = 0;
  // Has the products written into the store by the next commit, as they are then; false when that cannot
  // be promised yet (a load still runs, or the service does not write at commits: Save then).
  virtual bool SaveAtNextCommit();
  // The held product (valid until the inventory next changes), or null.
  virtual const IProductModel* GetProduct(ProductType type) const = 0;
  virtual int64_t GetProductValue(ProductType type) const = 0;  // 0 when not held
  virtual InventoryOperationBuilder CreateOperation() = 0;
  // Empties the map; storage is not touched.
  virtual void Dispose() = 0;
  // An amount already taken off the held one for something whose outcome is not settled yet (a round's
  // bet): saves store the held amount with it added back, so a kill before the outcome finds the amount
  // as it was before. Replaces the earlier one; 0 releases it.
  virtual void SetUnsettledSpend(ProductType type, int64_t amount) = 0;
  virtual int64_t UnsettledSpend(ProductType type) const = 0;
};

class BaseInventoryService : public IInventoryService {
 public:
  BaseInventoryService() = default;
  BaseInventoryService(const BaseInventoryService&) = delete;
  BaseInventoryService& operator=(const BaseInventoryService&) = delete;

  const OwnedProductMap& OwnedProducts() const override { return products_; }
  engine::Task<bool> UpdateInventoryAsync(InventoryOperationBuilder builder, engine::CancellationToken token) override;
  // Checks every step first: a Subtract of a product neither held nor added by an earlier step, an
  // amount that would leave the 64-bit range or an unknown operation refuses the whole operation (logged
  // as an exception, e.g. "User does not own product SpecialWheel"): nothing changes, no event, false.
  // Otherwise starts the steps in order, waits for them, raises InventoryUpdateEvent when `notify`, and
  // completes with whether every step reported true. A step that fails is logged; the result is then
  // false and no event is raised.
  engine::Task<bool> UpdateInventoryAsync(std::vector<InventoryTransaction> transactions,
                                          std::shared_ptr<const IEvent> reason, EconomyPlace place, bool notify,
                                          engine::CancellationToken token) override;
  const IProductModel* GetProduct(ProductType type) const override;
  int64_t GetProductValue(ProductType type) const override;
  // The builder starts with the transaction list the last applied operation gave back, emptied, so a
  // steady stream of operations allocates none.
  InventoryOperationBuilder CreateOperation() override;
  void Dispose() override { products_.clear(); }
  void SetUnsettledSpend(ProductType type, int64_t amount) override;
  int64_t UnsettledSpend(ProductType type) const override;

  // A finished task of the value; shared, so handing one out allocates nothing.
  static engine::Task<bool> CompletedWith(bool value);

 protected:
  OwnedProductMap& MutableProducts() { return products_; }

 private:
  std::exception_ptr Refusal(const std::vector<InventoryTransaction>& transactions) const;
  // Raises the update; its transaction list comes back here for the next operation. False when it threw.
  bool RaiseUpdate(std::vector<InventoryTransaction> transactions, std::shared_ptr<const IEvent> reason, EconomyPlace place);

  OwnedProductMap products_;
  std::vector<InventoryTransaction> spare_transactions_;
  OrderedMap<ProductType, int64_t> unsettled_;
};

}  // namespace tovak::game
