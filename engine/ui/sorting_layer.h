#pragma once
// The sorting layers, drawn in the order of their values. The engine has one, "Default" (value 0); the
// layers above it are registered by the code that draws on them. A layer's id is its value.

#include <span>
#include <string>
#include <string_view>

namespace tovak::engine {

class SortingLayer {
 public:
  static constexpr int kMaxLayers = 32;

  // The layers by value; a value nothing registered has an empty name.
  static std::span<const std::string> layers();
  // Makes `name` the layer of `value` (1 to kMaxLayers - 1), in place of what had that value; again with
  // the same name and value changes nothing. std::invalid_argument for another value, an empty name or a
  // name registered under another value. Main thread, before a canvas names the layer.
  static void Register(std::string_view name, int value);
  // The value of the named layer; 0 ("Default") for a name not registered.
  static int GetLayerValueFromName(std::string_view name);
  static int NameToID(std::string_view name) { return GetLayerValueFromName(name); }
  // The name of the layer; "Default" for an id nothing is registered under.
  static const std::string& IDToName(int id);
};

}  // namespace tovak::engine
