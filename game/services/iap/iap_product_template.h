#pragma once
// IAPProductTemplate: what the purchasing service says of one product it offers, in the player's
// language and currency.

#include <string>

namespace tovak::game {

struct IAPProductTemplate {
  IAPProductTemplate(std::string title, std::string formatedPrice, std::string currencyCode, std::string productId,
                     double price, float tax, std::string storeName)
      : Title(std::move(title)),
        FormatedPrice(std::move(formatedPrice)),
        CurrencyCode(std::move(currencyCode)),
        ProductId(std::move(productId)),
        Price(price),
        Tax(tax),
        StoreName(std::move(storeName)) {}

  std::string Title;
  std::string FormatedPrice;  // ready to show
  std::string CurrencyCode;   // ISO 4217
  std::string ProductId;
  double Price = 0;
  float Tax = 0;
  std::string StoreName;

  // "[IAPProductTemplate: Title=..., FormatedPrice=..., ..., StoreName=...]", numbers in the current culture.
  std::string ToString() const;
};

}  // namespace tovak::game
