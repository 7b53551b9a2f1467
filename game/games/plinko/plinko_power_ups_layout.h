#pragma once
// The power-ups on the Plinko game screen: the board's shield, jackpot, multiply-gate and bonus-item
// controllers with their templates, the bonus bar, the cool-down buttons ("Shield Button", "Multiply Gate
// Button", "Jackpot Button") and the offer popups of the five timed offers. Main thread only.

#include <vector>

#include "engine/core/game_object.h"
#include "game/foundation/runtime/game_module.h"
#include "game/games/plinko/bonus_items.h"
#include "game/games/plinko/jackpot.h"
#include "game/games/plinko/multiply_gate.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/shield.h"

namespace tovak::game {

inline constexpr const char* kPlinkoShieldButtonName = "Shield Button";
inline constexpr const char* kPlinkoMultiplyGateButtonName = "Multiply Gate Button";
inline constexpr const char* kPlinkoJackpotButtonName = "Jackpot Button";

struct PlinkoPowerUps {
  ShieldController* shield = nullptr;
  JackpotController* jackpot = nullptr;
  MultiplyGateController* multiplyGate = nullptr;
  BonusItemController* bonusItems = nullptr;
  BonusBarView* bonusBar = nullptr;
};

// The controllers on `board` (its slot row, its peg space) for `machine`, and the bonus bar on `screen`.
PlinkoPowerUps AddPlinkoPowerUps(const PlinkoBoardFrame& board, BasePlinkoMachine* machine, engine::GameObject* screen);
// The shield, multiply-gate and jackpot buttons on `screen`.
void AddPlinkoPowerUpButtons(engine::GameObject* screen);
// The offer popups of the shield, the multiply gate, the jackpot, the free balls and the hyper drive.
std::vector<GameMenuLayout> PlinkoPowerUpMenuLayouts();

}  // namespace tovak::game
