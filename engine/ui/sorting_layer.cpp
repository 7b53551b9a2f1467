/*
 * Keeps one process-wide table of layer names indexed by value, shared by registration and both
 * lookups. The lookups fall back to layer 0 for unknown input, while Register throws before it
 * changes the table.
 */
#include "engine/ui/sorting_layer.h"

#include <array>
#include <stdexcept>

namespace tovak::engine {
namespace {

// NOTE: a fixed array, so that the names IDToName hands out stay where they are as layers are added.
struct Layers {
  std::array<std::string, SortingLayer::kMaxLayers> names{"Default"};
  int count = 1;  // one past the highest registered value
};

Layers& TheLayers() {
  static Layers layers;
  return layers;
}

}  // namespace

std::span<const std::string> SortingLayer::layers() {
  const Layers& layers = TheLayers();
  return std::span<const std::string>(layers.names.data(), static_cast<size_t>(layers.count));
}

void SortingLayer::Register(std::string_view name, int value) {
  if (value <= 0 || value >= kMaxLayers) throw std::invalid_argument("sorting layer value out of range: " + std::to_string(value));
  if (name.empty()) throw std::invalid_argument("a sorting layer needs a name");
  Layers& layers = TheLayers();
  const int existing = GetLayerValueFromName(name);
  if (existing == value) return;
  // An existing value of 0 means either not found or Default itself; the name comparison tells
  // them apart and keeps Default from taking a second value.
  if (existing != 0 || name == layers.names[0])
    throw std::invalid_argument("sorting layer \"" + std::string(name) + "\" has the value " + std::to_string(existing));
  layers.names[static_cast<size_t>(value)] = std::string(name);
  // Registering 5 first makes count 6 and leaves 1 to 4 empty.
  if (value >= layers.count) layers.count = value + 1;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  const Layers& layers = TheLayers();
  // Gaps hold empty names, so an empty name would otherwise match the first gap.
  if (name.empty()) return 0;
  for (int i = 0; i < layers.count; ++i)
    if (layers.names[static_cast<size_t>(i)] == name) return i;
  return 0;
}

const std::string& SortingLayer::IDToName(int id) {
  const Layers& layers = TheLayers();
  if (id <= 0 || id >= layers.count || layers.names[static_cast<size_t>(id)].empty()) return layers.names[0];
  return layers.names[static_cast<size_t>(id)];
}

}  // namespace tovak::engine
