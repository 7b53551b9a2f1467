#pragma once
// The game modules of the kinds whose games are not built yet: each record keeps its apps on the
// shell's placeholder main menu and reads its game model as the frame below (the frames' members are
// the ones every game of the kind shares so far). A game's own folder replaces its record: delete the
// record here with its frame, and add the folder's module in game_modules.cpp.

#include <tuple>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/runtime/game_module.h"

namespace tovak::app {

// Tower Block: Yorvel, Abrell.
struct TowerBlockModel : game::RewardedClaimEnabledModel {
  static auto JsonFields() { return game::RewardedClaimEnabledModel::JsonFields(); }
};

struct HiloSegment : game::PlayCountSegmentedModel {
  static auto JsonFields() { return game::PlayCountSegmentedModel::JsonFields(); }
};
struct LimboSegment : game::PlayCountSegmentedModel {
  static auto JsonFields() { return game::PlayCountSegmentedModel::JsonFields(); }
};
struct PenaltyShootSegment : game::PlayCountSegmentedModel {
  static auto JsonFields() { return game::PlayCountSegmentedModel::JsonFields(); }
};

// Hi-Lo: Brivet.
struct HiloModel : game::PlayCountSegmentedModelContainer<HiloSegment> {
  static auto JsonFields() {
    return std::tuple_cat(game::RewardedClaimEnabledModel::JsonFields(), std::tuple{game::JsonField("segments", &HiloModel::Segments)});
  }
};

// Limbo: Caddow.
struct LimboModel : game::PlayCountSegmentedModelContainer<LimboSegment> {
  static auto JsonFields() {
    return std::tuple_cat(game::RewardedClaimEnabledModel::JsonFields(), std::tuple{game::JsonField("segments", &LimboModel::Segments)});
  }
};

// Penalty shoot-out: Elmsby.
struct PenaltyShootModel : game::PlayCountSegmentedModelContainer<PenaltyShootSegment> {
  static auto JsonFields() {
    return std::tuple_cat(game::RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{game::JsonField("segments", &PenaltyShootModel::Segments)});
  }
};

// One record per kind, new each call. Any thread.
std::vector<game::GameModule> PendingGameModules();

}  // namespace tovak::app
