/*
 * Gives the remote keys as compile-time constants, some with their text written here and the
 * others taking it from FeatureConfigKeys, so that a change of text there reaches both names.
 */
#pragma once
// The remote-configuration keys the configuration asset reads: the feature keys (shared with the models'
// own key list where one exists). The game-model keys are the game modules' (GameModule::model).

#include <string_view>

#include "game/account/feature_config_keys.h"

namespace tovak::game::RemoteConfigKeys {

// The quoted text is what has to match the remote side: the constant can be renamed along with its
// uses, but another text asks for another key. Inline gives all source files that include the
// header one shared object.
inline constexpr std::string_view BallDropExperience = "ball_drop_experience";
inline constexpr std::string_view BoardFeaturesResetInterval = "board_features_reset_interval";
inline constexpr std::string_view DownloadAppUrl = "download_app_url";
inline constexpr std::string_view MainMenuRewardedVideoReward = "main_menu_rewarded_video_reward";
// Views the same characters as the FeatureConfigKeys constant, so the text is edited there; a
// literal here would let the two drift apart.
inline constexpr std::string_view Rating = FeatureConfigKeys::Rating;
inline constexpr std::string_view InsufficientBalance = FeatureConfigKeys::InsufficientBalance;
inline constexpr std::string_view MoreAppsModel = FeatureConfigKeys::MoreApps;
inline constexpr std::string_view LuckyChestModel = FeatureConfigKeys::LuckyChest;
inline constexpr std::string_view FortuneWheel = FeatureConfigKeys::FortuneWheel;
inline constexpr std::string_view SpecialWheel = FeatureConfigKeys::SpecialWheel;
inline constexpr std::string_view LevelModels = FeatureConfigKeys::Levels;
// The two sides can use different names: IapProducts here is ProductList there, as AutoLB is
// AutoLeaderboard, so search for both.
inline constexpr std::string_view IapProducts = FeatureConfigKeys::ProductList;
inline constexpr std::string_view EndlessChainModel = FeatureConfigKeys::EndlessChain;
inline constexpr std::string_view Tutorials = FeatureConfigKeys::Tutorials;
inline constexpr std::string_view ShieldModel = FeatureConfigKeys::Shield;
inline constexpr std::string_view Character = "character";
inline constexpr std::string_view RewardedLockClickable = "rewarded_lock_clickable";
inline constexpr std::string_view FreeBallsModel = FeatureConfigKeys::FreeBalls;
inline constexpr std::string_view ControlGroupDesign = "control_group_design";
inline constexpr std::string_view MultiplyGateModel = FeatureConfigKeys::MultiplyGate;
inline constexpr std::string_view JackpotModel = FeatureConfigKeys::Jackpot;
inline constexpr std::string_view HyperDriveModel = FeatureConfigKeys::HyperDrive;
inline constexpr std::string_view BonusModel = FeatureConfigKeys::Bonus;
inline constexpr std::string_view AutoLB = FeatureConfigKeys::AutoLeaderboard;

}  // namespace tovak::game::RemoteConfigKeys
