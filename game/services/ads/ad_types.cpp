/*
 * Translates status codes and ad places to text, and place names back to their numbers. Both kinds
 * rest on fixed tables searched from the top; places missing from the shared table are looked up
 * in GameModuleRegistry. Unknown input raises no error here: a status becomes its number, a place
 * an empty name, and a name no place.
 */
#include "game/services/ads/ad_types.h"

#include <array>
#include <utility>

#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/text/string_utils.h"

namespace tovak::game {
namespace {

// The size must follow the rows: a row beyond 28 does not compile, while a removed one leaves a
// value-initialised pair with an empty name at the end. The names also feed
// StatusCodeAnalyticsName, so renaming one changes the analytics text too.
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

// The places every app shares, by number; the games' places come from their modules.
constexpr std::array<std::pair<AdPlaces, std::string_view>, 15> kSharedPlaces{{
    {AdPlaces::main_lobby_banner, "main_lobby_banner"},
    {AdPlaces::main_lobby_interstitial, "main_lobby_interstitial"},
    {AdPlaces::main_lobby_rewarded_video, "main_lobby_rewarded_video"},
    {AdPlaces::fortune_wheel_rewarded, "fortune_wheel_rewarded"},
    {AdPlaces::risk_factor_selection_rewarded, "risk_factor_selection_rewarded"},
    {AdPlaces::board_selection_rewarded, "board_selection_rewarded"},
    {AdPlaces::level_up_rewarded, "level_up_rewarded"},
    {AdPlaces::main_lobby_free_play, "main_lobby_free_play"},
    {AdPlaces::reward_collect_rewarded, "reward_collect_rewarded"},
    {AdPlaces::insufficient_balance, "insufficient_balance"},
    {AdPlaces::store_rewarded_video, "store_rewarded_video"},
    {AdPlaces::lucky_chest_rewarded, "lucky_chest_rewarded"},
    {AdPlaces::endless_chain_rewarded, "endless_chain_rewarded"},
    {AdPlaces::bet_unlock_rewarded, "bet_unlock_rewarded"},
    {AdPlaces::second_chance_rewarded, "second_chance_rewarded"},
}};

}  // namespace

std::string StatusCodeName(StatusCode status) {
  for (const auto& [code, name] : kStatusNames)
    if (code == status) return std::string(name);
  // A code without a row still gives distinct text, its decimal number, so a new code works before
  // it is added to the table.
  return std::to_string(static_cast<int32_t>(status));
}

// UserSkipped becomes "userskipped", with no separator between the words.
std::string StatusCodeAnalyticsName(StatusCode status) { return StringUtils::ToLowerEnglish(StatusCodeName(status)); }

std::string_view AdPlaceName(AdPlaces place) {
  // The shared table goes first here and in ParseAdPlace, so a game module cannot take over a
  // shared number or name.
  for (const auto& [shared, name] : kSharedPlaces)
    if (shared == place) return name;
  return GameModuleRegistry::AdPlaceName(static_cast<int32_t>(place)).value_or(std::string_view());
}

std::optional<AdPlaces> ParseAdPlace(std::string_view name) {
  // Makes the match ignore case, so "Main_Lobby_Banner" is found. The table is compared as it
  // stands, so a shared name written with a capital letter would never match.
  const std::string lower = StringUtils::ToLowerEnglish(name);
  for (const auto& [shared, sharedName] : kSharedPlaces)
    if (sharedName == lower) return shared;
  // The module's number is cast as it is, so an AdPlaces value need not be one of the named
  // enumerators; AdPlaceName casts it back to ask the modules.
  if (const std::optional<int32_t> number = GameModuleRegistry::AdPlaceNumber(lower)) return static_cast<AdPlaces>(*number);
  return std::nullopt;
}

}  // namespace tovak::game
