#pragma once
// The layout of the road-crossing game screen on the 1080 x 1920 reference canvas: the top bar (the
// balance, store and settings), the progress bar with the character's icon, the road (a horizontal
// scroll view of lanes with the start strip, the finish line and the character) and the control panel
// (road and risk options, the bet pager, Play / Go and Collect). The road alone is BuildChickenRoad, for
// the machine's tests. Objects a player taps carry unique names, so an input script can tap them: "Play
// Button", "Go Button", "Collect Button", "Bet Minus", "Bet Plus", "Board 10" (per road, its lane
// count), "Risk 0", "Lane 3" (per lane index), "Golden Hay" (on the next lane when offered), "Store
// Button", "Settings Button", "Character Button"; in the selection popup "Character 0" (per character),
// "Confirm Character", "CloseButton". Main thread only.

#include <string>

#include "engine/core/game_object.h"
#include "game/games/chickenroad/character_selection.h"
#include "game/games/chickenroad/chicken_road_main_menu.h"
#include "game/games/chickenroad/chicken_road_machine.h"

namespace tovak::game {

inline constexpr const char* kChickenRoadPlayButtonName = "Play Button";
inline constexpr const char* kChickenRoadGoButtonName = "Go Button";
inline constexpr const char* kChickenRoadCollectButtonName = "Collect Button";
inline constexpr const char* kChickenRoadGoldenHayName = "Golden Hay";
inline constexpr const char* kChickenRoadCharacterButtonName = "Character Button";
inline constexpr const char* kChickenRoadConfirmCharacterButtonName = "Confirm Character";

std::string ChickenRoadLaneName(int32_t laneIndex);

struct ChickenRoadBoard {
  ChickenRoadMachine* machine = nullptr;
  CharacterManager* characterManager = nullptr;
  engine::GameObject* road = nullptr;
};

// The road under `parent` at `position`: the machine with its lane template (Pellwyn's lanes when
// `pellwynLanes`), its scroll view and progress bar, and the character manager with the chicken.
ChickenRoadBoard BuildChickenRoad(engine::GameObject* parent, engine::Vector2 position, bool pellwynLanes);

// The character-selection popup (items named "Character 0", "Character 1", ...), hidden until shown.
ChickenRoadCharacterSelectionMenu* BuildCharacterSelectionMenu(engine::GameObject* parent);
// The game screen's character button at `position` of `parent`, for the board's machine and characters.
CharacterSelectionButton* BuildCharacterSelectionButton(engine::GameObject* parent, engine::Vector2 position, const ChickenRoadBoard& board);

// Builds the screen under `parent`, active (the run's app decides the lanes); the menu service hides it
// until it is shown.
ChickenRoadMainMenu* BuildChickenRoadMainMenu(engine::GameObject* parent);

}  // namespace tovak::game
