#pragma once
// ConfigurationBuilder: the products the game asks the service for, handed to it at every initialisation.

#include <string>
#include <vector>

#include "sdk/purchasing/purchasing_types.h"

namespace tovak::sdk::purchasing {

class ConfigurationBuilder {
 public:
  // A repeated id keeps its place and takes the latest type, so each product is asked for once.
  // std::invalid_argument for an empty id.
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);

  const std::vector<ProductDefinition>& Products() const { return products_; }
  const ProductDefinition* Find(const std::string& id) const;

 private:
  std::vector<ProductDefinition> products_;
};

}  // namespace tovak::sdk::purchasing
