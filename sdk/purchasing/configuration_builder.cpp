/*
 * Keeps the configured products in a vector in the order their ids were first added, and finds
 * them by comparing ids exactly.
 */
#include "sdk/purchasing/configuration_builder.h"

#include <stdexcept>

namespace tovak::sdk::purchasing {

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
  if (id.empty()) throw std::invalid_argument("A product needs an id");
  for (ProductDefinition& product : products_) {
    if (product.id == id) {
      product.type = type;
      return *this;
    }
  }
  products_.push_back({id, type});
  return *this;
}

// The pointer leads into the list, so a later AddProduct can invalidate it.
const ProductDefinition* ConfigurationBuilder::Find(const std::string& id) const {
  for (const ProductDefinition& product : products_)
    if (product.id == id) return &product;
  return nullptr;
}

}  // namespace tovak::sdk::purchasing
