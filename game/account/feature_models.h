#pragma once
// The smaller feature models of the remote configuration: rewarded play ("rewarded_play_model"), player
// levels ("level_models", a list), rating ("rating"), the insufficient-balance offer
// ("insuffient_balance"), more apps ("more_apps_model"), tutorial switches ("tutorials") and ads on weak
// devices ("ads_low_device_model"). Members missing from the JSON keep the defaults below.

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/segment_by_balance.h"
#include "game/account/tutorial_type.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

struct RewardedPlayBalanceSegment : SegmentByBalance {
  std::vector<int64_t> EntranceFees;  // the bets that can be played for a rewarded video
  int64_t IntervalMs = 0;

  RewardedPlayBalanceSegment() = default;
  RewardedPlayBalanceSegment(int64_t minBalance, std::vector<int64_t> entranceFees, int64_t intervalMs)
      : SegmentByBalance(minBalance), EntranceFees(std::move(entranceFees)), IntervalMs(intervalMs) {}

  int32_t UsageCount() const { return static_cast<int32_t>(EntranceFees.size()); }

  static auto JsonFields() {
    return std::tuple_cat(SegmentByBalance::JsonFields(),
                          std::tuple{JsonField("entrance_fees", &RewardedPlayBalanceSegment::EntranceFees),
                                     JsonField("interval_ms", &RewardedPlayBalanceSegment::IntervalMs)});
  }
};

struct RewardedPlayModel {
  std::vector<RewardedPlayBalanceSegment> Segments;

  RewardedPlayModel() = default;
  explicit RewardedPlayModel(std::vector<RewardedPlayBalanceSegment> segments) : Segments(std::move(segments)) {}

  static auto JsonFields() { return std::tuple{JsonField("segments", &RewardedPlayModel::Segments)}; }
};

// One player level.
struct UserLevelModel {
  int32_t Experience = 0;
  ProductItem Reward;
  int32_t AdMultiplier = 0;

  UserLevelModel() = default;
  UserLevelModel(int32_t experience, ProductItem reward, int32_t adMultiplier)
      : Experience(experience), Reward(reward), AdMultiplier(adMultiplier) {}

  // The reward's product type with Reward.Value * AdMultiplier (held at the 64-bit limits).
  ProductItem AdReward() const;

  static auto JsonFields() {
    return std::tuple{JsonField("experience", &UserLevelModel::Experience), JsonField("reward", &UserLevelModel::Reward),
                      JsonField("ad_multiplier", &UserLevelModel::AdMultiplier)};
  }
};

struct RatingDataModel {
  int32_t RequiredLevelForRating = 0;
  bool UseNativeDialog = false;
  int32_t MinRating = 0;

  static auto JsonFields() {
    return std::tuple{JsonField("required_level_for_rating", &RatingDataModel::RequiredLevelForRating),
                      JsonField("use_native_dialog", &RatingDataModel::UseNativeDialog),
                      JsonField("ys", &RatingDataModel::MinRating)};
  }
};

enum class InsufficientBalanceRedirect : int32_t { Store = 0, InsufficientRewardVideo = 1 };

struct InsufficientBalanceConfigModel {
  InsufficientBalanceRedirect Redirect = InsufficientBalanceRedirect::Store;
  int64_t RewardedVideoReward = 0;  // gems

  // A new one-item list: RewardedVideoReward gems.
  std::vector<ProductItem> RewardAsProduct() const { return {ProductItem(ProductType::Gem, RewardedVideoReward)}; }

  static auto JsonFields() {
    return std::tuple{JsonField("redirect", &InsufficientBalanceConfigModel::Redirect),
                      JsonField("rewarded_video_reward", &InsufficientBalanceConfigModel::RewardedVideoReward)};
  }
};

struct AppPreviewModel {
  std::string Bundle;  // the app's package id
  std::string Link;    // where to get it

  static auto JsonFields() {
    return std::tuple{JsonField("bundle", &AppPreviewModel::Bundle), JsonField("link", &AppPreviewModel::Link)};
  }
};

struct MoreAppsModel {
  std::vector<AppPreviewModel> AppPreviews;

  static auto JsonFields() { return std::tuple{JsonField("items", &MoreAppsModel::AppPreviews)}; }
};

struct TutorialData {
  game::TutorialType TutorialType = game::TutorialType::Play;
  nlohmann::json Properties;  // names to values (the start conditions read "play_count"), or null
  bool Enabled = false;

  TutorialData() = default;
  TutorialData(game::TutorialType type, bool enabled) : TutorialType(type), Enabled(enabled) {}
  TutorialData(game::TutorialType type, nlohmann::json properties, bool enabled)
      : TutorialType(type), Properties(std::move(properties)), Enabled(enabled) {}

  static auto JsonFields() {
    return std::tuple{JsonField("tutorial_type", &TutorialData::TutorialType),
                      JsonField("properties", &TutorialData::Properties), JsonField("enabled", &TutorialData::Enabled)};
  }
};

struct TutorialsConfig {
  std::vector<TutorialData> TutorialsData;  // in configuration order

  TutorialsConfig() = default;
  explicit TutorialsConfig(std::vector<TutorialData> tutorialsData) : TutorialsData(std::move(tutorialsData)) {}

  static auto JsonFields() { return std::tuple{JsonField("tutorials_data", &TutorialsConfig::TutorialsData)}; }
};

struct AdsLowDeviceModel {
  int32_t MaxRamMB = 0;

  // True when MaxRamMB is at least the device's memory in MB as the engine reports it. Main thread only.
  bool IsDeviceLowEnd() const;

  static auto JsonFields() { return std::tuple{JsonField("max_ram_mb", &AdsLowDeviceModel::MaxRamMB)}; }
};

}  // namespace tovak::game
