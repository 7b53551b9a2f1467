#pragma once
// The keys of the player's property bag ("user_properties"), with the type each reader asks for and the
// default it supplies when the key is absent. Features write through PlayerDataUpdateRequestEvent and
// read through the account's typed properties.

#include <string_view>

namespace tovak::game::PlayerDataKeys {

inline constexpr std::string_view ID = "id";                                        // text, ""
inline constexpr std::string_view DisplayName = "displayName";                      // text, ""
inline constexpr std::string_view SoundSetting = "ss";                              // bool, true
inline constexpr std::string_view VibrationSetting = "vs";                          // bool, true
inline constexpr std::string_view Level = "lv";                                     // int, 1
inline constexpr std::string_view Experience = "exp";                               // int, 0
inline constexpr std::string_view FirstSession = "fs";                              // bool, true
inline constexpr std::string_view NextFortuneWheelRunTime = "lfwr";                 // long UTC ms, 0
inline constexpr std::string_view NextBoardFeatureResetTime = "nbfrt";              // long UTC ms, 0
inline constexpr std::string_view LastRatedAppVersion = "lrav";                     // text, null
inline constexpr std::string_view TotalPlayCount = "scc";                           // long, 0
inline constexpr std::string_view BonusUsage = "bu";                                // BonusUsage, empty record
inline constexpr std::string_view BoardSelectionTutorialShown = "bstc";             // bool, false
inline constexpr std::string_view PendingLevelUpCount = "pluc";                     // int, 0
inline constexpr std::string_view RewardedPlayRemainingUsage = "rpru";              // RewardedPlayUsage, index -1
inline constexpr std::string_view LastUnlockedRiskIndexByBoard = "lurfibb";         // int list, [0]
inline constexpr std::string_view LastUnlockedBoardIndexByRisk = "lubibr";          // int list, [0]
inline constexpr std::string_view LastUnlockedBoardIndex = "lubi";                  // int, 0
inline constexpr std::string_view LastUnlockedRiskIndex = "luri";                   // int, 0
inline constexpr std::string_view LeaderboardVersionID = "lrv";                     // text, ""
inline constexpr std::string_view LeaderboardScore = "lrs";                         // long, 0
inline constexpr std::string_view IsNameSet = "ins";                                // bool, false
inline constexpr std::string_view CountryCode = "cc";                               // text, the culture's region
inline constexpr std::string_view LastLuckyChestIndex = "llci";                     // int, -1
inline constexpr std::string_view LastUnlockedMineIndex = "lumi";                   // int, 0
inline constexpr std::string_view EndlessChainUsage = "ecu";                        // EndlessChainUsage, index -1
inline constexpr std::string_view EndlessChainPendingPurchase = "ecpp";             // EndlessChainPendingPurchase, null
inline constexpr std::string_view FortuneWheelPendingReward = "fwpr";               // FortuneWheelItemModel, null
inline constexpr std::string_view SpecialWheelPendingReward = "swpr";               // FortuneWheelItemModel, null
inline constexpr std::string_view TutorialProgression = "tp";                       // TutorialProgression, empty
inline constexpr std::string_view IsGameAccountLinked = "ipgl";                     // bool, false
inline constexpr std::string_view LastFreeBallsUsageTime = "lfbut";                 // long UTC ms, 0
inline constexpr std::string_view LastUnlockedBetIndex = "lubeti";                  // int, 0
inline constexpr std::string_view SelectedCharacterIndex = "cr_character_index";    // int, -1
inline constexpr std::string_view LastShieldUsageTime = "lsut";                     // long UTC ms, 0
inline constexpr std::string_view LastJackpotUsageTime = "ljut";                    // long UTC ms, 0
inline constexpr std::string_view LastMultiplyGateUsageTime = "lmgut";              // long UTC ms, 0
inline constexpr std::string_view LastHyperDriveUsageTime = "lhdut";                // long UTC ms, 0
inline constexpr std::string_view LastLoginDate = "lld";                            // long ticks since year 1, 10

}  // namespace tovak::game::PlayerDataKeys
