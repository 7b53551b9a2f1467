#pragma once
// The keys of the engine's key-value store that the game's subsystems own. The backup keys hold the text
// of a stored bag or inventory that could not be read, so a save never overwrites the only copy.

#include <string_view>

namespace tovak::game::PrefsKeys {

namespace Account {
inline constexpr std::string_view UserId = "user_id";
inline constexpr std::string_view Properties = "user_properties";
inline constexpr std::string_view PropertiesBackup = "user_properties_backup";
}  // namespace Account

namespace Inventory {
inline constexpr std::string_view OwnedProducts = "owned_products";
inline constexpr std::string_view OwnedProductsBackup = "owned_products_backup";
}  // namespace Inventory

inline constexpr std::string_view PushToken = "pt";
inline constexpr std::string_view PushNotificationLastToken = "pnlt";
inline constexpr std::string_view ScratchOnboarding = "sob";
inline constexpr std::string_view ADSettingsKey = "ad_settings";
inline constexpr std::string_view AutoLBUser = "auto_lb_user";
inline constexpr std::string_view TutorialsActivity = "tutorials_activity";

}  // namespace tovak::game::PrefsKeys
