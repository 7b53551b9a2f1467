#pragma once
// InventoryOperationBuilder: one inventory change, collected fluently and executed once:
//
//   auto done = inventory.CreateOperation().SubtractItems(spent.Items).WithReason(spent)
//                   .WithPlace(spent.Place).ExecuteAsync();
//
// Made only by IInventoryService::CreateOperation; main thread. The service must outlive the builder.

#include <concepts>
#include <memory>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/account/inventory_transaction.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

class IInventoryService;

class InventoryOperationBuilder {
 public:
  explicit InventoryOperationBuilder(IInventoryService& service) : service_(&service) {}

  std::vector<InventoryTransaction> Transactions;
  std::shared_ptr<const IEvent> Reason;  // a copy of the causing event, or null
  EconomyPlace Place = EconomyPlace::Play;
  bool Notify = true;

  // One Add (Subtract) transaction per item whose value is above 0, in the items' order; the others are
  // skipped.
  InventoryOperationBuilder& AddItems(const std::vector<ProductItem>& items);
  InventoryOperationBuilder& SubtractItems(const std::vector<ProductItem>& items);
  // Appended unchanged.
  InventoryOperationBuilder& WithTransaction(const InventoryTransaction& transaction);
  InventoryOperationBuilder& WithTransactions(const std::vector<InventoryTransaction>& transactions);
  // Keeps a copy of the event, so the operation and its InventoryUpdateEvent never point at a message
  // that is gone once its delivery ends.
  template <std::derived_from<IEvent> Event>
  InventoryOperationBuilder& WithReason(const Event& reason) {
    return WithReason(std::make_shared<const Event>(reason));
  }
  InventoryOperationBuilder& WithReason(std::shared_ptr<const IEvent> reason);
  InventoryOperationBuilder& WithPlace(EconomyPlace place);
  InventoryOperationBuilder& WithNotification(bool notify);

  // False at once, touching nothing, without transactions; otherwise the service's UpdateInventoryAsync
  // of this builder. The transactions move into the operation (a builder is executed once), so the
  // builder may go away before the task is done.
  engine::Task<bool> ExecuteAsync(engine::CancellationToken token = {});

  IInventoryService& Service() const { return *service_; }

 private:
  InventoryOperationBuilder& Append(OperationType operation, const std::vector<ProductItem>& items);

  IInventoryService* service_;
};

}  // namespace tovak::game
