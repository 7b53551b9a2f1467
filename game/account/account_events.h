#pragma once
// The bus messages whose payload belongs to the account's models. Every type here and in
// inventory_events.h is registered by RegisterAccountEvents().

#include "game/account/endless_chain_item.h"
#include "game/account/play_count_segmented_model.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"

namespace tovak::game {

// A Thimbles or Classic Tower menu switched to this segment. Nothing in the account listens.
struct MineSegmentChangeEvent final : IEvent {
  TOVAK_EVENT(MineSegmentChangeEvent, EventNames::MineSegmentChanged, false)
  MineSegmentChangeEvent() = default;
  explicit MineSegmentChangeEvent(PlayCountSegmentedModel segment) : Segment(segment) {}
  PlayCountSegmentedModel Segment;
};

// The player claimed a step of the endless chain. `Item` is the claimed step on screen, valid during the
// delivery.
struct EndlessChainItemClaimEvent final : IEvent {
  TOVAK_EVENT(EndlessChainItemClaimEvent, EventNames::EndlessChainItemClaimed, false)
  EndlessChainItemClaimEvent() = default;
  explicit EndlessChainItemClaimEvent(EndlessChainItem* item) : Item(item) {}
  EndlessChainItem* Item = nullptr;
};

// Registers the message types above with the bus's start-up registry. Idempotent; main thread, before the
// bus is first used.
void RegisterAccountEvents();

}  // namespace tovak::game
