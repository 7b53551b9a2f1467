#pragma once
// The tower-block board on the 1080 x 1920 reference canvas: the parallax layers (the far sky with its
// clouds, the hills with the clouds each landing adds, the tower with its foundation and blocks), the crane above the tower with its arm,
// hook and attach point, the multiplier scroll, the progress label, the praise text and the machine that
// drives them. The game screen places it; the machine's tests build it alone. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/games/towerblock/cloud_spawner.h"
#include "game/games/towerblock/tower_block_machine.h"

namespace tovak::game {

struct TowerBlockBoard {
  TowerBlockMachine* machine = nullptr;
  CloudSpawner* clouds = nullptr;
  engine::RectTransform* area = nullptr;  // the rect the machine's area layouts move
};

inline constexpr engine::Vector2 kTowerBlockSize{220, 110};

// The board under `parent`, its centre at `position`, `size` big.
TowerBlockBoard BuildTowerBlockBoard(engine::GameObject* parent, engine::Vector2 position, engine::Vector2 size);

}  // namespace tovak::game
