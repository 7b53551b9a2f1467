#pragma once
// The penalty shoot-out's bus messages: a tapped target asks the menu for a shot, and the machine reports
// a shot's result. PenaltyMessageTypes() lists them for the module.

#include <vector>

#include "engine/core/object.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"

namespace tovak::game {

class ShootPoint;

struct PenaltyShootRequestEvent final : IEvent {
  TOVAK_EVENT(PenaltyShootRequestEvent, EventNames::PenaltyShootRequest, false)
  PenaltyShootRequestEvent() = default;
  explicit PenaltyShootRequestEvent(engine::Ref<ShootPoint> point) : Point(std::move(point)) {}
  engine::Ref<ShootPoint> Point;
};

struct PenaltyShootCompleteEvent final : IEvent {
  TOVAK_EVENT(PenaltyShootCompleteEvent, EventNames::PenaltyShootComplete, false)
  PenaltyShootCompleteEvent() = default;
  PenaltyShootCompleteEvent(engine::Ref<ShootPoint> point, bool isWin) : Point(std::move(point)), IsWin(isWin) {}
  engine::Ref<ShootPoint> Point;
  bool IsWin = false;  // the shot scored
};

// The game's message types, described for registering. Any thread.
std::vector<EventTypeInfo> PenaltyMessageTypes();
// Registers them; idempotent. Main thread (tests that build the game without the app's start-up).
void RegisterPenaltyEvents();

}  // namespace tovak::game
