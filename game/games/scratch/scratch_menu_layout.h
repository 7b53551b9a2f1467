#pragma once
// The layout of the scratch-card screen on the 1080 x 1920 reference canvas: the top bar (the balance,
// the store, fortune wheel, leaderboard and settings buttons), the table with the machine's card (a
// golden ticket, its grid of cells, the foil surface over them and the hint's hand), and the control panel
// (the card-type options by cell count, the bet pager and the play button). Objects a player taps carry
// unique names, so an input script can find them: "Play Button", "Bet Minus", "Bet Plus", "Card 9" (per
// card type, its cell count), "Store Button", "Settings Button", "Fortune Wheel Button", "Leaderboard
// Button"; the scratch surface is "Scratch Surface". Main thread only.

#include "engine/core/game_object.h"
#include "game/games/scratch/scratch_menu.h"

namespace tovak::game {

inline constexpr const char* kScratchPlayButtonName = "Play Button";
inline constexpr const char* kScratchBetMinusName = "Bet Minus";
inline constexpr const char* kScratchBetPlusName = "Bet Plus";
inline constexpr const char* kScratchSurfaceName = "Scratch Surface";
inline constexpr const char* kScratchTutorialEntry = "SCRATCH.TUTORIAL.PLAY";

// One card as the machine's pool makes it (for tests that build a card on its own).
engine::Prefab<TovakScratchCard> ScratchCardPrefab();

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
ScratchMenu* BuildScratchMenu(engine::GameObject* parent);

}  // namespace tovak::game
