/*
 * Maps a menu's identity to fixed text through one switch, with an empty result for numbers that
 * match no enumerator.
 */
#include "game/foundation/events/menu_type.h"

namespace tovak::game {

// The views point at string literals, so a caller may keep them without copying.
std::string_view MenuTypeName(MenuType type) {
  // There is no default case, so compilers that check enum switches can warn when a new menu has
  // no name here.
  switch (type) {
    case MenuType::None: return "None";
    case MenuType::Main: return "Main";
    case MenuType::Store: return "Store";
    case MenuType::Settings: return "Settings";
    case MenuType::Loading: return "Loading";
    case MenuType::RemoveAds: return "RemoveAds";
    case MenuType::Boot: return "Boot";
    case MenuType::FortuneWheel: return "FortuneWheel";
    case MenuType::Rating: return "Rating";
    case MenuType::InfoBox: return "InfoBox";
    case MenuType::RewardCollect: return "RewardCollect";
    case MenuType::LevelUp: return "LevelUp";
    case MenuType::Leaderboard: return "Leaderboard";
    case MenuType::MoreApps: return "MoreApps";
    case MenuType::Finish: return "Finish";
    case MenuType::GaltripReclaim: return "GaltripReclaim";
    case MenuType::GaltripInsurance: return "GaltripInsurance";
    case MenuType::GaltripFreePlay: return "GaltripFreePlay";
    case MenuType::InsufficientBalance: return "InsufficientBalance";
    case MenuType::LuckyChest: return "LuckyChest";
    case MenuType::EndlessChain: return "EndlessChain";
    case MenuType::MineFail: return "MineFail";
    case MenuType::CharacterSelection: return "CharacterSelection";
    case MenuType::Shield: return "Shield";
    case MenuType::FreeBalls: return "FreeBalls";
    case MenuType::MultiplyGate: return "MultiplyGate";
    case MenuType::Jackpot: return "Jackpot";
    case MenuType::HyperDrive: return "HyperDrive";
  }
  // Reached by a cast number such as 27, one past HyperDrive. MenuType::None does not end here: it
  // returns the text "None".
  return "";
}

}  // namespace tovak::game
