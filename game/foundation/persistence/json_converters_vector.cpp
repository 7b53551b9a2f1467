/*
 * Turns engine vectors into JSON and back, with one coordinate parser shared by the single-vector
 * and the list readers. Vector2Converter and Vector3Converter supply the member names, while the
 * base template handles the object check and calls back here. The list converter does its own
 * walk: it rounds on writing and skips elements it cannot use on reading. A bad coordinate throws
 * out of each of these readers, so no partly read vector is returned.
 */
#include "game/foundation/persistence/json_converters_vector.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "game/foundation/persistence/json_converters_numbers.h"

namespace tovak::game {

namespace detail {

// The parser stores non-negative integers as number_unsigned and negative ones as number_integer,
// so both cases are needed. The cast to float keeps 24 significant bits: 16777217 becomes
// 16777216.
float CoordinateFromJson(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
      return static_cast<float>(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<float>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return numbers::ToFloat(value.get<double>());
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? 1.0f : 0.0f;
    case nlohmann::json::value_t::null:
      return 0.0f;
    case nlohmann::json::value_t::string:
      if (const auto parsed = numbers::ParseDouble(value.get_ref<const std::string&>())) return numbers::ToFloat(*parsed);
      throw std::invalid_argument("Input string was not in a correct format.");
    default:
      throw std::invalid_argument(std::string("Cannot read a JSON ") + value.type_name() + " as a coordinate.");
  }
}

// `digits` indexes the table of powers directly, so callers must keep it in range. With 2 digits,
// 0.125 scales to 12.5, the tie goes to the even 12, and 0.12 comes back.
double RoundToDecimals(double value, int32_t digits) {
  // NOTE: only values below 1e16 are rounded; larger ones have no fraction a double could hold.
  if (std::fabs(value) >= 1e16) return value;
  constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double power = kPowers[digits];
  return numbers::RoundHalfEven(value * power) / power;
}

}  // namespace detail

void Vector2Converter::WriteVectorProperties(OrderedJson& out, const engine::Vector2& value) const {
  out["x"] = numbers::FloatForJson(value.x);
  out["y"] = numbers::FloatForJson(value.y);
}

Vector2Converter::Coordinates Vector2Converter::ReadVectorProperties(const nlohmann::json& object) const {
  return ReadNamed(object, {"x", "y"});
}

void Vector3Converter::WriteVectorProperties(OrderedJson& out, const engine::Vector3& value) const {
  out["x"] = numbers::FloatForJson(value.x);
  out["y"] = numbers::FloatForJson(value.y);
  out["z"] = numbers::FloatForJson(value.z);
}

Vector3Converter::Coordinates Vector3Converter::ReadVectorProperties(const nlohmann::json& object) const {
  return ReadNamed(object, {"x", "y", "z"});
}

Vector2ListConverter::Vector2ListConverter(int32_t precision) : _precision(precision) {
  if (precision < 0 || precision > 15) throw std::out_of_range("Rounding digits must be between 0 and 15, inclusive.");
}

void Vector2ListConverter::WriteJson(OrderedJson& out, const std::vector<engine::Vector2>& list) const {
  // Set first so that an empty list is written as [] and not as null.
  out = OrderedJson::array();
  for (const engine::Vector2& point : list) {
    OrderedJson item = OrderedJson::object();
    // Widening 0.1f gives about 0.10000000149; rounded to 4 decimals it is written as 0.1.
    item["x"] = detail::RoundToDecimals(static_cast<double>(point.x), _precision);
    item["y"] = detail::RoundToDecimals(static_cast<double>(point.y), _precision);
    out.push_back(std::move(item));
  }
}

std::vector<engine::Vector2> Vector2ListConverter::ReadJson(const nlohmann::json& in) const {
  std::vector<engine::Vector2> list;
  if (!in.is_array()) return list;
  for (const nlohmann::json& item : in) {
    // Skipped elements leave no gap: [{"x":1}, 7, {"x":2}] gives two points, so indexes can differ
    // from the array's.
    if (!item.is_object()) continue;
    engine::Vector2 point;
    if (const auto x = item.find("x"); x != item.end()) point.x = detail::CoordinateFromJson(*x);
    if (const auto y = item.find("y"); y != item.end()) point.y = detail::CoordinateFromJson(*y);
    list.push_back(point);
  }
  return list;
}

}  // namespace tovak::game
