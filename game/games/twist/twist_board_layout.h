#pragma once
// The Twist board as code lays it out: the reel of element items on top, the three rings below it
// (earth, saturn, mars), and the machine over them. Shared by the menu's layout, the tests and the bench.
// Main thread.

#include "engine/core/game_object.h"
#include "game/games/twist/twist_machine.h"

namespace tovak::game {

// The names a script or a test finds.
inline constexpr const char* kTwistBoardName = "Twist Board";
inline constexpr const char* kTwistReelName = "Twister";

// The board under `parent` (a 1080-wide area, centred at `position`); returns its machine.
TwistMachine* BuildTwistBoard(engine::GameObject* parent, engine::Vector2 position);

// The picture and tint each element's item shows.
const char* TwistElementPicture(ElementType element);
engine::Color TwistElementColor(ElementType element);

}  // namespace tovak::game
