#pragma once
// The Hi-Lo deck: 52 card ids, id = suit x 13 + rank - 1 (ids 0-12 the Hearts ranks 1-13, then Diamonds,
// Clubs, Spades); rank 1 is the lowest card, 13 the highest. HiloCards turns ids into ranks, suits and suit
// colours and compares ranks. Any thread.

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/games/hilo/hilo_models.h"

namespace tovak::game {

struct HiloCards {
  static constexpr int32_t SuitCardCount = 13;
  static constexpr int32_t SuitCount = 4;
  static constexpr int32_t RankStart = 1;
  static constexpr int32_t TotalCardCount = SuitCardCount * SuitCount;

  // 0, 1, ... 51.
  static const std::array<int32_t, TotalCardCount>& Ids();

  // std::domain_error "<id> is an invalid id" outside 0 ... 51.
  static void EnsureValidId(int32_t id);
  static int32_t CalculateRank(int32_t id);
  static int32_t CalculateSuitId(int32_t id);
  static CardSuite CalculateSuitType(int32_t id);
  static bool IsSameRank(int32_t left, int32_t right);
  static bool IsSameSuit(int32_t left, int32_t right);
  static bool IsHigherRank(int32_t left, int32_t right);
  static bool IsLowerRank(int32_t left, int32_t right);
  // The suit's colour; std::out_of_range naming "cardColor" for a value that is none of the four.
  static engine::Color ToColor(CardSuite suit);
  // Whether a card of rank `rank` meets `bet` against a card of rank `tableRank`.
  static bool MeetsBet(HiloBetType bet, int32_t rank, int32_t tableRank);
};

}  // namespace tovak::game
