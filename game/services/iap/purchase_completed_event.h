#pragma once
// PurchaseCompletedEvent: raised on the bus by the account for a store purchase it grants; the reason of
// that grant's inventory operation. Registered by RegisterServicesEvents().

#include <optional>
#include <string>
#include <utility>

#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/services/iap/iap_args.h"

namespace tovak::game {

struct PurchaseCompletedEvent final : IEvent {
  TOVAK_EVENT(PurchaseCompletedEvent, EventNames::PurchaseCompleted, false)
  explicit PurchaseCompletedEvent(PurchaseCompleteArgs args) : Args(std::move(args)) {}

  PurchaseCompleteArgs Args;

  const std::optional<PurchaseFailureReason>& FailedReason() const { return Args.FailedReason(); }
  const std::string& ProductId() const { return Args.ProductId(); }
  bool IsProduction() const { return Args.IsProduction(); }
  const std::optional<std::string>& Receipt() const { return Args.Receipt(); }
  const std::string& TransactionId() const { return Args.TransactionId(); }
  bool IsSuccess() const { return Args.IsSuccess(); }
};

}  // namespace tovak::game
