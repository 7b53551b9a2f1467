#pragma once
// The ad settings: which ad types are on, how often each type and each named place may show, which ad
// unit serves each place, whether ads load ahead and whether interstitials and rewarded videos share one
// show clock. Parsed from the JSON text that remote configuration serves and the ad policy stores:
//
//   {"banner_settings": {"status": true, "frequency": 10000, "default_ad_unit": "unit-b"},
//    "interstitial_settings": {...}, "rewarded_video_settings": {...},
//    "autoLoad": true, "syncFullScreenShowTimes": true,
//    "ad_places": {"main_lobby_banner": {"adunits": [{"adunit_id": "unit-b", "max_display": 1000}],
//                                        "adUnitTypeId": 0, "frequency": 1000}}}
//
// Every member is optional and read tolerantly (a value of another JSON type is converted where it can
// be, else logged and defaulted). Not valid: text that is no JSON object, a place whose value is not an
// object, a first "adunits" element that is not an object, and a place without ad units whose
// "adUnitTypeId" is not 0, 1 or 2. A place with ad units and such a type parses; the facade refuses it.
//
// Shown times are seconds on the engine's real-time clock since start-up and are never stored, so every
// interval counts from the app's start. Main thread only (the times read the engine's clock).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/ads/ad_types.h"

namespace tovak::game {

// What is left, in milliseconds, of an interval of `frequencyMs` since `lastOnScreenTime`: the interval
// has not passed while this is above 0. The elapsed time is counted as the shown times are kept, in
// 32-bit floating point, and truncated to whole milliseconds.
int64_t FrequencyRemainingMs(int64_t frequencyMs, float lastOnScreenTime);

// The settings of one ad type.
class BaseOfAdSettings {
 public:
  BaseOfAdSettings() = default;
  // From a parsed type object ({"status", "frequency", "default_ad_unit"}); anything else gives defaults.
  explicit BaseOfAdSettings(const nlohmann::json& settings);

  bool Status = true;
  int64_t Frequency = 10000;  // least milliseconds between two shows of the type
  float LastOnScreenTime = 0;
  std::optional<std::string> DefaultAdUnit;  // of the places of this type that list no ad units

  bool DoesFrequencyReady() const { return FrequencyRemainingMs(Frequency, LastOnScreenTime) <= 0; }
  int64_t RemainingTimeForFrequency() const;
  void Showed();
};

class BannerSettingsViewModel final : public BaseOfAdSettings {
 public:
  using BaseOfAdSettings::BaseOfAdSettings;
};
class InterstitialSettingsViewModel final : public BaseOfAdSettings {
 public:
  using BaseOfAdSettings::BaseOfAdSettings;
};
class RewardedVideoSettingsViewModel final : public BaseOfAdSettings {
 public:
  using BaseOfAdSettings::BaseOfAdSettings;
};
class NativeAdSettingsViewModel final : public BaseOfAdSettings {
 public:
  using BaseOfAdSettings::BaseOfAdSettings;
};

// One named ad place. Two places are equal when their names are.
class AdPlace {
 public:
  AdPlace(std::string name, int64_t frequency, AD_UNIT_TYPES adUnitType, std::optional<std::string> adUnitId,
          int32_t maxDisplay);

  std::string Name;
  int64_t Frequency = 1000;  // least milliseconds between two shows of the place
  std::optional<std::string> AdUnitId;
  int32_t MaxDisplay = 1000;
  int32_t DisplayCount = 0;  // the facade refuses the place once this reaches MaxDisplay
  AD_UNIT_TYPES AdUnitType = AD_UNIT_TYPES::INTERSTITIAL;
  float LastOnScreenTime = 0;

  bool DoesFrequencyReady() const { return FrequencyRemainingMs(Frequency, LastOnScreenTime) <= 0; }
  int64_t RemainingTimeForFrequency() const;
  void Showed();

  friend bool operator==(const AdPlace& a, const AdPlace& b) { return a.Name == b.Name; }
};

// Kept by the facade for the rest of the run once the policy initialises it; only the shown times change.
class AdSettingsResponseView {
 public:
  // All defaults and no places.
  AdSettingsResponseView() = default;
  // std::invalid_argument (or std::out_of_range for a place type without type settings) when the text is
  // not valid settings.
  explicit AdSettingsResponseView(std::string_view json);

  // Fills every field from a parsed object; throws as the text constructor does.
  void Deserialize(const nlohmann::ordered_json& root);

  std::vector<AdPlace> AdPlaces;  // unique by name, in the order of the text
  RewardedVideoSettingsViewModel RewardedVideo;
  BannerSettingsViewModel Banner;
  InterstitialSettingsViewModel Interstitial;
  bool IsAutoLoadEnable = true;
  bool SyncFullScreenShowTime = true;

  // The place of that name (ordinal comparison), or nullptr.
  AdPlace* GetAdPlace(std::string_view place);
  const AdPlace* GetAdPlace(std::string_view place) const;
  // Every place's ad unit, each distinct one once, in the order of the places; places without one add none.
  std::vector<std::string> GetAdUnitIds() const;
  // std::out_of_range naming "unitType" for a type without settings (NATIVE and values outside the set).
  BaseOfAdSettings& GetAdSettingsByUnitType(AD_UNIT_TYPES unitType);
  // The same lookup without the error: nullptr for a type without settings.
  BaseOfAdSettings* FindAdSettingsByUnitType(AD_UNIT_TYPES unitType);
  // Stamps the shown times after a successful show: the place's and its type's, or both full-screen
  // types' when SyncFullScreenShowTime and the place is full-screen. Nothing for an unknown name.
  void Showed(std::string_view place);
};

// A loaded settings object and whether it came; nothing raises it.
struct AdSettingsLoadCompleteArgs {
  AdSettingsLoadCompleteArgs(bool isSuccess, std::shared_ptr<AdSettingsResponseView> adSettings)
      : IsSuccess(isSuccess), Settings(std::move(adSettings)) {}
  bool IsSuccess;
  std::shared_ptr<AdSettingsResponseView> Settings;
};

}  // namespace tovak::game

template <>
struct std::hash<tovak::game::AdPlace> {
  size_t operator()(const tovak::game::AdPlace& place) const noexcept { return std::hash<std::string>()(place.Name); }
};
