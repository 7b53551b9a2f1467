/*
 * Gathers the steps of one inventory change and hands them to the service the builder was made
 * for. Each setter changes the builder in place and returns it, so calls chain in one expression.
 * Steps accumulate in call order, while a second reason, place or notify flag replaces the first.
 * ExecuteAsync comes last, as it moves the builder's contents out.
 */
#include "game/account/inventory_operation_builder.h"

#include <utility>

#include "game/account/inventory.h"

namespace tovak::game {

InventoryOperationBuilder& InventoryOperationBuilder::Append(OperationType operation, const std::vector<ProductItem>& items) {
  // Values of 0, -5 and 7 append a single transaction of 7.
  for (const ProductItem& item : items)
    if (item.Value() > 0) Transactions.emplace_back(operation, item.ProductType(), item.Value());
  return *this;
}

InventoryOperationBuilder& InventoryOperationBuilder::AddItems(const std::vector<ProductItem>& items) {
  return Append(OperationType::Add, items);
}

InventoryOperationBuilder& InventoryOperationBuilder::SubtractItems(const std::vector<ProductItem>& items) {
  return Append(OperationType::Subtract, items);
}

InventoryOperationBuilder& InventoryOperationBuilder::WithTransaction(const InventoryTransaction& transaction) {
  Transactions.push_back(transaction);
  return *this;
}

InventoryOperationBuilder& InventoryOperationBuilder::WithTransactions(const std::vector<InventoryTransaction>& transactions) {
  Transactions.insert(Transactions.end(), transactions.begin(), transactions.end());
  return *this;
}

InventoryOperationBuilder& InventoryOperationBuilder::WithReason(std::shared_ptr<const IEvent> reason) {
  Reason = std::move(reason);
  return *this;
}

InventoryOperationBuilder& InventoryOperationBuilder::WithPlace(EconomyPlace place) {
  Place = place;
  return *this;
}

InventoryOperationBuilder& InventoryOperationBuilder::WithNotification(bool notify) {
  Notify = notify;
  return *this;
}

engine::Task<bool> InventoryOperationBuilder::ExecuteAsync(engine::CancellationToken token) {
  // An operation whose items were all filtered out ends here, before the service could raise an
  // event.
  if (Transactions.empty()) return BaseInventoryService::CompletedWith(false);
  // Taken before the builder is moved from, so the call does not read a moved-from object.
  IInventoryService& service = *service_;
  return service.UpdateInventoryAsync(std::move(*this), std::move(token));
}

}  // namespace tovak::game
