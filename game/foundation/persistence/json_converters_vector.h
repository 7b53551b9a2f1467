#pragma once
// The JSON converters of the engine's vectors: Vector2 as {"x":..,"y":..} and Vector3 as
// {"x":..,"y":..,"z":..}, registered for every typed read and write (json_converters.h), and the point
// list converter that a member names explicitly (the Plinko path data's "points").
//
// Readers are forgiving about shape (a value that is no object gives the zero vector, other members are
// passed over) but a coordinate that is no number fails the whole read with std::invalid_argument.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace tovak::game {

// Writes keep the member order of the model; reads look members up by name.
using OrderedJson = nlohmann::ordered_json;

template <class Vector, size_t Size>
class BaseVectorConverter {
 public:
  using Coordinates = std::array<float, Size>;

  virtual ~BaseVectorConverter() = default;

  void WriteJson(OrderedJson& out, const Vector& value) const {
    out = OrderedJson::object();
    WriteVectorProperties(out, value);
  }
  Vector ReadJson(const nlohmann::json& in) const {
    return in.is_object() ? CreateVector(ReadVectorProperties(in)) : GetDefaultValue();
  }

 protected:
  virtual void WriteVectorProperties(OrderedJson& out, const Vector& value) const = 0;
  virtual Coordinates ReadVectorProperties(const nlohmann::json& object) const = 0;
  virtual Vector CreateVector(const Coordinates& values) const = 0;
  virtual Vector GetDefaultValue() const = 0;

  // The coordinates named in `names`, each 0 when absent.
  static Coordinates ReadNamed(const nlohmann::json& object, const std::array<std::string_view, Size>& names);
};

class Vector2Converter final : public BaseVectorConverter<engine::Vector2, 2> {
 protected:
  void WriteVectorProperties(OrderedJson& out, const engine::Vector2& value) const override;
  Coordinates ReadVectorProperties(const nlohmann::json& object) const override;
  engine::Vector2 CreateVector(const Coordinates& values) const override { return {values[0], values[1]}; }
  engine::Vector2 GetDefaultValue() const override { return engine::Vector2::zero(); }
};

class Vector3Converter final : public BaseVectorConverter<engine::Vector3, 3> {
 protected:
  void WriteVectorProperties(OrderedJson& out, const engine::Vector3& value) const override;
  Coordinates ReadVectorProperties(const nlohmann::json& object) const override;
  engine::Vector3 CreateVector(const Coordinates& values) const override { return {values[0], values[1], values[2]}; }
  engine::Vector3 GetDefaultValue() const override { return engine::Vector3::zero(); }
};

// A list of points as [{"x":..,"y":..},...], each coordinate widened to a double and rounded to
// `precision` decimals, halves to even. Used as a member's converter: JsonField(name, member, converter).
class Vector2ListConverter {
 public:
  // std::out_of_range unless 0 <= precision <= 15 (what the rounding supports).
  explicit Vector2ListConverter(int32_t precision = 4);

  void WriteJson(OrderedJson& out, const std::vector<engine::Vector2>& list) const;
  // A value that is no array gives an empty list; elements that are no objects are passed over.
  std::vector<engine::Vector2> ReadJson(const nlohmann::json& in) const;

 private:
  int32_t _precision;
};

namespace detail {
// A coordinate: a number, a numeric text, a boolean as 1 or 0, null as 0; std::invalid_argument otherwise.
float CoordinateFromJson(const nlohmann::json& value);
// The value rounded to `digits` decimals (0..15): scale, round half to even, scale back.
double RoundToDecimals(double value, int32_t digits);
}  // namespace detail

template <class Vector, size_t Size>
typename BaseVectorConverter<Vector, Size>::Coordinates BaseVectorConverter<Vector, Size>::ReadNamed(
    const nlohmann::json& object, const std::array<std::string_view, Size>& names) {
  Coordinates values{};
  for (size_t i = 0; i < Size; ++i) {
    const auto found = object.find(names[i]);
    if (found != object.end()) values[i] = detail::CoordinateFromJson(*found);
  }
  return values;
}

}  // namespace tovak::game
