#pragma once
// The game model of each game kind, as the configuration asset reads it: a type made from JSON alone,
// registered under its remote key (machine_model_registry.h). These are the models' common frames; each
// game adds its own members when it is built. The segmented models split the game by total play count
// (their main menus use the segmented form); the others that derive RewardedClaimEnabledModel offer the
// rewarded claim of a finished game.

#include <tuple>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

// Plinko: Corvane, Dalmor, Fennick, Kelbry, Wendle. The game registers its full model over this frame.
struct PlinkoModelFrame {
  static auto JsonFields() { return std::tuple{}; }
};

// Rocket, plane and balloon crash: Galtrip, Rastle, Fyndel.
struct FlightModel {
  static auto JsonFields() { return std::tuple{}; }
};

// Race: Istvel, Lunmark.
struct HorseRaceModel {
  static auto JsonFields() { return std::tuple{}; }
};

// Mines: Quenby, Ulvane.
struct MineModel {
  static auto JsonFields() { return std::tuple{}; }
};

// Classic Tower: Varrick.
struct ClassicTowerModel {
  static auto JsonFields() { return std::tuple{}; }
};

// Thimbles: Drellin.
struct ThimbleModel {
  static auto JsonFields() { return std::tuple{}; }
};

// Road crossing: Jorrin, Mossard, Nerrow, Pellwyn, Tamberly, Zanthe.
struct ChickenRoadModel : RewardedClaimEnabledModel {
  static auto JsonFields() { return RewardedClaimEnabledModel::JsonFields(); }
};

// Tower Block: Yorvel, Abrell.
struct TowerBlockModel : RewardedClaimEnabledModel {
  static auto JsonFields() { return RewardedClaimEnabledModel::JsonFields(); }
};

struct TwistSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};
struct ScratchSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};
struct HiloSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};
struct LimboSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};
struct PenaltyShootSegment : PlayCountSegmentedModel {
  static auto JsonFields() { return PlayCountSegmentedModel::JsonFields(); }
};

// Twist: Sorvik.
struct TwistModel : PlayCountSegmentedModelContainer<TwistSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(), std::tuple{JsonField("segments", &TwistModel::Segments)});
  }
};

// Scratch cards: Hesperon. NOTE: its segment list is "segmented_cards", not "segments".
struct ScratchModel : PlayCountSegmentedModelContainer<ScratchSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("segmented_cards", &ScratchModel::Segments)});
  }
};

// Hi-Lo: Brivet.
struct HiloModel : PlayCountSegmentedModelContainer<HiloSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(), std::tuple{JsonField("segments", &HiloModel::Segments)});
  }
};

// Limbo: Caddow.
struct LimboModel : PlayCountSegmentedModelContainer<LimboSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(), std::tuple{JsonField("segments", &LimboModel::Segments)});
  }
};

// Penalty shoot-out: Elmsby.
struct PenaltyShootModel : PlayCountSegmentedModelContainer<PenaltyShootSegment> {
  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("segments", &PenaltyShootModel::Segments)});
  }
};

}  // namespace tovak::game
