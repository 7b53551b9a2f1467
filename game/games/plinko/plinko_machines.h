#pragma once
// The concrete Plinko machines a game screen's layout carries: chips or eggs, on a fixed board or on one
// whose background follows the slot row. Main thread only.

#include "engine/core/game_object.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_machine_generic.h"

namespace tovak::game {

class StandardPlinkoMachine final
    : public BasePlinkoMachineOf<DeterministicChipSpawner, RecorderChipSpawner, DeterministicPlinkoChip,
                                 DeterministicChipArgs, RecorderPlinkoChip, RecorderChipArgs> {};

class PolyPlinkoMachine final
    : public AdjustablePlinkoMachineOf<DeterministicChipSpawner, RecorderChipSpawner, DeterministicPlinkoChip,
                                       DeterministicChipArgs, RecorderPlinkoChip, RecorderChipArgs> {};

// The adjustable machine bound to the egg kinds.
class EggPlinkoMachine final
    : public AdjustablePlinkoMachineOf<DeterministicEggSpawner, RecorderEggSpawner, DeterministicPlinkoEgg,
                                       DeterministicChipArgs, RecorderPlinkoEgg, RecorderChipArgs> {};

// A machine of type TMachine on an object "Machine" under the board's root, wired to the board's parts.
// The board's root must be active for the machine to start. Main thread.
template <class TMachine, class TSpawner>
TMachine* AddPlinkoMachine(const PlinkoBoard<TSpawner>& board) {
  engine::GameObject* object = engine::GameObject::Create("Machine", board.root->gameObject());
  object->SetActive(false);
  auto* machine = object->AddComponent<TMachine>();
  machine->peg = board.peg;
  machine->boardContainer = board.boardContainer;
  machine->slotController = board.slotController;
  machine->chipSpawner = board.chipSpawner;
  machine->effectZoneController = board.effectZoneController;
  object->SetActive(true);
  return machine;
}

}  // namespace tovak::game
