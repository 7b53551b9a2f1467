/*
 * Turns the two analytics enums into text: a named value gives its member name, any other its
 * number in decimal.
 */
#include "game/services/analytics/analytic_types.h"

namespace tovak::game {

std::string StorePathsName(StorePaths path) {
  if (path == StorePaths::GAME_TABLE) return "GAME_TABLE";
  return std::to_string(static_cast<int32_t>(path));
}

std::string ButtonPlacesName(ButtonPlaces place) {
  if (place == ButtonPlaces::main_lobby) return "main_lobby";
  return std::to_string(static_cast<int32_t>(place));
}

}  // namespace tovak::game
