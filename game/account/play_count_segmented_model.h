#pragma once
// The bases of the game models: segments that apply from a total play count on, the rewarded claim of a
// finished game, and the container of a game's segments. Each game model names its segment list's JSON
// property itself ("segments", "segmented_cards") in its own table:
//
//   struct TwistModel : PlayCountSegmentedModelContainer<TwistSegment> {
//     static auto JsonFields() {
//       return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
//                             std::tuple{JsonField("segments", &TwistModel::Segments)});
//     }
//   };
//
// TryToUpdateSegment is the main menu's choice of the segment in force for a play count.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct PlayCountSegmentedModel {
  int32_t MinPlayCount = 0;  // the segment applies once the total play count reaches it

  PlayCountSegmentedModel() = default;
  explicit PlayCountSegmentedModel(int32_t minPlayCount) : MinPlayCount(minPlayCount) {}

  static auto JsonFields() { return std::tuple{JsonField("min_play_count", &PlayCountSegmentedModel::MinPlayCount)}; }
};

struct RewardedClaimEnabledModel {
  float RewardedMultiplier = -1;  // above 0: a finished game may be claimed again after a rewarded video

  RewardedClaimEnabledModel() = default;
  explicit RewardedClaimEnabledModel(float rewardedMultiplier) : RewardedMultiplier(rewardedMultiplier) {}

  static auto JsonFields() {
    return std::tuple{JsonField("rewarded_multiplier", &RewardedClaimEnabledModel::RewardedMultiplier)};
  }
};

// A base only: each game model derives it and names Segments in its JSON table.
template <class TModel>
struct PlayCountSegmentedModelContainer : RewardedClaimEnabledModel {
  std::vector<TModel> Segments;  // in configuration order, not sorted
};

// The main menu's segment in force and when to look again.
struct SegmentSelection {
  int32_t segmentIndex = -1;  // in the model's (unsorted) list; -1 before the first choice
  // Finished rounds left before the segment is evaluated again; the largest value when no higher segment.
  int32_t remainingPlayCountToRefreshSegment = 0;
};

// Unless forced, does nothing (false) while rounds remain before the next check. Otherwise the segment
// in force is the one with the highest MinPlayCount not above the total play count (the earliest among
// equal values), and the rounds remaining are the next higher MinPlayCount minus the total; true, also
// when the segment did not change. With no segment that applies (an empty list, or every MinPlayCount
// above the total) it answers false and leaves the selection as it was.
template <class TSegment>
bool TryToUpdateSegment(SegmentSelection& selection, const std::vector<TSegment>& segments, int32_t totalPlayCount,
                        bool force) {
  if (!force && selection.remainingPlayCountToRefreshSegment >= 1) return false;
  std::optional<size_t> chosen;
  std::optional<int32_t> nextHigher;
  for (size_t i = 0; i < segments.size(); ++i) {
    const int32_t minPlayCount = segments[i].MinPlayCount;
    if (minPlayCount > totalPlayCount) {
      if (!nextHigher || minPlayCount < *nextHigher) nextHigher = minPlayCount;
    } else if (!chosen || minPlayCount > segments[*chosen].MinPlayCount) {
      chosen = i;
    }
  }
  if (!chosen) return false;
  selection.segmentIndex = static_cast<int32_t>(*chosen);
  selection.remainingPlayCountToRefreshSegment =
      nextHigher ? static_cast<int32_t>(std::min<int64_t>(int64_t{*nextHigher} - totalPlayCount, std::numeric_limits<int32_t>::max()))
                 : std::numeric_limits<int32_t>::max();
  return true;
}

}  // namespace tovak::game
