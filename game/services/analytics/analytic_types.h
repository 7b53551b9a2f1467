#pragma once
// The analytics vocabulary's own types: where a store visit starts, where an analytics button sits, the
// ad-mediation SDK's record of a paid impression, and the event and parameter names of the game.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak::game {

// The only way into the store that is reported; sent as its lower-case name ("game_table").
enum class StorePaths : int32_t { GAME_TABLE = 0 };
// An analytics button's place; its lower-case name is the event name ("main_lobby").
enum class ButtonPlaces : int32_t { main_lobby = 0 };

// Member names as written ("GAME_TABLE", "main_lobby"); the number for a value without a name.
std::string StorePathsName(StorePaths path);
std::string ButtonPlacesName(ButtonPlaces place);

// One paid ad impression as the ad-mediation SDK delivers it.
struct AdRevenueInfo {
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string AdFormat;
  std::string Placement;
  double Revenue = 0;  // US dollars
  std::string RevenuePrecision;
};

// The name the ad-mediation SDK goes by in the "ad_platform" parameter.
inline constexpr std::string_view kAdPlatformName = "TovakAds";

namespace AnalyticEventNames {
inline constexpr std::string_view StoreOpen = "store_open";
inline constexpr std::string_view BeginCheckout = "begin_checkout";
inline constexpr std::string_view PushToken = "push_token";
inline constexpr std::string_view RewardedVideoButtonClick = "rewarded_video_button_click";
inline constexpr std::string_view RewardedVideoShowComplete = "rewarded_video_show_complete";
inline constexpr std::string_view ShowInterstitial = "show_interstitial";
inline constexpr std::string_view InterstitialShowComplete = "interstitial_show_complete";
inline constexpr std::string_view BannerLoadComplete = "banner_load_complete";
inline constexpr std::string_view AdMedianInitialize = "ad_median_initialize";
inline constexpr std::string_view BannerClicked = "banner_clicked";
inline constexpr std::string_view RateApp = "rate_app";
inline constexpr std::string_view RateUsShowed = "rate_us_showed";
inline constexpr std::string_view InsufficientBalance = "insufficient_balance";
inline constexpr std::string_view FortuneWheelRewardClaimed = "fortune_wheel_reward_claimed";
inline constexpr std::string_view LuckyChestRewardClaimed = "lucky_chest_reward_claimed";
inline constexpr std::string_view GameFinish = "game_finish";
inline constexpr std::string_view LoginCompleted = "login_completed";
inline constexpr std::string_view CharacterChanged = "character_changed";
inline constexpr std::string_view MenuOpened = "menu_opened";
// The names of the crash reporter's actions carried by value records.
inline constexpr std::string_view SetUserId = "set_user_id";
inline constexpr std::string_view Log = "log";
inline constexpr std::string_view CustomKey = "custom_key";
}  // namespace AnalyticEventNames

namespace ParameterNames {
inline constexpr std::string_view Path = "path";
inline constexpr std::string_view Value = "value";
inline constexpr std::string_view Currency = "currency";
inline constexpr std::string_view Place = "place";
inline constexpr std::string_view Type = "type";
inline constexpr std::string_view State = "state";
inline constexpr std::string_view AdUnitName = "ad_unit_name";
inline constexpr std::string_view AdPlatform = "ad_platform";
inline constexpr std::string_view AdSource = "ad_source";
inline constexpr std::string_view AdFormat = "ad_format";
inline constexpr std::string_view Precision = "precision";
inline constexpr std::string_view Amount = "amount";
inline constexpr std::string_view Rewarded = "rewarded";
inline constexpr std::string_view BetAmount = "bet_amount";
inline constexpr std::string_view BoardIndex = "board_index";
inline constexpr std::string_view RiskIndex = "risk_index";
inline constexpr std::string_view Multiplier = "multiplier";
inline constexpr std::string_view Segment = "segment";
inline constexpr std::string_view ButtonType = "button_type";
// User properties.
inline constexpr std::string_view Balance = "balance";
inline constexpr std::string_view CampaignName = "campaign_name";
inline constexpr std::string_view CampaignNetwork = "campaign_network";
inline constexpr std::string_view AdGroup = "ad_group";
}  // namespace ParameterNames

// Fixed texts of the events' values.
namespace AnalyticValues {
inline constexpr std::string_view UsDollar = "USD";
inline constexpr std::string_view UserClicked = "user_clicked";
inline constexpr std::string_view Auto = "auto";
inline constexpr std::string_view AccountLinking = "AccountLinking";
inline constexpr std::string_view NormalLogin = "NormalLogin";
inline constexpr std::string_view Success = "success";
}  // namespace AnalyticValues

}  // namespace tovak::game
