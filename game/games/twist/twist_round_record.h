#pragma once
// The stored progress of a Twist round: what the screen needs to show the round again after the app was
// ended in the middle of it (the rings' positions with their board, risk and bet, and an instant reward
// still owed). It is written in the frame a spin settles, so it reaches the store in the commit that holds
// the spin's bet and instant rewards; a collect or a lost round rewrites or removes it in its own commit.
// Kept through PrefsUtils under kTwistRoundKey. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/games/twist/twist_models.h"

namespace tovak::game {

inline constexpr const char* kTwistRoundKey = "trp";

struct TwistRoundRecord {
  int32_t Segment = 0;  // the segment's "min_play_count"
  int32_t Board = 0;
  int32_t Risk = 0;
  int64_t Bet = 0;
  std::vector<int32_t> Rings;     // each ring's position, in ring order
  int64_t OwedInstantReward = 0;  // earned, waiting for its tutorial to pay it

  bool operator==(const TwistRoundRecord&) const = default;
  static auto JsonFields() {
    return std::tuple{JsonField("s", &TwistRoundRecord::Segment), JsonField("b", &TwistRoundRecord::Board),
                      JsonField("r", &TwistRoundRecord::Risk),    JsonField("bet", &TwistRoundRecord::Bet),
                      JsonField("rings", &TwistRoundRecord::Rings), JsonField("owed", &TwistRoundRecord::OwedInstantReward)};
  }
};

// Why `record` cannot be shown on `model` with `bets` and `ringCount` rings (empty when it can): a board
// or risk the segment lacks, another number of rings, a position beyond its ring, a bet not offered, a
// negative amount.
std::string WhyTwistRoundCannotResume(const TwistRoundRecord& record, const TwistSegmentModel& segment,
                                      const std::vector<int64_t>& bets, size_t ringCount);

struct TwistRoundStore {
  // The stored round; none when there is none or it cannot be read (then removed, with a warning).
  static std::optional<TwistRoundRecord> Load();
  static void Save(const TwistRoundRecord& record);
  static void Clear();
};

}  // namespace tovak::game
