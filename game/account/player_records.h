#pragma once
// The records kept in the player's property bag ("bu", "rpru", "ecu", "tp"), the remove-ads offer record,
// and one schedule entry of an automatic popup (stored as a list under "auto_lb_user"). Enumerations
// inside them are written as their numbers.

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/tutorial_type.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct BonusUsage {
  int32_t SpawnModelIndex = 0;
  int32_t BarModelIndex = 0;
  int32_t SpawnedCount = 0;
  int32_t CollectedCount = 0;

  BonusUsage() = default;
  BonusUsage(int32_t spawnModelIndex, int32_t barModelIndex, int32_t spawnedCount, int32_t collectedCount)
      : SpawnModelIndex(spawnModelIndex), BarModelIndex(barModelIndex), SpawnedCount(spawnedCount), CollectedCount(collectedCount) {}

  // A new record: each given value replaces the field, the others are kept.
  BonusUsage CopyWith(std::optional<int32_t> spawnModelIndex = std::nullopt, std::optional<int32_t> barModelIndex = std::nullopt,
                      std::optional<int32_t> spawnedCount = std::nullopt,
                      std::optional<int32_t> collectedCount = std::nullopt) const {
    return BonusUsage(spawnModelIndex.value_or(SpawnModelIndex), barModelIndex.value_or(BarModelIndex),
                      spawnedCount.value_or(SpawnedCount), collectedCount.value_or(CollectedCount));
  }

  friend bool operator==(const BonusUsage&, const BonusUsage&) = default;
  static auto JsonFields() {
    return std::tuple{JsonField("spawn_model_index", &BonusUsage::SpawnModelIndex),
                      JsonField("bar_model_index", &BonusUsage::BarModelIndex),
                      JsonField("spawned_count", &BonusUsage::SpawnedCount),
                      JsonField("collected_count", &BonusUsage::CollectedCount)};
  }
};

struct RewardedPlayUsage {
  int32_t LatestSegmentIndex = -1;
  int32_t RemainingUsageCount = 0;
  int64_t LastUsageTimestamp = 0;

  RewardedPlayUsage() = default;
  RewardedPlayUsage(int32_t latestSegmentIndex, int32_t remainingUsageCount, int64_t lastUsageTimestamp)
      : LatestSegmentIndex(latestSegmentIndex), RemainingUsageCount(remainingUsageCount), LastUsageTimestamp(lastUsageTimestamp) {}

  friend bool operator==(const RewardedPlayUsage&, const RewardedPlayUsage&) = default;
  static auto JsonFields() {
    return std::tuple{JsonField("latest_segment_index", &RewardedPlayUsage::LatestSegmentIndex),
                      JsonField("remaining_usage_count", &RewardedPlayUsage::RemainingUsageCount),
                      JsonField("last_usage_timestamp", &RewardedPlayUsage::LastUsageTimestamp)};
  }
};

struct EndlessChainUsage {
  int32_t LastClaimedStepIndex = -1;
  int64_t FirstClaimedAt = 0;
  int64_t ActivatedAt = 0;

  EndlessChainUsage() = default;
  EndlessChainUsage(int32_t lastClaimedStepIndex, int64_t firstClaimedAt, int64_t activatedAt)
      : LastClaimedStepIndex(lastClaimedStepIndex), FirstClaimedAt(firstClaimedAt), ActivatedAt(activatedAt) {}

  friend bool operator==(const EndlessChainUsage&, const EndlessChainUsage&) = default;
  static auto JsonFields() {
    return std::tuple{JsonField("last_claimed_step_index", &EndlessChainUsage::LastClaimedStepIndex),
                      JsonField("first_claimed_at", &EndlessChainUsage::FirstClaimedAt),
                      JsonField("activated_at", &EndlessChainUsage::ActivatedAt)};
  }
};

struct TutorialProgression {
  std::vector<TutorialType> CompletedTutorials;

  TutorialProgression() = default;
  explicit TutorialProgression(std::vector<TutorialType> completedTutorials) : CompletedTutorials(std::move(completedTutorials)) {}

  friend bool operator==(const TutorialProgression&, const TutorialProgression&) = default;
  static auto JsonFields() { return std::tuple{JsonField("completedTutorials", &TutorialProgression::CompletedTutorials)}; }
};

// The remove-ads offer's record; no key of the bag holds it.
struct RemoveAdsData {
  int64_t NextSeenTime = 0;
  int32_t LastIndex = 0;

  friend bool operator==(const RemoveAdsData&, const RemoveAdsData&) = default;
  static auto JsonFields() {
    return std::tuple{JsonField("next_seen_time", &RemoveAdsData::NextSeenTime), JsonField("last_index", &RemoveAdsData::LastIndex)};
  }
};

enum class AutoLBReason : int32_t {
  InterstitialAd = 0,
  RateUs = 1,
  RemoveAds = 2,
  DownloadMorvell = 3,
  FortuneWheel = 4,
  RecommendedVersion = 5,
  LevelUp = 6,
  Leaderboard = 7,
  MoreApps = 8,
  LuckyChest = 9,
  EndlessChain = 10,
  AccountLinking = 11,
  CharacterSelection = 12,
  Tutorial = 13,
  Shield = 14,
  FreeBalls = 15,
  MultiplyGate = 16,
  Jackpot = 17,
  HyperDrive = 18,
};

// One automatic popup's schedule. JSON {"reason","interval","initial_delay","lastShownTime","IsReady"};
// "IsReady" is written as computed at that moment and ignored when read. Main thread (reads the clocks).
struct AutoPopupUserData {
  AutoLBReason Reason = AutoLBReason::InterstitialAd;
  int32_t Interval = 0;       // ms, least time between two showings
  int32_t InitialDelay = 0;   // ms, least play time before the first showing
  int64_t LastShownTime = 0;  // UTC ms, 0 = never

  // False within Interval of the last showing; otherwise whether the engine's play time exceeds
  // InitialDelay.
  bool IsReady() const;
  void Showed();  // LastShownTime = now
  // Takes the other entry's LastShownTime; nothing else.
  void OverrideData(const AutoPopupUserData& other) { LastShownTime = other.LastShownTime; }

  friend bool operator==(const AutoPopupUserData&, const AutoPopupUserData&) = default;
};

void to_json(nlohmann::json& j, const AutoPopupUserData& data);
void to_json(nlohmann::ordered_json& j, const AutoPopupUserData& data);
// The typed reader's rules (json_converters.h): std::invalid_argument for a member that does not fit.
void from_json(const nlohmann::json& j, AutoPopupUserData& data);

}  // namespace tovak::game
