#pragma once
// The vocabulary of the achievements: which agent counts an achievement (the types every app shares; a
// game module brings the agents of its own numbers), how a qualifying event becomes
// progress, which condition an event must meet (the layout stores these values), and what an agent
// takes from one event.

#include <cstdint>

namespace tovak::game {

enum class AchievementType : int32_t {
  Play = 0,
  Win = 1,
  Balance = 2,
  Lose = 3,
  FortuneWheel = 4,
  LuckyChest = 5,
  EndlessChain = 6,
  LeaderboardRank = 7,
  // 8 to 11 are a game's own: its module brings their agents.
  Login = 12,
};

enum class AchievementProgressType : int32_t { Count = 0, Amount = 1, Progress = 2, Unlock = 3 };

enum class AchievementDetailType : int32_t {
  None = 0,
  Multiplier = 1,
  Risk = 2,
  Rewarded = 3,
  ProgressCount = 4,
  ProgressPercentage = 5,
  CharacterIndex = 6,
  LeaderboardRank = 7,
  Amount = 8,
};

struct ProgressDetails {
  ProgressDetails() = default;
  explicit ProgressDetails(int64_t amount) : Amount(amount) {}
  ProgressDetails(int64_t amount, int32_t riskIndex) : Amount(amount), RiskIndex(riskIndex) {}
  ProgressDetails(int64_t amount, float multiplier, int32_t riskIndex)
      : Amount(amount), Multiplier(multiplier), RiskIndex(riskIndex) {}

  int64_t Amount = 0;  // bet, win, balance, reward or score
  float Multiplier = 0;
  int32_t RiskIndex = 0;
  bool IsRewarded = false;
  int32_t ProgressCount = 0;  // steps reached (lanes, chain steps)
  int32_t TotalCount = 0;     // steps available
  int32_t CharacterIndex = 0;
  int32_t Rank = 0;

  // ProgressCount / TotalCount x 100 in single precision; 0 when TotalCount is 0.
  float ProgressPercentage() const {
    return TotalCount == 0 ? 0.0f : static_cast<float>(ProgressCount) / static_cast<float>(TotalCount) * 100.0f;
  }
};

}  // namespace tovak::game
