#pragma once
// The menus of the game: a menu's identity and the name of its layout resource.

#include <cstdint>
#include <string_view>

namespace tovak::game {

enum class MenuType : int32_t {
  None = -1,
  Main = 0,
  Store = 1,
  Settings = 2,
  Loading = 3,
  RemoveAds = 4,
  Boot = 5,
  FortuneWheel = 6,
  Rating = 7,
  InfoBox = 8,
  RewardCollect = 9,
  LevelUp = 10,
  Leaderboard = 11,
  MoreApps = 12,
  Finish = 13,
  GaltripReclaim = 14,
  GaltripInsurance = 15,
  GaltripFreePlay = 16,
  InsufficientBalance = 17,
  LuckyChest = 18,
  EndlessChain = 19,
  MineFail = 20,
  CharacterSelection = 21,
  Shield = 22,
  FreeBalls = 23,
  MultiplyGate = 24,
  Jackpot = 25,
  HyperDrive = 26,
};

// The member's name ("FortuneWheel"), which is also its resource name; "" for a value outside the set.
std::string_view MenuTypeName(MenuType type);

}  // namespace tovak::game
