#pragma once
// The layout of the Hi-Lo screen on the 1080 x 1920 reference canvas: the top bar, the table with the
// stacked cards and the remaining-steps label, the history strip, and the control panel: while betting
// the risk and board options, the bet pager and the play button; in a round the two bet buttons with
// their multipliers, the collect button and the skip offer. Objects a player taps carry unique names, so
// an input script can find them: "Play Button", "Bet Minus", "Bet Plus", "Higher Button" (higher or
// same), "Lower Button" (lower or same), "Collect Button", "Skip Button", "Board 5" (per board, its step
// count), "Risk 0" (per risk level) and the top bar's buttons. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "game/games/hilo/hilo_menu.h"
#include "game/games/hilo/playing_card.h"
#include "game/services/ads/ad_types.h"

namespace tovak::game {

inline constexpr const char* kHiloPlayButtonName = "Play Button";
inline constexpr const char* kHiloHigherButtonName = "Higher Button";
inline constexpr const char* kHiloLowerButtonName = "Lower Button";
inline constexpr const char* kHiloCollectButtonName = "Collect Button";
inline constexpr const char* kHiloSkipButtonName = "Skip Button";
// The skip offer's video place, "skip_card_rewarded".
inline constexpr AdPlaces kHiloSkipPlace = static_cast<AdPlaces>(24);
inline constexpr const char* kHiloSkipPlaceName = "skip_card_rewarded";

// One card on the table: its face (suit artwork and rank), its back, its swipe card and face swapper.
engine::Prefab<PlayingCard> HiloCardPrefab();

// The history strip at height y of `parent`: a horizontal scroll list of pooled slots.
HiloHistoryController* BuildHiloHistoryStrip(engine::GameObject* parent, float y);

// Builds the screen under `parent`, active; the menu service hides it until it is shown.
HiloMainMenu* BuildHiloMenu(engine::GameObject* parent);

}  // namespace tovak::game
