#pragma once
// The concrete chip spawners: the play chips and eggs (which replay recorded paths), the physics chips of
// the multiply gate, and the recorder kinds. Main thread only.

#include "game/games/plinko/chip_spawner.h"
#include "game/games/plinko/plinko_chip_deterministic.h"
#include "game/games/plinko/plinko_chip_physical.h"

namespace tovak::game {

// The spawners whose Spawn takes a chip and sets it up with the arguments.
template <class TChip, class TChipArgs>
class SettingUpChipSpawner : public BasePlinkoChipSpawner<TChip, TChipArgs> {
 public:
  void Spawn(const TChipArgs& args) override {
    if (TChip* chipCopy = this->GetChip()) chipCopy->Setup(args);
  }
};

class DeterministicChipSpawner : public SettingUpChipSpawner<DeterministicPlinkoChip, DeterministicChipArgs> {};
class DeterministicEggSpawner : public SettingUpChipSpawner<DeterministicPlinkoEgg, DeterministicChipArgs> {};
class PhysicalChipSpawner : public SettingUpChipSpawner<PhysicalPlinkoChip, PlinkoChipArgs> {};
class RecorderEggSpawner : public SettingUpChipSpawner<RecorderPlinkoEgg, RecorderChipArgs> {};

// NOTE: drops nothing by itself: the path recorder takes its chips with GetChip and sets them up.
class RecorderChipSpawner : public BasePlinkoChipSpawner<RecorderPlinkoChip, RecorderChipArgs> {
 public:
  void Spawn(const RecorderChipArgs&) override {}
};

}  // namespace tovak::game
