#pragma once
// The results the store facade reports: one store initialisation (LoadStoreCompleteArgs) and one
// purchase (PurchaseCompleteArgs). Both are immutable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/purchasing/purchasing_types.h"

namespace tovak::game {

using PurchaseFailureReason = sdk::purchasing::PurchaseFailureReason;
// The purchasing service's product kinds (not the game's ProductType).
using StoreProductType = sdk::purchasing::ProductType;

class LoadStoreCompleteArgs {
 public:
  static constexpr std::string_view kLanguageErrorMessageKey = "GOOGLE_PLAY_CONNECTION_ERROR";
  static constexpr std::string_view kLanguageErrorTitleKey = "CONNECT_ERROR_TITLE";

  explicit LoadStoreCompleteArgs(bool isSuccess, std::optional<std::string> error = std::nullopt, int32_t errorCode = -1)
      : is_success_(isSuccess), error_(std::move(error)), error_code_(errorCode) {}

  bool IsSuccess() const { return is_success_; }
  // None on success; the name of the service's initialisation-failure reason otherwise.
  const std::optional<std::string>& Error() const { return error_; }
  // -1 on success; the reason's number otherwise.
  int32_t ErrorCode() const { return error_code_; }
  std::string_view LanguageErrorMessageKey() const { return kLanguageErrorMessageKey; }
  std::string_view LanguageErrorTitleKey() const { return kLanguageErrorTitleKey; }

 private:
  bool is_success_;
  std::optional<std::string> error_;
  int32_t error_code_;
};

class PurchaseCompleteArgs {
 public:
  PurchaseCompleteArgs(std::string productId, std::optional<std::string> receipt, bool isProduction,
                       std::optional<PurchaseFailureReason> failedReason, std::string transactionId = {})
      : product_id_(std::move(productId)),
        receipt_(std::move(receipt)),
        is_production_(isProduction),
        failed_reason_(failedReason),
        transaction_id_(std::move(transactionId)) {}

  // None on success.
  const std::optional<PurchaseFailureReason>& FailedReason() const { return failed_reason_; }
  // Empty for a failure without a product.
  const std::string& ProductId() const { return product_id_; }
  bool IsProduction() const { return is_production_; }
  // The service's receipt on success; none on failure.
  const std::optional<std::string>& Receipt() const { return receipt_; }
  // The service's id of the paid transaction on success, empty on failure. The same transaction can be
  // reported again in a later run until it is confirmed, so a granter keeps the ids it has granted.
  const std::string& TransactionId() const { return transaction_id_; }
  bool IsSuccess() const { return !failed_reason_.has_value(); }

 private:
  std::string product_id_;
  std::optional<std::string> receipt_;
  bool is_production_;
  std::optional<PurchaseFailureReason> failed_reason_;
  std::string transaction_id_;
};

}  // namespace tovak::game
