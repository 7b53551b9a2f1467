#pragma once
// The vocabulary of advertising: the ad types, the outcome of every load and show (StatusCode), the
// mediator's per-type states, the ad networks and the game's named ad places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak::game {

enum class AD_UNIT_TYPES : int32_t { BANNER = 0, INTERSTITIAL = 1, REWARDED_VIDEO = 2, NATIVE = 3 };

// The outcome of every ad load and show. The facade's own refusals are 1000..1015; the SDK's error codes
// pass through unchanged, so a value without a member still travels as its number.
enum class StatusCode : int32_t {
  Success = 0,
  NotSupported = 1000,
  UnknownError = 1001,
  FullScreenAdAlreadyOnScreen = 1002,
  NotInitiatedYet = 1003,
  PlaceNotExist = 1004,
  AdUnitNotExist = 1005,
  AdUnitDisabled = 1006,
  AdUnitFrequencyNotReady = 1007,
  AdPlaceFrequencyNotReady = 1008,
  AdNetworkSDKNotInitialized = 1009,
  LoadInProgress = 1010,
  MaxDisplayCountReached = 1011,
  AdAlreadyScreen = 1012,
  AdNotLoadedYetForShowing = 1013,
  UserSkipped = 1014,
  AdUnitTypeMismatch = 1015,
  // The SDK's codes.
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  NoActivity = -5601,
  DontKeepActivitiesEnabled = -5602,
};

// The member's name ("UserSkipped"), or the decimal number of a value without a member.
std::string StatusCodeName(StatusCode status);
// The form analytics receives: the name in lower case ("userskipped", "nofill", "-1234").
std::string StatusCodeAnalyticsName(StatusCode status);

// A mediator's state of one ad type.
enum class AdStates : int32_t { None = 0, Loading = 1, OnScreen = 2 };

// The ad networks, 1 to 9; the mediator factory accepts any of them and makes the same mediator.
enum class AD_NETWORKS : int32_t {};
inline constexpr AD_NETWORKS kDefaultAdNetwork = static_cast<AD_NETWORKS>(1);

// The ad places every app shares; the lower-case member name is the place name: the key under
// "ad_places" and the Place of every show result. A game's own places are its module's (GameModule::
// adPlaces), by name and number, and travel as values of this type without a member; the numbers
// missing here are theirs.
enum class AdPlaces : int32_t {
  main_lobby_banner = 0,
  main_lobby_interstitial = 1,
  main_lobby_rewarded_video = 2,
  fortune_wheel_rewarded = 3,
  risk_factor_selection_rewarded = 4,
  board_selection_rewarded = 5,
  level_up_rewarded = 6,
  main_lobby_free_play = 7,
  reward_collect_rewarded = 8,
  insufficient_balance = 13,
  store_rewarded_video = 14,
  lucky_chest_rewarded = 15,
  endless_chain_rewarded = 16,
  bet_unlock_rewarded = 18,
  second_chance_rewarded = 27,  // the second-chance popup's video
};

// The place name ("main_lobby_banner"), a game module's name for its own number; "" for a number no
// one names. Any thread.
std::string_view AdPlaceName(AdPlaces place);

// The place of that name in any letter case, shared or a game module's; none for a name no one has.
// Any thread.
std::optional<AdPlaces> ParseAdPlace(std::string_view name);

}  // namespace tovak::game
