/*
 * Applies a list of add and subtract steps as one operation and announces it with a single event.
 * The whole list is checked first, then the steps are started in order; if they finish at once the
 * result is returned directly, otherwise a coroutine awaits the remaining ones. Refusals, step
 * failures and exceptions from raising the event are logged and reported as false. A spare
 * transaction buffer circulates between the event and the next operation to save allocations.
 */
#include "game/account/inventory.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/checked_math.h"

namespace tovak::game {

namespace {

// Takes the event by reference so that RaiseUpdate can recover its transaction buffer afterwards,
// even when raising it threw.
bool RaiseInventoryUpdate(InventoryUpdateEvent& update) {
  try {
    Raise(update);
    return true;
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
    return false;
  }
}

// The rest of an operation whose steps did not all finish at once.
engine::Task<bool> FinishUpdateAsync(std::vector<engine::Task<bool>> pending, std::vector<InventoryTransaction> transactions,
                                     std::shared_ptr<const IEvent> reason, EconomyPlace place, bool notify, bool succeeded,
                                     std::exception_ptr failure) {
  // The steps were started before this coroutine, so this only collects their results. The
  // parameters are taken by value because references could dangle once the coroutine has suspended
  // and its caller has returned.
  for (engine::Task<bool>& step : pending) {
    try {
      // The await is kept apart from the && below: joined into one expression, it would be skipped
      // once succeeded is false.
      const bool stepSucceeded = co_await step;
      succeeded = succeeded && stepSucceeded;
    } catch (...) {
      // The first failure is the one kept for the log; the remaining steps are still awaited.
      if (!failure) failure = std::current_exception();
    }
  }
  // A failure ends the operation without an event, while a step that merely returned false still
  // lets the event go out.
  if (failure) {
    engine::Debug::LogException(failure);
    co_return false;
  }
  if (notify) {
    InventoryUpdateEvent update(std::move(transactions), std::move(reason), place);
    if (!RaiseInventoryUpdate(update)) co_return false;
  }
  co_return succeeded;
}

}  // namespace

bool IInventoryService::SaveAtNextCommit() { return false; }

// Hands out copies of two shared finished tasks, so an operation that completes at once need not
// build a new one.
engine::Task<bool> BaseInventoryService::CompletedWith(bool value) {
  static const engine::Task<bool> kTrue = engine::Task<bool>::FromResult(true);
  static const engine::Task<bool> kFalse = engine::Task<bool>::FromResult(false);
  return value ? kTrue : kFalse;
}

InventoryOperationBuilder BaseInventoryService::CreateOperation() {
  InventoryOperationBuilder builder(*this);
  // Clearing drops the old steps but keeps the capacity, which the move then passes to the
  // builder.
  spare_transactions_.clear();
  builder.Transactions = std::move(spare_transactions_);
  return builder;
}

bool BaseInventoryService::RaiseUpdate(std::vector<InventoryTransaction> transactions, std::shared_ptr<const IEvent> reason,
                                       EconomyPlace place) {
  InventoryUpdateEvent update(std::move(transactions), std::move(reason), place);
  const bool raised = RaiseInventoryUpdate(update);
  // The handlers have run by now, so the buffer can be taken back. The larger one is kept: a
  // capacity of 8 replaces one of 4, but not the reverse.
  if (update.Transactions.capacity() > spare_transactions_.capacity()) spare_transactions_ = std::move(update.Transactions);
  return raised;
}

const IProductModel* BaseInventoryService::GetProduct(ProductType type) const {
  const auto found = products_.find(type);
  return found == products_.end() ? nullptr : &found->second;
}

// Gives 0 both for a product that is not held and for one held with value 0; callers that must
// tell them apart need GetProduct.
int64_t BaseInventoryService::GetProductValue(ProductType type) const {
  const IProductModel* product = GetProduct(type);
  return product ? product->Value() : 0;
}

// The amount replaces the earlier one and is not added to it: setting 50 and then 30 leaves 30.
void BaseInventoryService::SetUnsettledSpend(ProductType type, int64_t amount) {
  // NOTE: a released spend stays as 0, so holding and releasing one every round allocates nothing.
  if (const auto found = unsettled_.find(type); found != unsettled_.end()) {
    found->second = amount;
  } else if (amount != 0) {
    unsettled_.insert_or_assign(type, amount);
  }
}

int64_t BaseInventoryService::UnsettledSpend(ProductType type) const {
  const auto found = unsettled_.find(type);
  return found == unsettled_.end() ? 0 : found->second;
}

engine::Task<bool> BaseInventoryService::UpdateInventoryAsync(InventoryOperationBuilder builder, engine::CancellationToken token) {
  return UpdateInventoryAsync(std::move(builder.Transactions), std::move(builder.Reason), builder.Place, builder.Notify,
                              std::move(token));
}

// Returns the reason to refuse, or null when the steps may run. Each step is judged on the state
// its predecessors would leave: for a product not yet held, adding 5 and then subtracting 3
// passes, while the reverse order is refused at its first step.
std::exception_ptr BaseInventoryService::Refusal(const std::vector<InventoryTransaction>& transactions) const {
  for (size_t i = 0; i < transactions.size(); ++i) {
    const InventoryTransaction& step = transactions[i];
    const ProductType type = step.ProductType();
    // This test must come first, since the code below and the loop that runs the steps treat
    // whatever is not Add as a subtraction.
    if (step.Operation() != OperationType::Add && step.Operation() != OperationType::Subtract)
      return std::make_exception_ptr(
          std::invalid_argument("Unknown inventory operation " + std::to_string(static_cast<int32_t>(step.Operation()))));
    // The product's state just before this step. NOTE: the earlier steps were checked already, so
    // replaying them cannot overflow.
    bool held = GetProduct(type) != nullptr;
    int64_t value = GetProductValue(type);
    for (size_t j = 0; j < i; ++j) {
      const InventoryTransaction& earlier = transactions[j];
      if (earlier.ProductType() != type) continue;
      // An earlier Add makes the product held; an earlier subtraction lowers the value but leaves
      // it held, even at 0.
      if (earlier.Operation() == OperationType::Add) {
        held = true;
        value += earlier.Amount();
      } else {
        value -= earlier.Amount();
      }
    }
    if (step.Operation() == OperationType::Subtract && !held)
      return std::make_exception_ptr(std::logic_error("User does not own product " + ProductTypeName(type)));
    const std::optional<int64_t> after = step.Operation() == OperationType::Add ? CheckedAdd(value, step.Amount())
                                                                                 : CheckedSubtract(value, step.Amount());
    if (!after)
      return std::make_exception_ptr(std::overflow_error("The amount of product " + ProductTypeName(type) + " would overflow"));
  }
  return nullptr;
}

engine::Task<bool> BaseInventoryService::UpdateInventoryAsync(std::vector<InventoryTransaction> transactions,
                                                              std::shared_ptr<const IEvent> reason, EconomyPlace place,
                                                              bool notify, engine::CancellationToken token) {
  // NOTE: every step is checked before the first one runs, so a refused operation changes nothing that
  // would then go unannounced.
  if (const std::exception_ptr refusal = Refusal(transactions)) {
    engine::Debug::LogException(refusal);
    return CompletedWith(false);
  }
  bool succeeded = true;
  std::exception_ptr failure;
  std::vector<engine::Task<bool>> pending;  // stays empty, allocating nothing, for the stored inventory
  for (const InventoryTransaction& step : transactions) {
    engine::Task<bool> started;
    // A step that throws before returning a task is turned into a failed task, so both kinds of
    // failure take the same path and the later steps still start.
    try {
      started = step.Operation() == OperationType::Add ? AddItemAsync(step, token) : SubtractItemAsync(step, token);
    } catch (...) {
      started = engine::Task<bool>::FromException(std::current_exception());
    }
    // The order of these tests matters: Result is read only from a task that has completed without
    // an exception.
    if (!started.IsCompleted()) {
      pending.push_back(std::move(started));
    } else if (const std::exception_ptr error = started.Exception()) {
      if (!failure) failure = error;
    } else {
      succeeded = succeeded && started.Result();
    }
  }
  // The outcome so far goes along, so steps that already finished count in the final result.
  // Moving the transactions is possible here because the loop over them has ended.
  if (!pending.empty())
    return FinishUpdateAsync(std::move(pending), std::move(transactions), std::move(reason), place, notify, succeeded,
                             failure);
  if (failure) {
    engine::Debug::LogException(failure);
    return CompletedWith(false);
  }
  // The steps have run by now, so a false caused by the event does not mean that the inventory is
  // unchanged.
  if (notify && !RaiseUpdate(std::move(transactions), std::move(reason), place)) return CompletedWith(false);
  return CompletedWith(succeeded);
}

}  // namespace tovak::game
