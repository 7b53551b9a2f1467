#pragma once
// The boards of the remote configuration's "leaderboard_model", in order.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct LeaderboardTableModel {
  std::optional<std::string> BoardId;  // none when the table names no board (or the entry is null)
  int32_t TopN = 0;                    // rows read from the top
  int32_t RangeN = 0;                  // rows read around the player when not among the top rows
  int64_t UpdateIntervalMs = 0;        // the least time between two reads

  static auto JsonFields() {
    return std::tuple{JsonField("board_id", &LeaderboardTableModel::BoardId), JsonField("top_n", &LeaderboardTableModel::TopN),
                      JsonField("range_n", &LeaderboardTableModel::RangeN),
                      JsonField("update_interval_ms", &LeaderboardTableModel::UpdateIntervalMs)};
  }
};

struct LeaderboardModel {
  // NOTE: none when the configured value has no "leaderboards"; the boards' start-up fails on it.
  std::optional<std::vector<LeaderboardTableModel>> Leaderboards;

  static auto JsonFields() { return std::tuple{JsonField("leaderboards", &LeaderboardModel::Leaderboards)}; }
};

}  // namespace tovak::game
