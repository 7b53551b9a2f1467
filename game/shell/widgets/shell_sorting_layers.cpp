/*
 * Registers both layers with the engine, the higher value going to the one drawn on top.
 */
#include "game/shell/widgets/shell_sorting_layers.h"

#include "engine/ui/sorting_layer.h"

namespace tovak::game {

void RegisterShellSortingLayers() {
  engine::SortingLayer::Register(kPopoverSortingLayer, 1);
  engine::SortingLayer::Register(kTutorialSortingLayer, 2);
}

}  // namespace tovak::game
