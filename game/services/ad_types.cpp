/*
 * Turns status codes and ad places into text through two fixed tables. Status names are found by a
 * search on the code, place names by using the enum value as an index, so only the second table
 * depends on its order. A value outside the tables still gets an answer: its number for a status,
 * an empty view for a place.
 */
#include "game/services/ad_types.h"

#include <array>
#include <utility>

#include "game/foundation/text/string_utils.h"

namespace tovak::game {
namespace {

// The size must equal the number of rows: a spare slot would hold code 0 with an empty name, and a
// row too many does not compile.
constexpr std::array<std::pair<StatusCode, std::string_view>, 28> kStatusNames{{
    {StatusCode::Success, "Success"},
    {StatusCode::NotSupported, "NotSupported"},
    {StatusCode::UnknownError, "UnknownError"},
    {StatusCode::FullScreenAdAlreadyOnScreen, "FullScreenAdAlreadyOnScreen"},
    {StatusCode::NotInitiatedYet, "NotInitiatedYet"},
    {StatusCode::PlaceNotExist, "PlaceNotExist"},
    {StatusCode::AdUnitNotExist, "AdUnitNotExist"},
    {StatusCode::AdUnitDisabled, "AdUnitDisabled"},
    {StatusCode::AdUnitFrequencyNotReady, "AdUnitFrequencyNotReady"},
    {StatusCode::AdPlaceFrequencyNotReady, "AdPlaceFrequencyNotReady"},
    {StatusCode::AdNetworkSDKNotInitialized, "AdNetworkSDKNotInitialized"},
    {StatusCode::LoadInProgress, "LoadInProgress"},
    {StatusCode::MaxDisplayCountReached, "MaxDisplayCountReached"},
    {StatusCode::AdAlreadyScreen, "AdAlreadyScreen"},
    {StatusCode::AdNotLoadedYetForShowing, "AdNotLoadedYetForShowing"},
    {StatusCode::UserSkipped, "UserSkipped"},
    {StatusCode::AdUnitTypeMismatch, "AdUnitTypeMismatch"},
    {StatusCode::Unspecified, "Unspecified"},
    {StatusCode::NoFill, "NoFill"},
    {StatusCode::AdLoadFailed, "AdLoadFailed"},
    {StatusCode::AdDisplayFailed, "AdDisplayFailed"},
    {StatusCode::NetworkError, "NetworkError"},
    {StatusCode::NetworkTimeout, "NetworkTimeout"},
    {StatusCode::NoNetwork, "NoNetwork"},
    {StatusCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {StatusCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {StatusCode::NoActivity, "NoActivity"},
    {StatusCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled"},
}};

// Each name stands at the index of its enum value, so value 3 gives fortune_wheel_rewarded; moving
// or inserting a name shifts those after it.
constexpr std::array<std::string_view, 28> kPlaceNames{
    "main_lobby_banner",       "main_lobby_interstitial",  "main_lobby_rewarded_video",
    "fortune_wheel_rewarded",  "risk_factor_selection_rewarded", "board_selection_rewarded",
    "level_up_rewarded",       "main_lobby_free_play",     "reward_collect_rewarded",
    "chicken_road_respawn",    "slot_rewarded",            "galtrip_reclaim_rewarded",
    "galtrip_flight_insurance", "insufficient_balance",    "store_rewarded_video",
    "lucky_chest_rewarded",    "endless_chain_rewarded",   "mine_reclaim_rewarded",
    "bet_unlock_rewarded",     "shield",                   "free_balls_rewarded",
    "twist_rewind_rewarded",   "chicken_road_golden_hay",  "multiply_gates_rewarded",
    "skip_card_rewarded",      "jackpot_rewarded",         "hyper_drive_rewarded",
    "second_chance_rewarded",
};

}  // namespace

std::string StatusCodeName(StatusCode status) {
  for (const auto& [code, name] : kStatusNames)
    if (code == status) return std::string(name);
  // A code without a row gives its number in decimal, so it can still be told apart.
  return std::to_string(static_cast<int32_t>(status));
}

// AdNotLoadedYetForShowing becomes adnotloadedyetforshowing; a plain number passes through
// unchanged.
std::string StatusCodeAnalyticsName(StatusCode status) { return StringUtils::ToLowerEnglish(StatusCodeName(status)); }

std::string_view AdPlaceName(AdPlaces place) {
  const auto index = static_cast<int32_t>(place);
  // With 28 names, 0 to 27 are valid; -1 and 28 give an empty view.
  if (index < 0 || index >= static_cast<int32_t>(kPlaceNames.size())) return {};
  return kPlaceNames[static_cast<size_t>(index)];
}

}  // namespace tovak::game
