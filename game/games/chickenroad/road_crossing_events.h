#pragma once
// The road-crossing game's bus messages and their names: a jump from lane to lane, the chicken's death,
// its respawn after a video, a new run and a new character. RoadCrossingMessageTypes() lists them for the game's module.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/foundation/events/bootstrapper.h"
#include "engine/core/object.h"
#include "game/foundation/events/event.h"

namespace tovak::game {

namespace RoadCrossingEventNames {
inline constexpr std::string_view ChickenJumped = "chicken_jumped";
inline constexpr std::string_view ChickenDied = "chicken_died";
inline constexpr std::string_view ChickenRespawn = "chicken_respawn";
inline constexpr std::string_view ChickenRestart = "chicken_restart";
inline constexpr std::string_view ChickenCharacterChange = "chicken_character_change";
}  // namespace RoadCrossingEventNames

struct ChickenJumpEvent final : IEvent {
  TOVAK_EVENT(ChickenJumpEvent, RoadCrossingEventNames::ChickenJumped, false)
  ChickenJumpEvent() = default;
  ChickenJumpEvent(int32_t currentLaneIndex, int32_t totalLaneCount, bool isSuccessful) : CurrentLaneIndex(currentLaneIndex), TotalLaneCount(totalLaneCount), IsSuccessful(isSuccessful) {}
  int32_t CurrentLaneIndex = 0;
  int32_t TotalLaneCount = 0;
  bool IsSuccessful = false;
};

struct ChickenDiedEvent final : IEvent {
  TOVAK_EVENT(ChickenDiedEvent, RoadCrossingEventNames::ChickenDied, false)
};

struct ChickenRespawnEvent final : IEvent {
  TOVAK_EVENT(ChickenRespawnEvent, RoadCrossingEventNames::ChickenRespawn, false)
};

struct ChickenRestartEvent final : IEvent {
  TOVAK_EVENT(ChickenRestartEvent, RoadCrossingEventNames::ChickenRestart, false)
};

class ChickenRoadCharacter;

// A new character stands on the road (a weak handle: null once that character is gone).
struct ChickenCharacterChangeEvent final : IEvent {
  TOVAK_EVENT(ChickenCharacterChangeEvent, RoadCrossingEventNames::ChickenCharacterChange, false)
  ChickenCharacterChangeEvent() = default;
  explicit ChickenCharacterChangeEvent(engine::Ref<ChickenRoadCharacter> character) : Character(std::move(character)) {}
  engine::Ref<ChickenRoadCharacter> Character;
};

// Every message type of the game, described for registering. Any thread.
inline std::vector<EventTypeInfo> RoadCrossingMessageTypes() {
  return Bootstrapper::Describe<ChickenJumpEvent, ChickenDiedEvent, ChickenRespawnEvent, ChickenRestartEvent, ChickenCharacterChangeEvent>();
}

}  // namespace tovak::game
