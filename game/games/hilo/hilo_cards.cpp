/*
 * Turns a card id into its rank, suit and colour by integer arithmetic, and compares cards by rank
 * or suit. The rank and suit calculations check the id first, so the comparisons built on them
 * throw on a bad id instead of answering for a card that does not exist. MeetsBet takes ranks, not
 * ids, and checks no range.
 */
#include "game/games/hilo/hilo_cards.h"

#include <stdexcept>
#include <string>

namespace tovak::game {

const std::array<int32_t, HiloCards::TotalCardCount>& HiloCards::Ids() {
  static const std::array<int32_t, TotalCardCount> ids = [] {
    std::array<int32_t, TotalCardCount> all{};
    for (int32_t i = 0; i < TotalCardCount; ++i) all[static_cast<size_t>(i)] = i;
    return all;
  }();
  return ids;
}

void HiloCards::EnsureValidId(int32_t id) {
  if (id < 0 || id >= TotalCardCount) throw std::domain_error(std::to_string(id) + " is an invalid id");
}

int32_t HiloCards::CalculateRank(int32_t id) {
  EnsureValidId(id);
  // Ids run suit by suit, so the remainder is the place within the suit: id 20 gives 20 % 13 + 1 =
  // rank 8.
  return id % SuitCardCount + RankStart;
}

int32_t HiloCards::CalculateSuitId(int32_t id) {
  EnsureValidId(id);
  // Integer division drops the rank: id 20 gives suit 1, the second in the deck.
  return id / SuitCardCount;
}

CardSuite HiloCards::CalculateSuitType(int32_t id) { return static_cast<CardSuite>(CalculateSuitId(id)); }

bool HiloCards::IsSameRank(int32_t left, int32_t right) { return CalculateRank(left) == CalculateRank(right); }
bool HiloCards::IsSameSuit(int32_t left, int32_t right) { return CalculateSuitId(left) == CalculateSuitId(right); }
bool HiloCards::IsHigherRank(int32_t left, int32_t right) { return CalculateRank(left) > CalculateRank(right); }
bool HiloCards::IsLowerRank(int32_t left, int32_t right) { return CalculateRank(left) < CalculateRank(right); }

engine::Color HiloCards::ToColor(CardSuite suit) {
  auto rgb = [](int r, int g, int b) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
  switch (suit) {
    case CardSuite::Hearts: return rgb(243, 12, 45);
    case CardSuite::Diamonds: return rgb(3, 192, 46);
    case CardSuite::Clubs: return rgb(11, 102, 221);
    case CardSuite::Spades: return rgb(255, 163, 11);
  }
  // A cast can carry a number that is none of the four suits past the switch.
  throw std::out_of_range("cardColor: " + std::to_string(static_cast<int32_t>(suit)) + " is not a suit");
}

bool HiloCards::MeetsBet(HiloBetType bet, int32_t rank, int32_t tableRank) {
  switch (bet) {
    case HiloBetType::LowerOrSame: return rank <= tableRank;
    case HiloBetType::HigherOrSame: return rank >= tableRank;
    case HiloBetType::LowerSame:
    case HiloBetType::HigherSame: return rank == tableRank;
    case HiloBetType::Lower: return rank < tableRank;
    case HiloBetType::Higher: return rank > tableRank;
  }
  // A bet value that no case lists is never met.
  return false;
}

}  // namespace tovak::game
