/*
 * Holds the wording for type errors in one place: a supported kind maps to a phrase that fits
 * after "read as", and Unsupported leaves the switch for the closing return, so that error text
 * stays readable too.
 */
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

void ThrowTypeNotSupported(const std::string& typeName) { throw std::logic_error("Type " + typeName + " is not supported"); }

std::string ConfigKindName(ConfigKind kind) {
  switch (kind) {
    case ConfigKind::Text: return "a text";
    case ConfigKind::Int32: return "a whole number (32-bit)";
    case ConfigKind::Int64: return "a whole number";
    case ConfigKind::Bool: return "true or false";
    case ConfigKind::Double: return "a number";
    case ConfigKind::Bytes: return "bytes";
    case ConfigKind::Model: return "a model (a JSON text)";
    case ConfigKind::Unsupported: break;
  }
  return "a kind the configuration does not hold";
}

}  // namespace tovak::game
