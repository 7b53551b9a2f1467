/*
 * Keeps the shipped achievements in one constant table and derives both lists from it, so the
 * models and the ids the game account must know agree in content and order. A new row reaches both
 * without further changes.
 */
#include "game/shell/startup/shipped_achievements.h"

namespace tovak::game {
namespace {

// One row, with its fields in the order the model's constructor takes them. The meaning of
// detailValue depends on detailType: a multiplier of 10 for the tenfold win, the last rank that
// counts for the top ten, and 0 where there is no detail.
struct Entry {
  const char* name;
  const char* id;
  int64_t target;
  AchievementType type;
  AchievementProgressType progressType;
  AchievementDetailType detailType;
  float detailValue;
};

using Type = AchievementType;
using Progress = AchievementProgressType;
using Detail = AchievementDetailType;

// Ranks start at 0, so a limit of 9 covers ten places.
constexpr Entry kEntries[] = {
    {"First round", "first_round", 1, Type::Play, Progress::Count, Detail::None, 0},
    {"Hundred rounds", "hundred_rounds", 100, Type::Play, Progress::Count, Detail::None, 0},
    {"Tenfold win", "tenfold_win", 1, Type::Win, Progress::Count, Detail::Multiplier, 10},
    {"Million gems", "million_gems", 1000000, Type::Balance, Progress::Progress, Detail::None, 0},
    {"Wheel spinner", "wheel_spinner", 10, Type::FortuneWheel, Progress::Count, Detail::None, 0},
    {"Chest opener", "chest_opener", 5, Type::LuckyChest, Progress::Count, Detail::None, 0},
    {"Chain climber", "chain_climber", 10, Type::EndlessChain, Progress::Count, Detail::None, 0},
    {"Top ten", "top_ten", 1, Type::LeaderboardRank, Progress::Unlock, Detail::LeaderboardRank, 9},  // ranks from 0
    {"Welcome back", "welcome_back", 7, Type::Login, Progress::Count, Detail::None, 0},
};

}  // namespace

// The caller owns the models. Each call makes new ones, so progress in one list does not show in
// another.
std::vector<std::unique_ptr<AchievementModel>> ShippedAchievements() {
  std::vector<std::unique_ptr<AchievementModel>> achievements;
  for (const Entry& e : kEntries)
    achievements.push_back(std::make_unique<AchievementModel>(e.name, e.id, e.target, e.type, e.progressType,
                                                              e.detailType, e.detailValue));
  return achievements;
}

std::vector<std::string> ShippedAchievementIds() {
  std::vector<std::string> ids;
  for (const Entry& e : kEntries) ids.emplace_back(e.id);
  return ids;
}

}  // namespace tovak::game
