/*
 * One table pairs the outcomes with their texts, and naming, parsing and the list of choices all
 * read it, so they cannot disagree. A switch maps outcomes to failure reasons. The way back from a
 * reason runs that switch over the table, so there is no second mapping to keep in step.
 */
#include "sdk/purchasing/purchase_outcome.h"

#include <array>
#include <utility>

namespace tovak::sdk::purchasing {
namespace {

// A new outcome needs a row here and a larger array size, besides its case in FailureReasonOf;
// without the row its name comes out as "unknown" and its text does not parse.
constexpr std::array<std::pair<PurchaseOutcome, std::string_view>, 10> kNames{{
    {PurchaseOutcome::Success, "success"},
    {PurchaseOutcome::Pending, "pending"},
    {PurchaseOutcome::PurchasingUnavailable, "purchasing-unavailable"},
    {PurchaseOutcome::ExistingPurchasePending, "existing-purchase-pending"},
    {PurchaseOutcome::ProductUnavailable, "product-unavailable"},
    {PurchaseOutcome::SignatureInvalid, "signature-invalid"},
    {PurchaseOutcome::UserCancelled, "user-cancelled"},
    {PurchaseOutcome::PaymentDeclined, "payment-declined"},
    {PurchaseOutcome::DuplicateTransaction, "duplicate-transaction"},
    {PurchaseOutcome::Unknown, "unknown"},
}};

}  // namespace

std::optional<PurchaseFailureReason> FailureReasonOf(PurchaseOutcome outcome) {
  switch (outcome) {
    case PurchaseOutcome::Success:
    case PurchaseOutcome::Pending: return std::nullopt;
    case PurchaseOutcome::PurchasingUnavailable: return PurchaseFailureReason::PurchasingUnavailable;
    case PurchaseOutcome::ExistingPurchasePending: return PurchaseFailureReason::ExistingPurchasePending;
    case PurchaseOutcome::ProductUnavailable: return PurchaseFailureReason::ProductUnavailable;
    case PurchaseOutcome::SignatureInvalid: return PurchaseFailureReason::SignatureInvalid;
    case PurchaseOutcome::UserCancelled: return PurchaseFailureReason::UserCancelled;
    case PurchaseOutcome::PaymentDeclined: return PurchaseFailureReason::PaymentDeclined;
    case PurchaseOutcome::DuplicateTransaction: return PurchaseFailureReason::DuplicateTransaction;
    case PurchaseOutcome::Unknown: return PurchaseFailureReason::Unknown;
  }
  // Only a value outside the enumerators gets here, such as one cast from an integer.
  return PurchaseFailureReason::Unknown;
}

// Success and Pending can never match: their empty optional does not equal a reason.
PurchaseOutcome FailingWith(PurchaseFailureReason reason) {
  for (const auto& [outcome, name] : kNames)
    if (FailureReasonOf(outcome) == reason) return outcome;
  return PurchaseOutcome::Unknown;
}

std::string_view PurchaseOutcomeName(PurchaseOutcome outcome) {
  for (const auto& [candidate, name] : kNames)
    if (candidate == outcome) return name;
  return "unknown";
}

std::optional<PurchaseOutcome> ParsePurchaseOutcome(std::string_view name) {
  for (const auto& [outcome, candidate] : kNames)
    if (candidate == name) return outcome;
  return std::nullopt;
}

std::string PurchaseOutcomeChoices() {
  std::string choices;
  for (const auto& [outcome, name] : kNames) {
    if (!choices.empty()) choices += '|';
    choices += name;
  }
  return choices;
}

}  // namespace tovak::sdk::purchasing
