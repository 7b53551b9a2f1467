#pragma once
// The bus messages of the leaderboards and the achievements. Every type here is registered by
// RegisterIdentityEvents().

#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/foundation/events/products.h"
#include "game/identity/leaderboard_entry.h"

namespace tovak::game {

// A leaderboard read found the player's own row (also the placeholder row of a failed read).
struct LeaderboardRankChangedEvent final : IEvent {
  TOVAK_EVENT(LeaderboardRankChangedEvent, EventNames::LeaderboardRankChanged, false)
  LeaderboardRankChangedEvent() = default;
  explicit LeaderboardRankChangedEvent(LeaderboardEntry currentPlayerEntry) : CurrentPlayerEntry(std::move(currentPlayerEntry)) {}
  LeaderboardEntry CurrentPlayerEntry;
};

// The lucky-chest menu granted the chest's reward and stored the next chest index.
struct LuckyChestEvent final : IEvent {
  TOVAK_EVENT(LuckyChestEvent, EventNames::LuckyChest, false)
  LuckyChestEvent() = default;
  explicit LuckyChestEvent(ProductItem reward) : Reward(std::move(reward)) {}
  ProductItem Reward;
};

// Registers the message types above with the bus's start-up registry. Idempotent; main thread, before the
// bus is first used.
void RegisterIdentityEvents();

}  // namespace tovak::game
