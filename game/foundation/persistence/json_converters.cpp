/*
 * Reads booleans and doubles out of JSON values for the ReadJson template and builds its mismatch
 * error. Each reader switches on the stored JSON type, and a value that does not fit throws
 * std::invalid_argument, which goes on to the caller.
 */
#include "game/foundation/persistence/json_converters.h"

#include <algorithm>
#include <cctype>

namespace tovak::game::detail {

void ThrowMismatch(const nlohmann::json& in, std::string_view wanted) {
  // The message names the JSON type found, for example "Cannot read a JSON array as a boolean."
  throw std::invalid_argument("Cannot read a JSON " + std::string(in.type_name()) + " as " + std::string(wanted) + ".");
}

bool ReadBoolean(const nlohmann::json& in) {
  switch (in.type()) {
    case nlohmann::json::value_t::boolean:
      return in.get<bool>();
    case nlohmann::json::value_t::number_integer:
      return in.get<int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned:
      return in.get<uint64_t>() != 0;
    case nlohmann::json::value_t::string: {
      std::string text(numbers::TrimNumberSpace(in.get_ref<const std::string&>()));
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
      if (text == "true") return true;
      if (text == "false") return false;
      throw std::invalid_argument("String was not recognized as a valid Boolean.");
    }
    // Fractional numbers land here too: 1.0 is stored as a float and is refused, while the integer
    // 1 reads as true.
    default:
      ThrowMismatch(in, "a boolean");
  }
}

double ReadDouble(const nlohmann::json& in) {
  switch (in.type()) {
    case nlohmann::json::value_t::number_integer:
      return static_cast<double>(in.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<double>(in.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return in.get<double>();
    case nlohmann::json::value_t::string:
      if (const auto parsed = numbers::ParseDouble(in.get_ref<const std::string&>())) return *parsed;
      throw std::invalid_argument("Could not convert string to a number: " + in.get<std::string>() + ".");
    // Booleans and null are refused here, not read as 1 or 0.
    default:
      ThrowMismatch(in, "a number");
  }
}

}  // namespace tovak::game::detail
