#pragma once
// The inventory's bus messages. Registered by RegisterAccountEvents() (account_events.h).

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "game/account/inventory_transaction.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

// Grants products to the player (any product type, despite the name); the account adds the items.
struct GemPurchasedEvent final : EconomyEvent {
  TOVAK_EVENT(GemPurchasedEvent, EventNames::GemPurchased, true)
  GemPurchasedEvent() = default;
  GemPurchasedEvent(std::vector<ProductItem> items, EconomyPlace place) : EconomyEvent(std::move(items), place) {}
};

// One applied inventory operation: its transactions in order, the event that caused it and where it
// comes from. A self-contained value: Reason is the operation's own immutable copy of the causing event.
struct InventoryUpdateEvent final : IEvent {
  TOVAK_EVENT(InventoryUpdateEvent, EventNames::InventoryUpdate, false)
  InventoryUpdateEvent() = default;
  InventoryUpdateEvent(std::vector<InventoryTransaction> transactions, std::shared_ptr<const IEvent> reason,
                       EconomyPlace place)
      : Transactions(std::move(transactions)), Reason(std::move(reason)), Place(place) {}

  std::vector<InventoryTransaction> Transactions;
  std::shared_ptr<const IEvent> Reason;
  EconomyPlace Place = EconomyPlace::Play;

  // The reason's event name; empty without a reason.
  std::string_view ReasonName() const { return Reason ? Reason->EventName() : std::string_view(); }
  bool ContainsProduct(ProductType type) const {
    for (const InventoryTransaction& transaction : Transactions)
      if (transaction.ProductType() == type) return true;
    return false;
  }
};

}  // namespace tovak::game
