#pragma once
// The scratch game's bus messages: a card finished (or discarded) with its rewards, and the play-count
// segment the menu chose. The play-button request and the first touch are the foundation's
// ScratchRequestEvent and ScratchStartEvent. ScratchMessageTypes() lists the game's own for its module.

#include <vector>

#include "engine/core/object.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/foundation/events/products.h"
#include "game/games/scratch/scratch_models.h"

namespace tovak::game {

class TovakScratchCard;

struct ScratchCardCompletedEvent final : IEvent {
  TOVAK_EVENT(ScratchCardCompletedEvent, EventNames::ScratchCardCompleted, false)
  ScratchCardCompletedEvent() = default;
  ScratchCardCompletedEvent(engine::Ref<TovakScratchCard> card, ProductItem reward, ProductItem adReward, bool isWin,
                            bool progressedAny)
      : Card(std::move(card)), Reward(reward), AdReward(adReward), IsWin(isWin), ProgressedAny(progressedAny) {}
  engine::Ref<TovakScratchCard> Card;
  ProductItem Reward;
  ProductItem AdReward;
  bool IsWin = false;
  bool ProgressedAny = false;  // played to its end, not discarded
};

struct ScratchSegmentChangeEvent final : IEvent {
  TOVAK_EVENT(ScratchSegmentChangeEvent, EventNames::ScratchSegmentChanged, false)
  ScratchSegmentChangeEvent() = default;
  explicit ScratchSegmentChangeEvent(SegmentedScratchCardModel segment) : Segment(std::move(segment)) {}
  // A copy: its card types share their samplers with the model's.
  SegmentedScratchCardModel Segment;
};

// The game's own message types, described for registering. Any thread.
std::vector<EventTypeInfo> ScratchMessageTypes();
// Registers them; idempotent. Main thread (tests that build the game without the app's start-up).
void RegisterScratchEvents();

}  // namespace tovak::game
