#pragma once
// The Twist game's bus message: a spin's reel stopped and its rings moved. TwistMessageTypes() lists it
// for the module.

#include <vector>

#include "engine/core/object.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/games/twist/twist_models.h"

namespace tovak::game {

class TwistItem;

struct TwistMachineCompletedEvent final : IEvent {
  TOVAK_EVENT(TwistMachineCompletedEvent, EventNames::TwisterCompleted, false)
  TwistMachineCompletedEvent() = default;
  TwistMachineCompletedEvent(engine::Ref<TwistItem> result, ElementType element) : Result(std::move(result)), Element(element) {}
  engine::Ref<TwistItem> Result;  // the item the reel stopped on
  ElementType Element = ElementType::Gray;  // its element, kept should the item be gone
};

// The game's own message types, described for registering. Any thread.
std::vector<EventTypeInfo> TwistMessageTypes();
// Registers them; idempotent. Main thread (tests that build the game without the app's start-up).
void RegisterTwistEvents();

}  // namespace tovak::game
