#pragma once
// The remote-configuration keys of the store catalogue, the feature models and the wheels. The models
// are stored under them as JSON texts.
//
// Defaults when a key is absent or empty: a new model for the timed power-ups ("shield_model",
// "free_balls_model", "multiply_gate_model", "jackpot_model", "hyper_drive_model"), "bonus_model_v2"
// (disabled) and "rewarded_play_model" (no segments); an empty list for "auto_lb"; no model for the rest.

#include <string_view>

namespace tovak::game::FeatureConfigKeys {

inline constexpr std::string_view Rating = "rating";
// NOTE: spelled as the configuration has always spelled it.
inline constexpr std::string_view InsufficientBalance = "insuffient_balance";
inline constexpr std::string_view MoreApps = "more_apps_model";
inline constexpr std::string_view LuckyChest = "lucky_chest_model";
inline constexpr std::string_view Levels = "level_models";
inline constexpr std::string_view EndlessChain = "endless_chain_model";
inline constexpr std::string_view Tutorials = "tutorials";
inline constexpr std::string_view Shield = "shield_model";
inline constexpr std::string_view FreeBalls = "free_balls_model";
inline constexpr std::string_view MultiplyGate = "multiply_gate_model";
inline constexpr std::string_view Jackpot = "jackpot_model";
inline constexpr std::string_view HyperDrive = "hyper_drive_model";
inline constexpr std::string_view Bonus = "bonus_model_v2";
inline constexpr std::string_view RewardedPlay = "rewarded_play_model";
inline constexpr std::string_view AdsLowDevice = "ads_low_device_model";
inline constexpr std::string_view AutoLeaderboard = "auto_lb";
inline constexpr std::string_view ProductList = "iap_products";
inline constexpr std::string_view FortuneWheel = "fortune_wheel";
inline constexpr std::string_view SpecialWheel = "special_wheel";

}  // namespace tovak::game::FeatureConfigKeys
