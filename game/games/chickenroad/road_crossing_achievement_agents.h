#pragma once
// The road-crossing game's achievement agents: respawns, successful jumps, jump streaks without a
// failure and repeated failures at one lane. The game's module makes them for its achievement types.
// Main thread only.

#include <cstdint>
#include <optional>

#include "engine/core/subscription.h"
#include "game/games/chickenroad/road_crossing_events.h"
#include "game/identity/achievement_agents.h"

namespace tovak::game {

// The achievement types the agents count (game::AchievementType's numbers, which the layouts store).
namespace RoadCrossingAchievements {
inline constexpr AchievementType Respawn = static_cast<AchievementType>(8);
inline constexpr AchievementType Jump = static_cast<AchievementType>(9);
inline constexpr AchievementType StreakMovement = static_cast<AchievementType>(10);
inline constexpr AchievementType BadLuck = static_cast<AchievementType>(11);
}  // namespace RoadCrossingAchievements

std::optional<ProgressDetails> RespawnDetails(const ChickenRespawnEvent& e);
using RespawnAgent = EventDetailsAgent<ChickenRespawnEvent, &RespawnDetails>;

// Counts the successful jumps.
class JumpAgent : public BaseEventAchievementAgent<ChickenJumpEvent> {
 public:
  using BaseEventAchievementAgent::BaseEventAchievementAgent;

 protected:
  std::optional<ProgressDetails> GetDetails(const ChickenJumpEvent& e) override;
};

// An agent that, while enabled, also hears when the chicken restarts.
template <class Base>
class RestartListening : public Base {
 public:
  using Base::Base;
  void Enable() override {
    Base::Enable();
    restart_ = EventBus::Instance().Get<ChickenRestartEvent>().Subscribe(
        EventHandler<ChickenRestartEvent>(this, &RestartListening::HandleRestart));
  }
  void Disable() override {
    Base::Disable();
    restart_.Reset();
  }

 protected:
  virtual void OnChickenRestart() = 0;

 private:
  void HandleRestart(const ChickenRestartEvent&) { OnChickenRestart(); }

  engine::Subscription restart_;
};

// Counts the successful jumps of a run without a failed one: after a failure nothing counts until the
// chicken restarts.
class StreakMovementAgent final : public RestartListening<JumpAgent> {
 public:
  using RestartListening::RestartListening;

 protected:
  std::optional<ProgressDetails> GetDetails(const ChickenJumpEvent& e) override;
  void OnChickenRestart() override { is_chicken_died_before_ = false; }

 private:
  bool is_chicken_died_before_ = false;
};

// Counts when the chicken has failed `target` times in a row at the same lane; a restart starts again.
class BadLuckAgent final : public RestartListening<BaseEventAchievementAgent<ChickenJumpEvent>> {
 public:
  BadLuckAgent(ProgressCallback processProgressEvent, int32_t target)
      : RestartListening(std::move(processProgressEvent)), target_(target) {}

 protected:
  std::optional<ProgressDetails> GetDetails(const ChickenJumpEvent& e) override;
  void OnChickenRestart() override { last_died_index_ = -1; }

 private:
  int32_t target_;
  int32_t last_died_index_ = -1;
  int32_t dead_count_ = 0;
};

// The agents for the game's module, one per achievement type above.
std::vector<GameAchievementAgent> RoadCrossingAchievementAgents();

}  // namespace tovak::game
