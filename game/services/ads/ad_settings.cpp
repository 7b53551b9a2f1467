/*
 * Turns the settings text into per-type settings and a list of named places, and keeps the times
 * from which their show intervals are measured. The text is parsed twice, first as a check and
 * then in order, before Deserialize reads the types and after them the places, which may borrow a
 * type's default ad unit. Showed later stamps a place together with its type, and the interval
 * methods compare those stamps with the engine's clock.
 */
#include "game/services/ads/ad_settings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/time.h"
#include "game/foundation/persistence/dict_json_utils.h"

namespace tovak::game {
namespace {

using Object = nlohmann::json::object_t;
using Array = nlohmann::json::array_t;

constexpr int64_t kDefaultPlaceFrequency = 1000;
constexpr int32_t kDefaultMaxDisplay = 1000;
constexpr int32_t kDefaultUnitType = static_cast<int32_t>(AD_UNIT_TYPES::INTERSTITIAL);

// A text member, none when it is absent or null.
std::optional<std::string> OptionalText(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  // Handled apart from the tolerant read below, whose fallback is an empty string, so that a
  // missing unit stays distinguishable from a text.
  if (found == object.end() || found->is_null()) return std::nullopt;
  return DictJsonUtils::TryToGetOrDefault<std::string>(object, key, "");
}

}  // namespace

int64_t FrequencyRemainingMs(int64_t frequencyMs, float lastOnScreenTime) {
  // The clock counts seconds, the interval milliseconds. With 10000 and a last show at 0, a clock
  // of 9.9 s leaves 100 and one of 12 s gives -2000; the sign is kept here, and the
  // RemainingTimeForFrequency methods clamp it to 0.
  const float elapsedMs = (engine::Time::realtimeSinceStartup() - lastOnScreenTime) * 1000.0f;
  return frequencyMs - static_cast<int64_t>(elapsedMs);
}

BaseOfAdSettings::BaseOfAdSettings(const nlohmann::json& settings)
    : Status(DictJsonUtils::TryToGetOrDefault<bool>(settings, "status", true)),
      Frequency(DictJsonUtils::TryToGetOrDefault<int64_t>(settings, "frequency", 10000)),
      DefaultAdUnit(OptionalText(settings, "default_ad_unit")) {}

int64_t BaseOfAdSettings::RemainingTimeForFrequency() const {
  return std::max<int64_t>(0, FrequencyRemainingMs(Frequency, LastOnScreenTime));
}

void BaseOfAdSettings::Showed() { LastOnScreenTime = engine::Time::realtimeSinceStartup(); }

AdPlace::AdPlace(std::string name, int64_t frequency, AD_UNIT_TYPES adUnitType, std::optional<std::string> adUnitId,
                 int32_t maxDisplay)
    : Name(std::move(name)), Frequency(frequency), AdUnitId(std::move(adUnitId)), MaxDisplay(maxDisplay), AdUnitType(adUnitType) {}

int64_t AdPlace::RemainingTimeForFrequency() const {
  return std::max<int64_t>(0, FrequencyRemainingMs(Frequency, LastOnScreenTime));
}

void AdPlace::Showed() { LastOnScreenTime = engine::Time::realtimeSinceStartup(); }

AdSettingsResponseView::AdSettingsResponseView(std::string_view json) {
  // NOTE: the checked parse refuses what nlohmann's reader would take wrongly (a NUL byte, deep nesting);
  // the ordered one keeps the places in the order of the text.
  const std::optional<nlohmann::json> checked = DictJsonUtils::Parse(json);
  // Refusing here settles the error type: a syntax error met by the plain parse below would throw
  // nlohmann's own exception, not std::invalid_argument.
  if (!checked || !checked->is_object()) throw std::invalid_argument("The ad settings are not a JSON object.");
  Deserialize(nlohmann::ordered_json::parse(json));
}

void AdSettingsResponseView::Deserialize(const nlohmann::ordered_json& root) {
  if (!root.is_object()) throw std::invalid_argument("The ad settings are not a JSON object.");
  // DictJsonUtils reads the plain json type, whose objects are sorted by key. This copy therefore
  // serves for lookups only, and the loop over the places walks root to keep their order.
  const nlohmann::json dict(root);
  // The three type objects must be read before the places, because a place without ad units takes
  // its type's DefaultAdUnit. A missing object reads as an empty one and gives the defaults.
  Banner = BannerSettingsViewModel(DictJsonUtils::TryToGetOrDefault<Object>(dict, "banner_settings", {}));
  Interstitial =
      InterstitialSettingsViewModel(DictJsonUtils::TryToGetOrDefault<Object>(dict, "interstitial_settings", {}));
  RewardedVideo =
      RewardedVideoSettingsViewModel(DictJsonUtils::TryToGetOrDefault<Object>(dict, "rewarded_video_settings", {}));
  IsAutoLoadEnable = DictJsonUtils::TryToGetOrDefault<bool>(dict, "autoLoad", true);
  SyncFullScreenShowTime = DictJsonUtils::TryToGetOrDefault<bool>(dict, "syncFullScreenShowTimes", true);

  AdPlaces.clear();
  // Also guards root.at below, which would throw if the member were absent. The list is cleared
  // before this return, so a repeated call leaves no old places.
  if (DictJsonUtils::TryToGetOrDefault<Object>(dict, "ad_places", {}).empty()) return;
  for (const auto& [name, value] : root.at("ad_places").items()) {
    if (!value.is_object()) throw std::invalid_argument("The ad place " + name + " is not a JSON object.");
    const nlohmann::json place(value);
    const Array adUnits = DictJsonUtils::TryToGetOrDefault<Array>(place, "adunits", {});
    const auto type =
        static_cast<AD_UNIT_TYPES>(DictJsonUtils::TryToGetOrDefault<int32_t>(place, "adUnitTypeId", kDefaultUnitType));
    std::optional<std::string> adUnitId;
    int32_t maxDisplay = kDefaultMaxDisplay;
    if (adUnits.empty()) {
      // Throws std::out_of_range for a type without settings. Only this branch looks the type up,
      // so type 3 is refused with an empty "adunits" but accepted when a unit is listed.
      adUnitId = GetAdSettingsByUnitType(type).DefaultAdUnit;
    } else {
      const nlohmann::json& first = adUnits.front();
      if (!first.is_object()) throw std::invalid_argument("The first ad unit of " + name + " is not a JSON object.");
      // Only the first unit counts, and one without an id leaves the place with none: the type's
      // default is not used here.
      adUnitId = OptionalText(first, "adunit_id");
      maxDisplay = DictJsonUtils::TryToGetOrDefault<int32_t>(first, "max_display", kDefaultMaxDisplay);
    }
    const int64_t frequency = DictJsonUtils::TryToGetOrDefault<int64_t>(place, "frequency", kDefaultPlaceFrequency);
    if (!GetAdPlace(name)) AdPlaces.emplace_back(name, frequency, type, std::move(adUnitId), maxDisplay);
  }
}

AdPlace* AdSettingsResponseView::GetAdPlace(std::string_view place) {
  // The pointer refers into AdPlaces, so a new Deserialize or any other change to the vector can
  // leave it dangling.
  for (AdPlace& candidate : AdPlaces)
    if (candidate.Name == place) return &candidate;
  return nullptr;
}

const AdPlace* AdSettingsResponseView::GetAdPlace(std::string_view place) const {
  return const_cast<AdSettingsResponseView*>(this)->GetAdPlace(place);
}

std::vector<std::string> AdSettingsResponseView::GetAdUnitIds() const {
  std::vector<std::string> ids;
  for (const AdPlace& place : AdPlaces)
    if (place.AdUnitId && std::find(ids.begin(), ids.end(), *place.AdUnitId) == ids.end()) ids.push_back(*place.AdUnitId);
  return ids;
}

BaseOfAdSettings* AdSettingsResponseView::FindAdSettingsByUnitType(AD_UNIT_TYPES unitType) {
  switch (unitType) {
    case AD_UNIT_TYPES::BANNER: return &Banner;
    case AD_UNIT_TYPES::INTERSTITIAL: return &Interstitial;
    case AD_UNIT_TYPES::REWARDED_VIDEO: return &RewardedVideo;
    default: return nullptr;
  }
}

BaseOfAdSettings& AdSettingsResponseView::GetAdSettingsByUnitType(AD_UNIT_TYPES unitType) {
  if (BaseOfAdSettings* settings = FindAdSettingsByUnitType(unitType)) return *settings;
  throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'unitType') Actual value was " +
                          std::to_string(static_cast<int32_t>(unitType)) + ".");
}

void AdSettingsResponseView::Showed(std::string_view place) {
  AdPlace* shown = GetAdPlace(place);
  if (!shown) return;
  const bool fullScreen =
      shown->AdUnitType == AD_UNIT_TYPES::INTERSTITIAL || shown->AdUnitType == AD_UNIT_TYPES::REWARDED_VIDEO;
  if (SyncFullScreenShowTime && fullScreen) {
    Interstitial.Showed();
    RewardedVideo.Showed();
  } else if (BaseOfAdSettings* type = FindAdSettingsByUnitType(shown->AdUnitType)) {
    // Found without the throwing lookup, so showing a place whose type has no settings still
    // stamps the place itself below.
    type->Showed();
  }
  shown->Showed();
}

}  // namespace tovak::game
