#pragma once
// The achievement agents: each listens to one kind of game event on the bus, decides what an event is
// worth (GetDetails) and hands the details to its achievement. MakeAchievementAgent picks the agent of an
// achievement type; a game's own types get theirs from the game's module. The account read for the selected character, the balance and the last login is the
// application root's, read when the event arrives. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/subscription.h"
#include "game/account/account_events.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module.h"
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
    subscription_ = EventBus::Instance().Get<TEvent>().Subscribe(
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

using PlayEventAgent = EventDetailsAgent<PlayEvent, &PlayDetails>;
using WinEventAgent = EventDetailsAgent<FinishEvent, &WinDetails>;
using LoseEventAgent = EventDetailsAgent<FinishEvent, &LoseDetails>;
using BalanceAgent = EventDetailsAgent<BalanceChangedEvent, &BalanceDetails>;
using FortuneWheelAgent = EventDetailsAgent<FortuneWheelEvent, &FortuneWheelDetails>;
using LuckyChestAgent = EventDetailsAgent<LuckyChestEvent, &LuckyChestDetails>;
using EndlessChainAgent = EventDetailsAgent<EndlessChainItemClaimEvent, &EndlessChainDetails>;
using LeaderboardRankAgent = EventDetailsAgent<LeaderboardRankChangedEvent, &LeaderboardRankDetails>;

// Counts once per enabling when the last login is a whole day or more ago.
class LoginAgent final : public AchievementAgent {
 public:
  using AchievementAgent::AchievementAgent;
  void Enable() override;
  void Disable() override {}
};

// A details record with only the selected character of the application root's account (-1 without one).
ProgressDetails CharacterDetails();

// The agent of the type, calling back with `callback`: the shared types' own, else the one the run's game
// module makes for the type (GameModuleRegistry::Active()); nullptr for a type without one.
std::unique_ptr<AchievementAgent> MakeAchievementAgent(AchievementType type, int64_t target,
                                                       AchievementAgent::ProgressCallback callback);

}  // namespace tovak::game
