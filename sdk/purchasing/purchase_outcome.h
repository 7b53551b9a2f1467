#pragma once
// PurchaseOutcome: what the service makes of the next purchase request, as tests and the app's options
// choose it: it succeeds, fails with one of the service's reasons, or stays pending (the payment is not
// settled, so nothing is delivered until it is).

#include <optional>
#include <string>
#include <string_view>

#include "sdk/purchasing/purchasing_types.h"

namespace tovak::sdk::purchasing {

enum class PurchaseOutcome {
  Success,
  Pending,
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};

// The failure reason of a failing outcome; none for Success and Pending.
std::optional<PurchaseFailureReason> FailureReasonOf(PurchaseOutcome outcome);
PurchaseOutcome FailingWith(PurchaseFailureReason reason);

// "success", "pending", "purchasing-unavailable", ..., "user-cancelled", ..., "unknown".
std::string_view PurchaseOutcomeName(PurchaseOutcome outcome);
// The outcome of exactly that name (case matters); none for any other text.
std::optional<PurchaseOutcome> ParsePurchaseOutcome(std::string_view name);
// Every name, in order, joined with '|': for usage texts and error lines.
std::string PurchaseOutcomeChoices();

}  // namespace tovak::sdk::purchasing
