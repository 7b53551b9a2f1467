#pragma once
// The achievement agents: each listens to one kind of game event on the bus, decides what an event is
// worth (GetDetails) and hands the details to its achievement. MakeAchievementAgent picks the agent of an
// achievement type. The account read for the selected character, the balance and the last login is the
// application root's, read when the event arrives. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/subscription.h"
#include "game/account/account_events.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/observer.h"
#include "game/identity/achievement_types.h"
#include "game/identity/identity_events.h"

namespace tovak::game {

class AchievementAgent {
 public:
  using ProgressCallback = std::function<void(const ProgressDetails&)>;

  explicit AchievementAgent(ProgressCallback processProgressEvent) : process_progress_event_(std::move(processProgressEvent)) {}
  virtual ~AchievementAgent() = default;
  AchievementAgent(const AchievementAgent&) = delete;
  AchievementAgent& operator=(const AchievementAgent&) = delete;

  virtual void Enable() = 0;
  virtual void Disable() = 0;
  void ProcessProgressEvent(const ProgressDetails& details) {
    if (process_progress_event_) process_progress_event_(details);
  }

 private:
  ProgressCallback process_progress_event_;
};

// An agent of one message type: enabled, it is subscribed to TEvent.
template <class TEvent>
class BaseEventAchievementAgent : public AchievementAgent {
 public:
  using AchievementAgent::AchievementAgent;

  void Enable() override {
    subscription_ = Observer::Instance().Get<TEvent>().Subscribe(
        EventHandler<TEvent>(this, &BaseEventAchievementAgent::OnEventTriggered));
  }
  void Disable() override { subscription_.Reset(); }

 protected:
  // What the event is worth; none when it does not count. Runs once per event.
  virtual std::optional<ProgressDetails> GetDetails(const TEvent& e) = 0;

 private:
  void OnEventTriggered(const TEvent& e) {
    if (const std::optional<ProgressDetails> details = GetDetails(e)) ProcessProgressEvent(*details);
  }

  engine::Subscription subscription_;
};

// An agent whose worth of an event is a plain function of the event.
template <class TEvent, std::optional<ProgressDetails> (*Details)(const TEvent&)>
class EventDetailsAgent final : public BaseEventAchievementAgent<TEvent> {
 public:
  using BaseEventAchievementAgent<TEvent>::BaseEventAchievementAgent;

 protected:
  std::optional<ProgressDetails> GetDetails(const TEvent& e) override { return Details(e); }
};

// What each simple agent takes from its event (the selected character read from the account).
std::optional<ProgressDetails> PlayDetails(const PlayEvent& e);
std::optional<ProgressDetails> WinDetails(const FinishEvent& e);   // only rounds with a win
std::optional<ProgressDetails> LoseDetails(const FinishEvent& e);  // only rounds without one
std::optional<ProgressDetails> BalanceDetails(const BalanceChangedEvent& e);  // the gem balance
std::optional<ProgressDetails> FortuneWheelDetails(const FortuneWheelEvent& e);
std::optional<ProgressDetails> LuckyChestDetails(const LuckyChestEvent& e);
std::optional<ProgressDetails> EndlessChainDetails(const EndlessChainItemClaimEvent& e);
std::optional<ProgressDetails> LeaderboardRankDetails(const LeaderboardRankChangedEvent& e);
std::optional<ProgressDetails> RespawnDetails(const ChickenRespawnEvent& e);

using PlayEventAgent = EventDetailsAgent<PlayEvent, &PlayDetails>;
using WinEventAgent = EventDetailsAgent<FinishEvent, &WinDetails>;
using LoseEventAgent = EventDetailsAgent<FinishEvent, &LoseDetails>;
using BalanceAgent = EventDetailsAgent<BalanceChangedEvent, &BalanceDetails>;
using FortuneWheelAgent = EventDetailsAgent<FortuneWheelEvent, &FortuneWheelDetails>;
using LuckyChestAgent = EventDetailsAgent<LuckyChestEvent, &LuckyChestDetails>;
using EndlessChainAgent = EventDetailsAgent<EndlessChainItemClaimEvent, &EndlessChainDetails>;
using LeaderboardRankAgent = EventDetailsAgent<LeaderboardRankChangedEvent, &LeaderboardRankDetails>;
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
    restart_ = Observer::Instance().Get<ChickenRestartEvent>().Subscribe(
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

// Counts once per enabling when the last login is a whole day or more ago.
class LoginAgent final : public AchievementAgent {
 public:
  using AchievementAgent::AchievementAgent;
  void Enable() override;
  void Disable() override {}
};

// The agent of the type, calling back with `callback`; nullptr for a type without one.
std::unique_ptr<AchievementAgent> MakeAchievementAgent(AchievementType type, int64_t target,
                                                       AchievementAgent::ProgressCallback callback);

}  // namespace tovak::game
