#pragma once
// The project's sorting layers, drawn in this order: "Default", "Popover" (popovers over the screens) and
// "Tutorial" (tutorial highlights over everything). A layer's id is its value, its place in the list.

#include <span>
#include <string>
#include <string_view>

namespace tovak::engine {

class SortingLayer {
 public:
  static std::span<const std::string> layers();
  // The value of the named layer; 0 ("Default") for a name not in the list.
  static int GetLayerValueFromName(std::string_view name);
  static int NameToID(std::string_view name) { return GetLayerValueFromName(name); }
  // The name of the layer; "Default" for an id not in the list.
  static const std::string& IDToName(int id);
};

}  // namespace tovak::engine
