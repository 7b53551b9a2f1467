/*
 * Names the exact types counted as primitive and makes the compact text behind ToJson and
 * IsEqualWith.
 */
#include "game/foundation/persistence/object_utils.h"

#include <cstdint>

namespace tovak::game {

bool ObjectUtils::IsPrimitiveType(const std::any& data) {
  if (!data.has_value()) return false;
  const std::type_info& type = data.type();
  // typeid matches exactly: a boxed uint32_t is not taken for an int32_t.
  return type == typeid(std::string) || type == typeid(int32_t) || type == typeid(float) || type == typeid(double) ||
         type == typeid(bool) || type == typeid(int64_t) || type == typeid(uint8_t) || type == typeid(int16_t);
}

std::string ObjectUtils::Dump(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace tovak::game
