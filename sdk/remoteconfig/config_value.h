#pragma once
// ConfigValue: one value the remote-configuration service holds, read as the type the caller asks for.
//
// The service keeps the JSON value the server sent. Typed reads:
//   StringValue    a text as it is; any other value as its compact JSON ("12", "true", "{\"a\":1}")
//   LongValue      a whole number, or a text that reads as one ("42", " -7 ")
//   BooleanValue   true/false, a number (not zero is true), or the text "true"/"false" in any letter case
//   DoubleValue    a number, or a text that reads as one
//   ByteArrayValue the bytes of StringValue
// A value that does not read as the asked type throws std::invalid_argument (a whole number beyond 64 bits:
// std::overflow_error), so the caller can fall back to its default. Immutable, so any thread may read it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tovak::sdk::remoteconfig {

class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(nlohmann::json raw) : raw_(std::move(raw)) {}

  std::string StringValue() const;
  int64_t LongValue() const;
  bool BooleanValue() const;
  double DoubleValue() const;
  std::vector<uint8_t> ByteArrayValue() const;

  const nlohmann::json& Raw() const { return raw_; }
  friend bool operator==(const ConfigValue&, const ConfigValue&) = default;

 private:
  nlohmann::json raw_;
};

// Key to value, ordered by key.
using ConfigValues = std::map<std::string, ConfigValue, std::less<>>;

}  // namespace tovak::sdk::remoteconfig
