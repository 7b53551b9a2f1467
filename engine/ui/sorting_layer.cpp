#include "engine/ui/sorting_layer.h"

#include <array>

namespace tovak::engine {
namespace {
const std::array<std::string, 3> kLayers = {"Default", "Popover", "Tutorial"};
}

std::span<const std::string> SortingLayer::layers() { return kLayers; }

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == name) return static_cast<int>(i);
  return 0;
}

const std::string& SortingLayer::IDToName(int id) {
  return id >= 0 && id < static_cast<int>(kLayers.size()) ? kLayers[static_cast<size_t>(id)] : kLayers[0];
}

}  // namespace tovak::engine
