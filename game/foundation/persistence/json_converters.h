#pragma once
// The project's one typed JSON mapping. A model lists its JSON members once, with the property names the
// stored and remote texts use:
//
//   struct SampleRecord {
//     int32_t index = 0;
//     std::vector<float> probabilities;
//     static auto JsonFields() {
//       return std::tuple{JsonField("i", &SampleRecord::index), JsonField("p", &SampleRecord::probabilities)};
//     }
//   };
//
// A derived model appends to its base's table: std::tuple_cat(Base::JsonFields(), std::tuple{...}).
// A member with its own converter names it: JsonField("points", &Path::points, Vector2ListConverter(4)).
//
// WriteJson writes the members in table order. ReadJson fills the members that are present and keeps the
// others as they are (a fresh model keeps its defaults); a value that does not fit its member throws
// std::invalid_argument (or a nlohmann::json exception from a type's own from_json). `nlohmann::json j =
// model` and `j.get<Model>()` go through the same rules.
//
// Value rules: integers from integer numbers in range or
// integer texts ("12"), never from fractions; floats from numbers or numeric texts; booleans from
// booleans, integer numbers (non-zero is true) or the texts true/false in any case; texts from texts,
// and from numbers and booleans as their JSON text; null empties a text, a list, a map or a model, and
// is refused for numbers and booleans.
// Floats are written so that they read back as the identical float. Enums are their numbers.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/foundation/persistence/json_converters_numbers.h"
#include "game/foundation/persistence/json_converters_vector.h"
#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

template <class Owner, class Member, class Converter = void>
struct JsonFieldOf {
  std::string_view name;
  Member Owner::*member;
  Converter converter;
};

template <class Owner, class Member>
struct JsonFieldOf<Owner, Member, void> {
  std::string_view name;
  Member Owner::*member;
};

// `name` must outlive the table: give it a string literal.
template <class Owner, class Member>
constexpr JsonFieldOf<Owner, Member> JsonField(std::string_view name, Member Owner::*member) {
  return {name, member};
}
// The converter has WriteJson(OrderedJson&, const Member&) and Member ReadJson(const nlohmann::json&).
template <class Owner, class Member, class Converter>
JsonFieldOf<Owner, Member, Converter> JsonField(std::string_view name, Member Owner::*member, Converter converter) {
  return {name, member, std::move(converter)};
}

template <class T>
concept JsonModel = requires { T::JsonFields(); };

template <class T>
void WriteJson(OrderedJson& out, const T& value);
template <class T>
void ReadJson(const nlohmann::json& in, T& value);

template <class T>
OrderedJson ToJsonValue(const T& value) {
  OrderedJson out;
  WriteJson(out, value);
  return out;
}
template <class T>
T FromJsonValue(const nlohmann::json& in) {
  T value{};
  ReadJson(in, value);
  return value;
}

// The deep copy through serialisation: only what the JSON mapping carries is copied, the rest keeps the
// defaults of a new T. Errors pass to the caller.
struct SerializationUtils {
  template <class T>
  static T DeepClone(const T& obj) {
    return FromJsonValue<T>(nlohmann::json(ToJsonValue(obj)));
  }
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Maps written as JSON objects: text keys, or integer keys written as their decimal text.
template <class T>
struct IsKeyedMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsKeyedMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsKeyedMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class K, class V>
struct IsKeyedMap<OrderedMap<K, V>> : std::true_type {};

template <class T>
constexpr bool kIsBasicJson = std::is_same_v<T, nlohmann::json> || std::is_same_v<T, OrderedJson>;

[[noreturn]] void ThrowMismatch(const nlohmann::json& in, std::string_view wanted);
bool ReadBoolean(const nlohmann::json& in);
double ReadDouble(const nlohmann::json& in);

template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else {
    static_assert(std::is_integral_v<K>, "map keys are texts or integers");
    return std::to_string(key);
  }
}

template <class T>
T ReadInteger(const nlohmann::json& in) {
  std::optional<T> value;
  switch (in.type()) {
    case nlohmann::json::value_t::number_integer: {
      const int64_t number = in.get<int64_t>();
      value = numbers::FromMagnitude<T>(numbers::IntegerText{
          number < 0, number < 0 ? static_cast<uint64_t>(-(number + 1)) + 1 : static_cast<uint64_t>(number)});
      break;
    }
    case nlohmann::json::value_t::number_unsigned:
      value = numbers::FromMagnitude<T>(numbers::IntegerText{false, in.get<uint64_t>()});
      break;
    case nlohmann::json::value_t::string:
      value = numbers::ParseInteger<T>(in.get_ref<const std::string&>());
      if (!value) throw std::invalid_argument("Could not convert string to integer: " + in.get<std::string>() + ".");
      break;
    default:
      ThrowMismatch(in, "an integer");
  }
  if (!value) throw std::invalid_argument("JSON integer " + in.dump() + " is too large or too small for its member.");
  return *value;
}

template <class K>
K ReadKey(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else {
    static_assert(std::is_integral_v<K>, "map keys are texts or integers");
    const std::optional<K> key = numbers::ParseInteger<K>(text);
    if (!key) throw std::invalid_argument("Could not convert map key to integer: " + text + ".");
    return *key;
  }
}

template <class Model, class Field>
void WriteField(OrderedJson& out, const Model& model, const Field& field) {
  OrderedJson& slot = out[std::string(field.name)];
  if constexpr (requires { field.converter; }) {
    field.converter.WriteJson(slot, model.*field.member);
  } else {
    WriteJson(slot, model.*field.member);
  }
}

template <class Model, class Field>
void ReadField(const nlohmann::json& in, Model& model, const Field& field) {
  const auto found = in.find(field.name);
  if (found == in.end()) return;
  if constexpr (requires { field.converter; }) {
    model.*field.member = field.converter.ReadJson(*found);
  } else {
    ReadJson(*found, model.*field.member);
  }
}

}  // namespace detail

template <class T>
void WriteJson(OrderedJson& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_same_v<T, float>) {
    out = numbers::FloatForJson(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    out = value;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value) {
      WriteJson(out, *value);
    } else {
      out = nullptr;
    }
  } else if constexpr (detail::IsVector<T>::value) {
    out = OrderedJson::array();
    for (const typename T::value_type& item : value) WriteJson(out.emplace_back(), item);
  } else if constexpr (detail::IsKeyedMap<T>::value) {
    out = OrderedJson::object();
    for (const auto& [key, item] : value) WriteJson(out[detail::KeyText(key)], item);
  } else if constexpr (std::is_same_v<T, engine::Vector2>) {
    Vector2Converter().WriteJson(out, value);
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    Vector3Converter().WriteJson(out, value);
  } else if constexpr (detail::kIsBasicJson<T>) {
    out = OrderedJson(value);
  } else if constexpr (JsonModel<T>) {
    out = OrderedJson::object();
    std::apply([&](const auto&... field) { (detail::WriteField(out, value, field), ...); }, T::JsonFields());
  } else {
    out = value;  // the type's own nlohmann to_json
  }
}

template <class T>
void ReadJson(const nlohmann::json& in, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    value = detail::ReadBoolean(in);
  } else if constexpr (std::is_integral_v<T>) {
    value = detail::ReadInteger<T>(in);
  } else if constexpr (std::is_same_v<T, float>) {
    value = numbers::ToFloat(detail::ReadDouble(in));
  } else if constexpr (std::is_floating_point_v<T>) {
    value = static_cast<T>(detail::ReadDouble(in));
  } else if constexpr (std::is_enum_v<T>) {
    value = static_cast<T>(detail::ReadInteger<std::underlying_type_t<T>>(in));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_null()) {
      value.clear();
    } else if (in.is_string()) {
      value = in.get_ref<const std::string&>();
    } else if (in.is_number() || in.is_boolean()) {
      value = in.dump();
    } else {
      detail::ThrowMismatch(in, "a text");
    }
  } else if constexpr (detail::IsOptional<T>::value) {
    if (in.is_null()) {
      value.reset();
    } else {
      typename T::value_type item{};
      ReadJson(in, item);
      value = std::move(item);
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (in.is_null()) {
      value.clear();
      return;
    }
    if (!in.is_array()) detail::ThrowMismatch(in, "a list");
    T items;
    items.reserve(in.size());
    for (const nlohmann::json& element : in) {
      typename T::value_type item{};
      ReadJson(element, item);
      items.push_back(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (detail::IsKeyedMap<T>::value) {
    if (in.is_null()) {
      value.clear();
      return;
    }
    if (!in.is_object()) detail::ThrowMismatch(in, "an object");
    T items;
    for (const auto& [key, element] : in.items()) {
      typename T::mapped_type item{};
      ReadJson(element, item);
      items.insert_or_assign(detail::ReadKey<typename T::key_type>(key), std::move(item));
    }
    value = std::move(items);
  } else if constexpr (std::is_same_v<T, engine::Vector2>) {
    value = Vector2Converter().ReadJson(in);
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    value = Vector3Converter().ReadJson(in);
  } else if constexpr (detail::kIsBasicJson<T>) {
    value = T(in);
  } else if constexpr (JsonModel<T>) {
    if (in.is_null()) {
      value = T{};
      return;
    }
    if (!in.is_object()) detail::ThrowMismatch(in, "an object");
    std::apply([&](const auto&... field) { (detail::ReadField(in, value, field), ...); }, T::JsonFields());
  } else {
    in.get_to(value);  // the type's own nlohmann from_json
  }
}

}  // namespace tovak::game

// nlohmann's own conversions of a model (`json j = model`, `j.get<Model>()`, models inside nlohmann
// containers) use the same table.
template <class T>
struct nlohmann::adl_serializer<T, std::enable_if_t<tovak::game::JsonModel<T>>> {
  template <class BasicJson>
  static void to_json(BasicJson& out, const T& value) {
    out = BasicJson(tovak::game::ToJsonValue(value));
  }
  template <class BasicJson>
  static void from_json(const BasicJson& in, T& value) {
    if constexpr (std::is_same_v<BasicJson, nlohmann::json>) {
      tovak::game::ReadJson(in, value);
    } else {
      tovak::game::ReadJson(nlohmann::json(in), value);
    }
  }
};
