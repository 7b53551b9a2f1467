/*
 * Turns jump and respawn events into optional progress details, where an empty result means that
 * the event does not count. The streak agent puts a check in front of JumpAgent's result, while
 * the bad-luck agent keeps its own tally. RoadCrossingAchievementAgents() pairs each type number
 * with the function that makes its agent.
 */
#include "game/games/chickenroad/road_crossing_achievement_agents.h"

#include <memory>

namespace tovak::game {
namespace {

template <class TAgent>
std::unique_ptr<AchievementAgent> Make(int64_t, GameAchievementAgent::Callback callback) {
  return std::make_unique<TAgent>(std::move(callback));
}

std::unique_ptr<AchievementAgent> MakeBadLuck(int64_t target, GameAchievementAgent::Callback callback) {
  return std::make_unique<BadLuckAgent>(std::move(callback), static_cast<int32_t>(target));
}

int32_t Number(AchievementType type) { return static_cast<int32_t>(type); }

}  // namespace

std::optional<ProgressDetails> RespawnDetails(const ChickenRespawnEvent&) { return CharacterDetails(); }

std::optional<ProgressDetails> JumpAgent::GetDetails(const ChickenJumpEvent& e) {
  if (!e.IsSuccessful) return std::nullopt;
  ProgressDetails details = CharacterDetails();
  // Lane indices start at 0, so a jump to index 1 on a road of 10 lanes reports 2 of 10.
  details.ProgressCount = e.CurrentLaneIndex + 1;
  details.TotalCount = e.TotalLaneCount;
  return details;
}

std::optional<ProgressDetails> StreakMovementAgent::GetDetails(const ChickenJumpEvent& e) {
  if (!e.IsSuccessful) {
    is_chicken_died_before_ = true;
    return std::nullopt;
  }
  if (is_chicken_died_before_) return std::nullopt;
  return JumpAgent::GetDetails(e);
}

std::optional<ProgressDetails> BadLuckAgent::GetDetails(const ChickenJumpEvent& e) {
  if (e.IsSuccessful) return std::nullopt;
  // A restart sets last_died_index_ to -1 and leaves dead_count_ alone: the next failure then
  // takes the else branch, which sets the count to 1.
  if (e.CurrentLaneIndex == last_died_index_) {
    ++dead_count_;
  } else {
    last_died_index_ = e.CurrentLaneIndex;
    dead_count_ = 1;
  }
  // Reaching the target does not clear the count: with a target of 3, the fourth failure at that
  // lane counts as well.
  if (dead_count_ < target_) return std::nullopt;
  return CharacterDetails();
}

std::vector<GameAchievementAgent> RoadCrossingAchievementAgents() {
  namespace types = RoadCrossingAchievements;
  return {{Number(types::Respawn), &Make<RespawnAgent>},
          {Number(types::Jump), &Make<JumpAgent>},
          {Number(types::StreakMovement), &Make<StreakMovementAgent>},
          {Number(types::BadLuck), &MakeBadLuck}};
}

}  // namespace tovak::game
