#pragma once
// The purchasing service's vocabulary: product kinds, the reasons it gives for a failed initialisation or
// purchase, and the product as the service describes it.

#include <optional>
#include <string>
#include <string_view>

namespace tovak::sdk::purchasing {

// The name the service gives itself; it also stands in every receipt.
inline constexpr std::string_view kStoreName = "TovakStore";

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class PurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};

// The listener's answer to a delivered purchase: Complete finishes the transaction at once; Pending keeps
// it with the service (and delivers it again at every start) until the game confirms it.
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

// The member names: "Consumable", "NoProductsAvailable", "UserCancelled", ...
std::string_view ProductTypeName(ProductType type);
std::string_view InitializationFailureReasonName(InitializationFailureReason reason);
std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason);

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

// What the store shows of a product, in the player's language and currency.
struct ProductMetadata {
  std::string localizedTitle;
  std::string localizedPriceString;  // ready to show, e.g. "$0.99"
  std::string isoCurrencyCode;       // ISO 4217
  double localizedPrice = 0;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  // The unconfirmed transaction of the product, when it has one: its id and its receipt text.
  std::string transactionId;
  std::string receipt;
  bool hasReceipt() const { return !receipt.empty(); }
};

struct PurchaseFailureDescription {
  std::string productId;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;
};

}  // namespace tovak::sdk::purchasing
